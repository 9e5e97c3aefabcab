// Reading the settings rows straight off the pages of a damaged store file and its write-ahead log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// One row of the settings table as it was stored: key, type and the value in its storage class.
struct StoredRow {
  std::string key;
  std::string type;
  int storage = 5;  // SQLITE_NULL; 1 integer, 2 real, 3 text, 4 blob as SQLite numbers them
  std::int64_t integer = 0;
  double real = 0;
  std::string bytes;
};

// The rows of every table leaf page of a store file, whatever state the trees above them are in:
// a damaged root, schema or interior page hides no row that sits on an intact leaf. Pages the
// write-ahead log holds a committed, checksummed newer copy of are read from the log; pages on the
// free list are skipped. Only rows of the settings shape are taken (three columns: a key text, one
// of the four type names, a value), and only rows whose every byte lies within the file.
class StorePageScan {
 public:
  // The rows found in path and path + "-wal"; empty when neither can be read.
  static std::vector<StoredRow> rows(const std::string& path);
  // The same from the bytes of a file and of its log (either may be empty).
  static std::vector<StoredRow> rowsOf(const std::string& file, const std::string& wal);
};

}  // namespace eng
