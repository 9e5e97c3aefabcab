// The persistent key-value settings store, one SQLite file in the writable folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

struct StoredRow;

// Typed values under text keys. An absent key reads 0, "", false or 0.0. Every set is durable on
// its own (committed before it returns; it survives the process being killed, not a power cut);
// a Batch makes a group of writes atomic. Use one store from one thread.
//
// File schema (readable with the sqlite3 client):
//   CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);
// type is 'int', 'string', 'bool' or 'float'; value holds the integer, the text, 0/1 or the float
// (a REAL; a NaN, which SQLite cannot hold as a REAL, is kept as the float's 4 bytes, a BLOB).
// Getters ignore type and convert value as SQLite's column accessors do: getInt and getBool read
// it as sqlite3_column_int, getString as sqlite3_column_text, getFloat as sqlite3_column_double
// narrowed to float. So an int read as a string gives its decimal text, a text read as an int
// gives its leading number (0 when there is none). Failures (no store, a disk error) are logged;
// reads then give the defaults and writes are lost.
//
// Damage: the file's integrity is checked (quickly) when it opens. When that check, or any later
// read or write, finds damaged pages, every row that can still be read (through SQLite, and then off
// the file's leaf pages for what SQLite cannot reach) is written whole into a new file beside the
// store and flushed; only then is the damaged file moved aside to path + ".broken-N" (kept, never
// deleted) and the new one renamed into its place. A salvage cut short is finished, or started
// again from the damaged file, by the next open. What was and was not recovered is logged, and the
// operation is done again on the new store. A batch that meets damage keeps the writes it made
// before, but is no longer one transaction. When the disk has no room for the new file, the rows
// read are served read-only (the damaged file is left as it is) and every write fails.
class SettingsStore {
 public:
  SettingsStore() = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The process-wide store; opened on first use at "settings.sqlite" in the writable folder.
  static SettingsStore& shared();
  ~SettingsStore();

  // Opens (creating) the store at path, closing any open one. A file SQLite cannot open as a store
  // is moved aside to path + ".broken-N" (never deleted), logged, and a new store is started; a
  // damaged store is recovered as above. Returns false only when no store can be started at path.
  [[nodiscard]] bool open(const std::string& path);
  // Closes the store (pending batches are committed first). The next use reopens it at
  // "settings.sqlite" in the writable folder.
  void close();
  bool isOpen() const { return db_ != nullptr; }
  // The path of the store opened last ("" before any).
  const std::string& path() const { return path_; }

  // The integer under key; 0 when absent.
  std::int32_t getInt(const std::string& key);
  // Stores an integer under key, replacing any value of any type.
  void setInt(const std::string& key, std::int32_t value);
  // The text under key; "" when absent.
  std::string getString(const std::string& key);
  // Stores a text (any bytes, embedded zeros included) under key.
  void setString(const std::string& key, const std::string& value);
  // The bool under key; false when absent.
  bool getBool(const std::string& key);
  // Stores a bool (as 0 or 1) under key.
  void setBool(const std::string& key, bool value);
  // Reads back exactly the float that was set (every bit, NaN payloads too); 0.0 when absent.
  float getFloat(const std::string& key);
  // Stores a float under key.
  void setFloat(const std::string& key, float value);
  // Removes the key; nothing happens when it is absent.
  void remove(const std::string& key);
  // True when the key holds a value of any type.
  bool contains(const std::string& key);
  // Every key held, in no particular order; empty without a store.
  std::vector<std::string> keys();

  // True from a salvage until clearSalvaged: the rows were rescued from a damaged file, so the
  // record lists may hold gaps to close. Kept in the file, so a kill before the lists are tidied
  // leaves it set for the next launch.
  bool salvaged() const { return salvaged_; }
  // Notes that the rescued rows have been tidied (inside the caller's batch, if any).
  void clearSalvaged();
  // True while the store serves a damaged file's rows read-only, the disk having had no room for
  // the salvage; every write then fails.
  bool readOnly() const { return readOnly_; }
  // How many writes (sets, removals, batches) have failed since the process started; a caller
  // compares it before and after its writes to learn whether they were kept.
  std::uint64_t failedWrites() const { return failedWrites_; }
  // Why the last failed write failed: "the disk is full", or the store's own message.
  const std::string& lastFailure() const { return lastFailure_; }
  // How many keys at the front of the list hold a value (the index of the first absent one, or the
  // list's size), in one query; 0 without a store.
  std::size_t presentRun(const std::vector<std::string>& keys);
  // The integers under the keys, in their order (0 for an absent one), read in one query.
  std::vector<std::int32_t> getInts(const std::vector<std::string>& keys);
  // Sets the one function told of every change (empty: none), for a cache of what the store holds:
  // before each set or remove it gets the key; on open, close and recovery, when anything may have
  // changed, it gets "". It must not use the store.
  void setChangeWatcher(std::function<void(const std::string& key)> watcher) { watcher_ = std::move(watcher); }

  // Makes every write in its scope one transaction: a kill inside the scope leaves none of them.
  // Batches nest; the outermost one commits when it ends.
  class Batch {
   public:
    explicit Batch(SettingsStore& store = SettingsStore::shared());
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SettingsStore& store_;
  };

 private:
  enum class Opened { ok, broken, damaged, failed };

  bool ensureOpen();
  void begin();
  void commit();
  Opened tryOpen(const std::string& path);
  // tryOpen, retried while another connection holds the file busy, for a bounded time.
  Opened tryOpenPatiently(const std::string& path);
  // Finishes a salvage at path that a kill cut short: puts a whole rescued store into place, or
  // removes a part-written one (the damaged file, still in place, is salvaged again on open).
  void finishCutShortSalvage(const std::string& path);
  // Writes rows whole into a new file beside path_, flushed; false (nothing left behind) when that fails.
  bool writeSalvage(const std::vector<StoredRow>& rows);
  // Serves rows from memory, read-only, after a salvage that found no room; false when even that fails.
  bool serveReadOnly(const std::vector<StoredRow>& rows, const std::string& why);
  void noteFailure(int rc);
  // noteFailure, and the batch in progress (if any) is lost as a whole.
  void failedWrite(int rc);
  bool prepareStatements();
  bool moveAside(const std::string& path, const char* why);
  // Copies what db_ can still read into a new store at path_, the damaged file moved aside; false
  // when no new store could be started (db_ is then null).
  [[nodiscard]] bool recover();
  // After a failed step: recovers when rc means damage; true when the operation should be retried.
  [[nodiscard]] bool recoveredFrom(int rc);
  void finalizeStatements();
  // The value row of key with the select statement stepped onto it, or null (statement reset).
  sqlite3_stmt* find(const std::string& key);
  // Stores key with its type; bindValue(statement) binds the value as parameter 3.
  template <typename BindValue>
  void write(const std::string& key, const char* type, BindValue bindValue);
  void logError(const char* what, const std::string& key);
  // Runs sql with the keys bound as a JSON array (?1), calling row for each result row; false (and
  // logged) when it cannot.
  template <typename Row>
  bool queryKeys(const char* sql, const std::vector<std::string>& keys, Row row);

  sqlite3* db_ = nullptr;
  std::string path_;
  int batchDepth_ = 0;
  // Prepared once per connection: the record lists move thousands of keys at a time.
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  std::function<void(const std::string&)> watcher_;
  // The default path that could not be opened last; not retried until the writable folder changes.
  std::string failedPath_;
  bool salvaged_ = false;
  bool readOnly_ = false;
  std::string readOnlyWhy_;  // why the store is served read-only: what every write fails with
  // A write of the batch in progress failed: the rest of it is refused and the whole is rolled back.
  bool batchFailed_ = false;
  int lastOpenRc_ = 0;
  std::uint64_t failedWrites_ = 0;
  std::string lastFailure_;
};

}  // namespace eng
