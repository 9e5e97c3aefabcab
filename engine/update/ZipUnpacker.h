// Unpacking downloaded zip archives into an update's staging area, with the update module's libzip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/update/StorageFolder.h"

namespace eng {

// Unpacks a zip archive into a folder laid out like the storage folder (an asset's staging folder).
class ZipUnpacker {
 public:
  enum class Outcome {
    Ok,
    BadArchive,   // not a zip, truncated, an entry that fails its check while reading, or no update
                  // module to read it with
    UnsafeEntry,  // an entry that would land outside the folder, a link, or one that clashes with
                  // another entry (an entry "a" beside an entry "a/b")
    WriteFailed,  // the folder could not take a file
  };

  // Unpacks every entry of archivePath into folder (relative to into, "" for its root) and lists
  // the files written, relative to into, in files. On failure message tells why, and what was
  // written stays for the caller to drop with the rest of the folder. The total unpacked size is
  // capped at maxTotalBytes.
  static Outcome unpack(const std::string& archivePath, const StorageFolder& into,
                        const std::string& folder, std::vector<std::string>* files, std::string* message,
                        std::uint64_t maxTotalBytes = std::uint64_t(1) << 30);
};

}  // namespace eng
