// The persistent key-value settings store, one SQLite file in the writable folder.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace eng {

// Typed values under text keys. An absent key reads 0, "", false or 0.0. Every set is durable on
// its own (committed before it returns); a Batch makes a group of writes atomic.
//
// File schema (readable with the sqlite3 client):
//   CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);
// type is 'int', 'string', 'bool' or 'float'; value holds the integer, the text, 0/1 or the float.
class SettingsStore {
 public:
  // The process-wide store; opened on first use at "settings.sqlite" in the writable folder.
  static SettingsStore& shared();
  ~SettingsStore();

  // Opens (creating) the store at path, closing any open one. A file SQLite cannot open as a store
  // is moved aside to path + ".broken-N" (never deleted), logged, and a new store is started.
  // Returns false only when no store can be started at path at all.
  bool open(const std::string& path);
  // Closes the store (pending batches are committed first).
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  std::int32_t getInt(const std::string& key);
  void setInt(const std::string& key, std::int32_t value);
  std::string getString(const std::string& key);
  void setString(const std::string& key, const std::string& value);
  bool getBool(const std::string& key);
  void setBool(const std::string& key, bool value);
  // Reads back exactly the float that was set.
  float getFloat(const std::string& key);
  void setFloat(const std::string& key, float value);
  // Removes the key; nothing happens when it is absent.
  void remove(const std::string& key);
  bool contains(const std::string& key);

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
  bool ensureOpen();
  void begin();
  void commit();

  sqlite3* db_ = nullptr;
  std::string path_;
  int batchDepth_ = 0;
};

}  // namespace eng
