// The settings store on SQLite: one connection, statements prepared once, WAL journaling.
#include "engine/core/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

const char kCreateTable[] = "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)";
const char kSelect[] = "SELECT value FROM settings WHERE key = ?1";
const char kUpsert[] =
    "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
const char kDelete[] = "DELETE FROM settings WHERE key = ?1";
// IMMEDIATE takes the write lock at once, so a batch never fails halfway on a lock upgrade.
const char kBegin[] = "BEGIN IMMEDIATE";
const char kCommit[] = "COMMIT";

bool present(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Errors that mean the file is there but is not (or no longer) a store of ours. Anything else
// (no permission, no such folder, a full disk, a lock held elsewhere) says nothing about the file,
// which must then be left where it is.
bool meansBroken(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
         primary == SQLITE_FORMAT || primary == SQLITE_SCHEMA;
}

// False (rc SQLITE_ERROR) when a settings table exists without exactly the columns key (the primary
// key), type and value; true when it has them or does not exist yet.
bool hasOurShape(sqlite3* db, int* rc) {
  sqlite3_stmt* info = nullptr;
  *rc = sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &info, nullptr);
  if (*rc != SQLITE_OK) return false;
  static const char* const names[] = {"key", "type", "value"};
  int column = 0;
  bool ok = true;
  while ((*rc = sqlite3_step(info)) == SQLITE_ROW) {
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
    int pk = sqlite3_column_int(info, 5);
    if (column >= 3 || !name || std::strcmp(name, names[column]) != 0 || (pk != 0) != (column == 0)) ok = false;
    ++column;
  }
  sqlite3_finalize(info);
  if (*rc != SQLITE_DONE) return false;
  *rc = SQLITE_OK;
  if (column == 0) return true;
  if (!ok || column != 3) {
    *rc = SQLITE_ERROR;
    return false;
  }
  return true;
}

}  // namespace

SettingsStore& SettingsStore::shared() {
  static SettingsStore store;
  return store;
}

SettingsStore::~SettingsStore() { close(); }

void SettingsStore::finalizeStatements() {
  for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &begin_, &commit_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
}

SettingsStore::Opened SettingsStore::tryOpen(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    log("SettingsStore: cannot open %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return meansBroken(rc) ? Opened::broken : Opened::failed;
  }
  sqlite3_busy_timeout(db, 2000);
  db_ = db;

  // Look before writing anything: a foreign file must reach the player's hands as it was. The
  // first read of the file is where a file that is no database shows; then a settings table, if
  // there is one, must be ours.
  rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) hasOurShape(db, &rc);
  if (rc == SQLITE_OK) {
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(mode);
      if (rc == SQLITE_ROW) {
        const char* got = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        if (!got || std::strcmp(got, "wal") != 0) {
          log("SettingsStore: %s keeps journal mode %s (no WAL here)", path.c_str(), got ? got : "?");
        }
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(mode);
  }
  // In WAL mode NORMAL still writes every commit to the log file before the commit returns, so a
  // killed process loses nothing; only a power cut can lose the last commits (see the store's doc).
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&select_, kSelect}, {&upsert_, kUpsert}, {&delete_, kDelete}, {&begin_, kBegin}, {&commit_, kCommit}};
  for (const auto& [stmt, sql] : statements) {
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
  }
  if (rc == SQLITE_OK) return Opened::ok;

  log("SettingsStore: cannot use %s: %s", path.c_str(), sqlite3_errmsg(db));
  finalizeStatements();
  sqlite3_close_v2(db);
  db_ = nullptr;
  return meansBroken(rc) ? Opened::broken : Opened::failed;
}

bool SettingsStore::moveAside(const std::string& path) {
  std::string aside;
  for (int n = 1;; ++n) {
    aside = path + ".broken-" + std::to_string(n);
    if (!present(aside) && !present(aside + "-wal")) break;
  }
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    log("SettingsStore: cannot move %s aside to %s: %s", path.c_str(), aside.c_str(), std::strerror(errno));
    return false;
  }
  // The journal files go with it: a new store must not replay a stranger's write-ahead log, and
  // whoever inspects the broken copy needs them.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string from = path + suffix;
    if (present(from)) std::rename(from.c_str(), (aside + suffix).c_str());
  }
  log("SettingsStore: %s is not a settings store; moved it aside to %s", path.c_str(), aside.c_str());
  return true;
}

bool SettingsStore::open(const std::string& path) {
  close();
  path_ = path;
  failedPath_.clear();
  Opened opened = tryOpen(path);
  if (opened == Opened::broken && present(path) && moveAside(path)) opened = tryOpen(path);
  if (opened != Opened::ok) {
    log("SettingsStore: no store at %s; settings are not kept", path.c_str());
    return false;
  }
  return true;
}

void SettingsStore::close() {
  if (!db_) return;
  if (!sqlite3_get_autocommit(db_)) {
    sqlite3_reset(commit_);
    if (sqlite3_step(commit_) != SQLITE_DONE) logError("commit on close", path_);
    sqlite3_reset(commit_);
  }
  finalizeStatements();
  if (sqlite3_close_v2(db_) != SQLITE_OK) log("SettingsStore: closing %s: %s", path_.c_str(), sqlite3_errmsg(db_));
  db_ = nullptr;
  batchDepth_ = 0;
}

bool SettingsStore::ensureOpen() {
  if (db_) return true;
  std::string folder = Files::shared().writableFolder();
  std::string path = folder + "settings.sqlite";
  if (path == failedPath_) return false;
  if (folder.empty()) {
    log("SettingsStore: no writable folder is set; settings are not kept");
  } else if (open(path)) {
    return true;
  }
  failedPath_ = path;
  return false;
}

void SettingsStore::logError(const char* what, const std::string& key) {
  log("SettingsStore: %s \"%s\" failed: %s", what, key.c_str(), db_ ? sqlite3_errmsg(db_) : "no store");
}

sqlite3_stmt* SettingsStore::find(const std::string& key) {
  if (!ensureOpen()) return nullptr;
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) return select_;
  if (rc != SQLITE_DONE) logError("reading", key);
  sqlite3_reset(select_);
  return nullptr;
}

std::int32_t SettingsStore::getInt(const std::string& key) {
  sqlite3_stmt* row = find(key);
  if (!row) return 0;
  std::int32_t v = sqlite3_column_int(row, 0);
  // Reset at once: a stepped statement holds a read snapshot that keeps the log from checkpointing.
  sqlite3_reset(row);
  return v;
}

std::string SettingsStore::getString(const std::string& key) {
  sqlite3_stmt* row = find(key);
  if (!row) return "";
  const unsigned char* text = sqlite3_column_text(row, 0);
  int bytes = sqlite3_column_bytes(row, 0);
  std::string v = text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : "";
  sqlite3_reset(row);
  return v;
}

bool SettingsStore::getBool(const std::string& key) {
  sqlite3_stmt* row = find(key);
  if (!row) return false;
  bool v = sqlite3_column_int(row, 0) != 0;
  sqlite3_reset(row);
  return v;
}

float SettingsStore::getFloat(const std::string& key) {
  sqlite3_stmt* row = find(key);
  if (!row) return 0.0f;
  float v;
  if (sqlite3_column_type(row, 0) == SQLITE_BLOB && sqlite3_column_bytes(row, 0) == sizeof v) {
    std::memcpy(&v, sqlite3_column_blob(row, 0), sizeof v);
  } else {
    // Every float is exactly a double, so the REAL it was stored as narrows back to the same bits.
    v = static_cast<float>(sqlite3_column_double(row, 0));
  }
  sqlite3_reset(row);
  return v;
}

bool SettingsStore::contains(const std::string& key) {
  sqlite3_stmt* row = find(key);
  if (!row) return false;
  sqlite3_reset(row);
  return true;
}

sqlite3_stmt* SettingsStore::startWrite(const std::string& key, const char* type) {
  if (!ensureOpen()) return nullptr;
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(upsert_, 2, type, -1, SQLITE_STATIC);
  return upsert_;
}

void SettingsStore::finishWrite(const std::string& key) {
  if (sqlite3_step(upsert_) != SQLITE_DONE) logError("writing", key);
  sqlite3_reset(upsert_);
  // Drops the borrowed pointers to the caller's key and value.
  sqlite3_clear_bindings(upsert_);
}

void SettingsStore::setInt(const std::string& key, std::int32_t value) {
  sqlite3_stmt* s = startWrite(key, "int");
  if (!s) return;
  sqlite3_bind_int(s, 3, value);
  finishWrite(key);
}

void SettingsStore::setString(const std::string& key, const std::string& value) {
  sqlite3_stmt* s = startWrite(key, "string");
  if (!s) return;
  sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  finishWrite(key);
}

void SettingsStore::setBool(const std::string& key, bool value) {
  sqlite3_stmt* s = startWrite(key, "bool");
  if (!s) return;
  sqlite3_bind_int(s, 3, value ? 1 : 0);
  finishWrite(key);
}

void SettingsStore::setFloat(const std::string& key, float value) {
  sqlite3_stmt* s = startWrite(key, "float");
  if (!s) return;
  if (std::isnan(value)) {
    // SQLite turns a NaN REAL into NULL; the bits are kept instead.
    sqlite3_bind_blob(s, 3, &value, sizeof value, SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_double(s, 3, static_cast<double>(value));
  }
  finishWrite(key);
}

void SettingsStore::remove(const std::string& key) {
  if (!ensureOpen()) return;
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (sqlite3_step(delete_) != SQLITE_DONE) logError("removing", key);
  sqlite3_reset(delete_);
  sqlite3_clear_bindings(delete_);
}

void SettingsStore::begin() {
  if (batchDepth_++ > 0) return;
  if (!ensureOpen()) return;
  if (sqlite3_step(begin_) != SQLITE_DONE) logError("starting a batch in", path_);
  sqlite3_reset(begin_);
}

void SettingsStore::commit() {
  if (batchDepth_ == 0) return;  // the store was closed (and the batch committed) inside the scope
  if (--batchDepth_ > 0) return;
  if (!db_ || sqlite3_get_autocommit(db_)) return;
  int rc = sqlite3_step(commit_);
  sqlite3_reset(commit_);
  if (rc != SQLITE_DONE) {
    logError("committing a batch in", path_);
    // A transaction left open would swallow every later set; the batch is lost, nothing else is.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) { store_.begin(); }

SettingsStore::Batch::~Batch() { store_.commit(); }

}  // namespace eng
