// The settings store on SQLite: one connection, statements prepared once, WAL journaling.
#include "engine/core/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/StorePageScan.h"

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
  return ::lstat(path.c_str(), &st) == 0;
}

// The rescued store while it is written, and once it is whole and flushed.
std::string salvagePart(const std::string& path) { return path + ".salvage-part"; }
std::string salvageWhole(const std::string& path) { return path + ".salvaged"; }
// The table whose presence says the rows were rescued and the lists not yet tidied.
const char kSalvagedTable[] = "salvaged";

// Flushes a file, or the entries of a folder, to the disk.
bool flush(const std::string& path, bool folder) {
  const int fd = ::open(path.c_str(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The room the store needs at least to open and write: its log and index files, a few pages.
constexpr unsigned long long kRoomToOpen = 256 * 1024;

// The bytes free to this process in folder (0 when that cannot be told).
unsigned long long roomLeft(const std::string& folder) {
  struct statvfs fs {};
  if (::statvfs(folder.c_str(), &fs) != 0) return 0;
  return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Errors that mean the file is there but is not (or no longer) a store of ours. Anything else
// (no permission, no such folder, a full disk, a lock held elsewhere) says nothing about the file,
// which must then be left where it is.
bool meansBroken(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
         primary == SQLITE_FORMAT || primary == SQLITE_SCHEMA;
}

// Errors that mean pages of the file are damaged: the rows that can still be read are worth saving.
bool meansDamaged(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The integrity check on open: "ok", or the first problem found (or the error that stopped it).
std::string quickCheck(sqlite3* db, int* rc) {
  sqlite3_stmt* check = nullptr;
  *rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
  std::string verdict;
  if (*rc == SQLITE_OK) *rc = sqlite3_step(check);
  if (*rc == SQLITE_ROW) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    verdict = text ? text : "";
    *rc = SQLITE_OK;
  } else {
    verdict = sqlite3_errmsg(db);
  }
  sqlite3_finalize(check);
  return verdict;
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
  lastOpenRc_ = rc;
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
  if (rc == SQLITE_OK && !hasOurShape(db, &rc) && rc == SQLITE_ERROR) {
    // Nothing failed in SQLite here, so its own message would read "not an error".
    log("SettingsStore: %s holds a settings table of another schema (not key, type, value)", path.c_str());
    finalizeStatements();
    sqlite3_close_v2(db);
    db_ = nullptr;
    return Opened::broken;
  }
  if (rc == SQLITE_OK) {
    const std::string verdict = quickCheck(db, &rc);
    if (rc == SQLITE_OK && verdict != "ok") {
      log("SettingsStore: the integrity check of %s failed: %s", path.c_str(), verdict.c_str());
      rc = SQLITE_CORRUPT;
    }
  }
  if ((rc & 0xff) == SQLITE_CORRUPT) {
    // The connection stays open: the rows that can still be read are copied out through it.
    log("SettingsStore: %s is damaged: %s", path.c_str(), sqlite3_errstr(rc));
    return Opened::damaged;
  }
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
  // Removed rows and freed pages are zeroed (Debian's SQLite does so by default; this says it for
  // every build): a rescue that reads the pages themselves can then never bring a removed record back.
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA secure_delete=ON", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && !prepareStatements()) rc = sqlite3_errcode(db);
  if (rc == SQLITE_OK) {
    sqlite3_stmt* marker = nullptr;
    salvaged_ = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'salvaged'", -1,
                                   &marker, nullptr) == SQLITE_OK &&
                sqlite3_step(marker) == SQLITE_ROW;
    sqlite3_finalize(marker);
    return Opened::ok;
  }
  lastOpenRc_ = rc;

  if ((rc & 0xff) == SQLITE_CORRUPT) {
    log("SettingsStore: %s is damaged: %s", path.c_str(), sqlite3_errmsg(db));
    finalizeStatements();
    return Opened::damaged;
  }
  log("SettingsStore: cannot use %s: %s", path.c_str(), sqlite3_errmsg(db));
  finalizeStatements();
  sqlite3_close_v2(db);
  db_ = nullptr;
  return meansBroken(rc) ? Opened::broken : Opened::failed;
}

bool SettingsStore::prepareStatements() {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&select_, kSelect}, {&upsert_, kUpsert}, {&delete_, kDelete}, {&begin_, kBegin}, {&commit_, kCommit}};
  for (const auto& [stmt, sql] : statements) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) return false;
  }
  return true;
}

SettingsStore::Opened SettingsStore::tryOpenPatiently(const std::string& path) {
  // Another copy of the game starting at the same moment holds the file for a few milliseconds
  // while it sets the journal mode up; that is no reason to give up the player's store.
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::seconds(5);
  for (;;) {
    const Opened opened = tryOpen(path);
    const int primary = lastOpenRc_ & 0xff;
    if (opened != Opened::failed || (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || Clock::now() >= until) {
      return opened;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool SettingsStore::moveAside(const std::string& path, const char* why) {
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
  log("SettingsStore: %s %s; moved it aside to %s", path.c_str(), why, aside.c_str());
  return true;
}

namespace {

// The rows read out of a damaged store, and where reading failed.
struct Salvage {
  using Row = StoredRow;
  std::vector<Row> rows;
  // Rowid ranges [first, last] whose rows could not be read (their count is unknown).
  std::vector<std::pair<sqlite3_int64, sqlite3_int64>> lostRanges;
  // Keys the key index still names whose rows were not read.
  std::vector<std::string> lostKeys;
  bool indexUnreadable = false;
};

// Probing from a rowid lands on the page that holds it: a damaged page fails the probe, an intact
// one answers (with a row or with none past the end).
bool readableFrom(sqlite3_stmt* probe, sqlite3_int64 rowid) {
  sqlite3_reset(probe);
  sqlite3_bind_int64(probe, 1, rowid);
  const int rc = sqlite3_step(probe);
  sqlite3_reset(probe);
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Reads every row it can, in rowid order; past a damaged page it searches for the first rowid
// that can be read again (doubling the stride, then halving back) and goes on from there.
void readRows(sqlite3* db, Salvage& out) {
  sqlite3_stmt* scan = nullptr;
  sqlite3_stmt* probe = nullptr;
  const char kScan[] = "SELECT rowid, key, type, value FROM settings WHERE rowid >= ?1 ORDER BY rowid";
  const char kProbe[] = "SELECT rowid FROM settings WHERE rowid >= ?1 ORDER BY rowid LIMIT 1";
  if (sqlite3_prepare_v2(db, kScan, -1, &scan, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, kProbe, -1, &probe, nullptr) != SQLITE_OK) {
    out.lostRanges.push_back({INT64_MIN, INT64_MAX});
    sqlite3_finalize(scan);
    sqlite3_finalize(probe);
    return;
  }
  sqlite3_int64 next = INT64_MIN;
  for (;;) {
    sqlite3_reset(scan);
    sqlite3_bind_int64(scan, 1, next);
    int rc;
    while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
      const sqlite3_int64 rowid = sqlite3_column_int64(scan, 0);
      Salvage::Row row;
      const unsigned char* key = sqlite3_column_text(scan, 1);
      const unsigned char* type = sqlite3_column_text(scan, 2);
      if (key != nullptr) row.key.assign(reinterpret_cast<const char*>(key), static_cast<size_t>(sqlite3_column_bytes(scan, 1)));
      if (type != nullptr) row.type = reinterpret_cast<const char*>(type);
      row.storage = sqlite3_column_type(scan, 3);
      if (row.storage == SQLITE_INTEGER) row.integer = sqlite3_column_int64(scan, 3);
      if (row.storage == SQLITE_FLOAT) row.real = sqlite3_column_double(scan, 3);
      if (row.storage == SQLITE_TEXT || row.storage == SQLITE_BLOB) {
        const void* bytes = row.storage == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(scan, 3))
                                                       : sqlite3_column_blob(scan, 3);
        const int size = sqlite3_column_bytes(scan, 3);
        if (bytes != nullptr) row.bytes.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
      }
      if (key != nullptr && type != nullptr) out.rows.push_back(std::move(row));
      if (rowid == INT64_MAX) {
        rc = SQLITE_DONE;
        break;
      }
      next = rowid + 1;
    }
    if (rc == SQLITE_DONE) break;
    // The page holding next is damaged: find the first rowid after it that reads again.
    sqlite3_int64 bad = next;
    sqlite3_int64 stride = 1;
    sqlite3_int64 good = 0;
    bool found = false;
    while (!found) {
      if (bad > INT64_MAX - stride) break;
      const sqlite3_int64 at = bad + stride;
      if (readableFrom(probe, at)) {
        good = at;
        found = true;
      } else {
        bad = at;
        if (stride < (INT64_C(1) << 62)) stride *= 2;
      }
    }
    if (!found) {
      out.lostRanges.push_back({next, INT64_MAX});
      break;
    }
    while (good - bad > 1) {
      const sqlite3_int64 mid = bad + (good - bad) / 2;
      if (readableFrom(probe, mid)) {
        good = mid;
      } else {
        bad = mid;
      }
    }
    out.lostRanges.push_back({next, good - 1});
    next = good;
  }
  sqlite3_finalize(scan);
  sqlite3_finalize(probe);
}

// The keys the key index names that are not among the rows read: what the damage took, by name.
void namesOfLostRows(sqlite3* db, Salvage& out) {
  std::vector<std::string> read;
  read.reserve(out.rows.size());
  for (const Salvage::Row& row : out.rows) read.push_back(row.key);
  std::sort(read.begin(), read.end());
  sqlite3_stmt* keys = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key FROM settings INDEXED BY sqlite_autoindex_settings_1 ORDER BY key", -1, &keys,
                         nullptr) != SQLITE_OK) {
    out.indexUnreadable = true;
    return;
  }
  int rc;
  while ((rc = sqlite3_step(keys)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(keys, 0);
    if (text == nullptr) continue;
    std::string key(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(keys, 0)));
    if (!std::binary_search(read.begin(), read.end(), key)) out.lostKeys.push_back(std::move(key));
  }
  if (rc != SQLITE_DONE) out.indexUnreadable = true;
  sqlite3_finalize(keys);
}

}  // namespace

namespace {

// Binds a rescued row's key, type and value as parameters 1 to 3 of an insert.
void bindRow(sqlite3_stmt* insert, const StoredRow& row) {
  sqlite3_bind_text(insert, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
  sqlite3_bind_text(insert, 2, row.type.c_str(), -1, SQLITE_STATIC);
  const int size = static_cast<int>(row.bytes.size());
  switch (row.storage) {
    case SQLITE_INTEGER: sqlite3_bind_int64(insert, 3, row.integer); break;
    case SQLITE_FLOAT: sqlite3_bind_double(insert, 3, row.real); break;
    case SQLITE_TEXT: sqlite3_bind_text(insert, 3, row.bytes.data(), size, SQLITE_STATIC); break;
    case SQLITE_BLOB: sqlite3_bind_blob(insert, 3, row.bytes.data(), size, SQLITE_STATIC); break;
    default: sqlite3_bind_null(insert, 3); break;
  }
}

// Creates the settings table in db and fills it with rows in one transaction; SQLite's code of the
// first failure, or SQLITE_OK.
int fillStore(sqlite3* db, const std::vector<StoredRow>& rows, bool markSalvaged) {
  int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && markSalvaged) {
    rc = sqlite3_exec(db, "CREATE TABLE salvaged(at)", nullptr, nullptr, nullptr);
  }
  sqlite3_stmt* insert = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
  for (std::size_t i = 0; rc == SQLITE_OK && i < rows.size(); ++i) {
    bindRow(insert, rows[i]);
    rc = sqlite3_step(insert);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  sqlite3_finalize(insert);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

std::string reasonOf(int rc, sqlite3* db) {
  if ((rc & 0xff) == SQLITE_FULL) return "the disk is full";
  if (db != nullptr && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
  return sqlite3_errstr(rc);
}

}  // namespace

void SettingsStore::noteFailure(int rc) {
  ++failedWrites_;
  lastFailure_ = readOnly_ ? readOnlyWhy_ : reasonOf(rc, db_);
}

bool SettingsStore::writeSalvage(const std::vector<StoredRow>& rows) {
  const std::string part = salvagePart(path_);
  ::unlink(part.c_str());
  ::unlink((part + "-journal").c_str());
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(part.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // A new file that is renamed into place only when whole needs no journal of its own: a kill
  // leaves a part that the next open removes. That also keeps the room it needs to the rows' own.
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = fillStore(db, rows, true);
  const std::string reason = rc == SQLITE_OK ? "" : reasonOf(rc, db);
  if (sqlite3_close_v2(db) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_IOERR;
  if (rc == SQLITE_OK && !flush(part, false)) rc = errno == ENOSPC ? SQLITE_FULL : SQLITE_IOERR;
  if (rc == SQLITE_OK && std::rename(part.c_str(), salvageWhole(path_).c_str()) != 0) rc = SQLITE_IOERR;
  if (rc == SQLITE_OK && !flush(folderOf(path_), true)) rc = SQLITE_IOERR;
  if (rc != SQLITE_OK) {
    ++failedWrites_;
    lastFailure_ = reason.empty() ? reasonOf(rc, nullptr) : reason;
    log("SettingsStore: cannot write the rescued store beside %s: %s", path_.c_str(), lastFailure_.c_str());
    ::unlink(part.c_str());
    ::unlink(salvageWhole(path_).c_str());
    return false;
  }
  return true;
}

void SettingsStore::finishCutShortSalvage(const std::string& path) {
  const std::string part = salvagePart(path);
  if (present(part) || present(part + "-journal")) {
    ::unlink(part.c_str());
    ::unlink((part + "-journal").c_str());
    log("SettingsStore: a salvage of %s was cut short before its new store was whole; it starts again from the "
        "damaged file",
        path.c_str());
  }
  const std::string whole = salvageWhole(path);
  if (!present(whole)) return;
  if (present(path)) {
    // Until the rescued store is in place, the file there is the damaged one.
    if (!moveAside(path, "is damaged")) return;
  } else {
    // Cut short while the damaged file was moved: its log and index go beside it too, never under
    // the rescued store, which would replay a stranger's log.
    int newest = 0;
    for (int n = 1; present(path + ".broken-" + std::to_string(n)); ++n) newest = n;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      const std::string from = path + suffix;
      if (!present(from)) continue;
      const std::string to = path + ".broken-" + std::to_string(newest) + suffix;
      if (newest == 0 || present(to) || std::rename(from.c_str(), to.c_str()) != 0) ::unlink(from.c_str());
    }
  }
  if (std::rename(whole.c_str(), path.c_str()) != 0) {
    log("SettingsStore: cannot put the rescued store %s into place: %s", whole.c_str(), std::strerror(errno));
    return;
  }
  flush(folderOf(path), true);
  log("SettingsStore: the rescued store is in place at %s", path.c_str());
}

bool SettingsStore::serveReadOnly(const std::vector<StoredRow>& rows, const std::string& why) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK ||
      fillStore(db, rows, false) != SQLITE_OK ||
      sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return false;
  }
  db_ = db;
  if (!prepareStatements()) {
    finalizeStatements();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }
  readOnly_ = true;
  readOnlyWhy_ = why;
  salvaged_ = false;
  log("SettingsStore: %s cannot be written (%s); its %zu rows are served read-only", path_.c_str(), why.c_str(),
      rows.size());
  return true;
}

bool SettingsStore::recover() {
  if (watcher_) watcher_("");
  Salvage salvage;
  if (db_ != nullptr) {
    // Read through the store's own connection: a batch's writes not yet committed come along.
    readRows(db_, salvage);
    namesOfLostRows(db_, salvage);
    finalizeStatements();
    // The damaged file and its log are kept as they are: closing must not fold the log into the file.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
  } else {
    // SQLite does not take the file for a database at all (its first page is gone).
    salvage.lostRanges.push_back({INT64_MIN, INT64_MAX});
  }

  // Rows behind a damaged index or interior page that SQLite cannot reach still sit on their leaves.
  std::set<std::string> have;
  for (const Salvage::Row& row : salvage.rows) have.insert(row.key);
  std::size_t fromPages = 0;
  for (StoredRow& row : StorePageScan::rows(path_)) {
    if (!have.insert(row.key).second) continue;
    salvage.rows.push_back(std::move(row));
    ++fromPages;
  }
  salvage.lostKeys.erase(std::remove_if(salvage.lostKeys.begin(), salvage.lostKeys.end(),
                                        [&have](const std::string& key) { return have.count(key) > 0; }),
                         salvage.lostKeys.end());

  if (!writeSalvage(salvage.rows)) {
    if (serveReadOnly(salvage.rows, lastFailure_)) return true;
    log("SettingsStore: no new store at %s; %zu rows that could be read are not kept", path_.c_str(),
        salvage.rows.size());
    return false;
  }
  finishCutShortSalvage(path_);
  if (tryOpen(path_) != Opened::ok) {
    log("SettingsStore: cannot open the rescued store at %s", path_.c_str());
    finalizeStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }
  log("SettingsStore: recovered %zu rows of %s into a new store (%zu of them off the file's pages)",
      salvage.rows.size(), path_.c_str(), fromPages);
  for (const auto& [first, last] : salvage.lostRanges) {
    if (first == INT64_MIN && last == INT64_MAX) {
      log("SettingsStore: not recovered through SQLite: any row; the settings table cannot be read at all");
    } else {
      log("SettingsStore: not recovered: the rows numbered %lld to %lld", static_cast<long long>(first),
          static_cast<long long>(last));
    }
  }
  if (!salvage.lostKeys.empty()) {
    std::string names;
    for (std::size_t i = 0; i < salvage.lostKeys.size() && i < 20; ++i) names += (i ? ", " : "") + salvage.lostKeys[i];
    if (salvage.lostKeys.size() > 20) names += ", ...";
    log("SettingsStore: not recovered: %zu keys: %s", salvage.lostKeys.size(), names.c_str());
  }
  if (salvage.indexUnreadable) log("SettingsStore: the key index is damaged too; more keys may be lost");
  if (salvage.lostRanges.empty() && salvage.lostKeys.empty() && !salvage.indexUnreadable) {
    log("SettingsStore: every row was recovered");
  }
  // The batch in progress goes on in the new store.
  if (batchDepth_ > 0) {
    if (sqlite3_step(begin_) != SQLITE_DONE) logError("starting a batch in", path_);
    sqlite3_reset(begin_);
  }
  return true;
}

bool SettingsStore::recoveredFrom(int rc) {
  if (!db_ || !meansDamaged(rc)) return false;
  return recover();
}

bool SettingsStore::open(const std::string& path) {
  close();
  if (watcher_) watcher_("");
  path_ = path;
  failedPath_.clear();
  finishCutShortSalvage(path);
  Opened opened = tryOpenPatiently(path);
  if (opened == Opened::damaged) {
    opened = recover() ? Opened::ok : Opened::failed;
  } else if (opened == Opened::broken && present(path) && !StorePageScan::rows(path).empty()) {
    // A store of ours whose first page (the header and the schema) is damaged: its rows are on
    // its other pages.
    log("SettingsStore: %s is damaged: its first page cannot be read", path.c_str());
    opened = recover() ? Opened::ok : Opened::failed;
  } else if (opened == Opened::broken && present(path) && moveAside(path, "is not a settings store")) {
    opened = tryOpenPatiently(path);
    if (opened == Opened::damaged) opened = recover() ? Opened::ok : Opened::failed;
  }
  const int primary = lastOpenRc_ & 0xff;
  if (opened == Opened::failed && present(path) && (primary == SQLITE_FULL || primary == SQLITE_IOERR)) {
    // A full disk can keep SQLite from opening a store at all (its log needs room to be opened);
    // the rows are read off the file and its log instead, and served read-only.
    const std::string why = roomLeft(folderOf(path)) < kRoomToOpen ? "the disk is full" : sqlite3_errstr(lastOpenRc_);
    const std::vector<StoredRow> rows = StorePageScan::rows(path);
    if (!rows.empty() && serveReadOnly(rows, why)) {
      lastFailure_ = why;
      return true;
    }
  }
  if (opened != Opened::ok) {
    log("SettingsStore: no store at %s; settings are not kept", path.c_str());
    return false;
  }
  return true;
}

void SettingsStore::close() {
  if (!db_) return;
  if (watcher_) watcher_("");
  if (!sqlite3_get_autocommit(db_)) {
    sqlite3_reset(commit_);
    if (sqlite3_step(commit_) != SQLITE_DONE) logError("commit on close", path_);
    sqlite3_reset(commit_);
  }
  finalizeStatements();
  if (sqlite3_close_v2(db_) != SQLITE_OK) log("SettingsStore: closing %s: %s", path_.c_str(), sqlite3_errmsg(db_));
  db_ = nullptr;
  batchDepth_ = 0;
  batchFailed_ = false;
  readOnly_ = false;
  salvaged_ = false;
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
  // A second try only after the store was rebuilt from a damaged file.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ensureOpen()) return nullptr;
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return select_;
    if (rc != SQLITE_DONE) logError("reading", key);
    sqlite3_reset(select_);
    if (rc == SQLITE_DONE || !recoveredFrom(rc)) return nullptr;
  }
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

namespace {

// The keys as a JSON array of strings, for a query over all of them at once (json_each).
std::string jsonArray(const std::vector<std::string>& keys) {
  std::string array = "[";
  for (const std::string& key : keys) {
    if (array.size() > 1) array += ',';
    array += '"';
    for (unsigned char c : key) {
      if (c == '"' || c == '\\') {
        array += '\\';
        array += static_cast<char>(c);
      } else if (c < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        array += escaped;
      } else {
        array += static_cast<char>(c);
      }
    }
    array += '"';
  }
  array += ']';
  return array;
}

}  // namespace

template <typename Row>
bool SettingsStore::queryKeys(const char* sql, const std::vector<std::string>& keys, Row row) {
  if (keys.empty() || !ensureOpen()) return false;
  // One statement for the whole list: a lookup per key inside SQLite costs a fraction of a
  // statement of its own per key.
  const std::string array = jsonArray(keys);
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &query, nullptr) != SQLITE_OK) {
    logError("reading keys", keys.front());
    sqlite3_finalize(query);
    return false;
  }
  sqlite3_bind_text(query, 1, array.data(), static_cast<int>(array.size()), SQLITE_STATIC);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(query)) == SQLITE_ROW) row(query);
  if (rc != SQLITE_DONE) logError("reading keys", keys.front());
  sqlite3_finalize(query);
  return rc == SQLITE_DONE;
}

std::size_t SettingsStore::presentRun(const std::vector<std::string>& keys) {
  std::size_t run = keys.size();
  const char* sql =
      "SELECT min(j.key) FROM json_each(?1) AS j WHERE NOT EXISTS (SELECT 1 FROM settings WHERE key = j.value)";
  bool ok = queryKeys(sql, keys, [&](sqlite3_stmt* q) {
    if (sqlite3_column_type(q, 0) != SQLITE_NULL) run = static_cast<std::size_t>(sqlite3_column_int64(q, 0));
  });
  if (ok) return run;
  // The slow way still answers.
  run = 0;
  while (run < keys.size() && contains(keys[run])) ++run;
  return run;
}

std::vector<std::int32_t> SettingsStore::getInts(const std::vector<std::string>& keys) {
  std::vector<std::int32_t> values(keys.size(), 0);
  const char* sql = "SELECT j.key, s.value FROM json_each(?1) AS j JOIN settings AS s ON s.key = j.value";
  bool ok = queryKeys(sql, keys, [&](sqlite3_stmt* q) {
    const auto at = static_cast<std::size_t>(sqlite3_column_int64(q, 0));
    if (at < values.size()) values[at] = sqlite3_column_int(q, 1);
  });
  if (!ok) {
    for (std::size_t i = 0; i < keys.size(); ++i) values[i] = getInt(keys[i]);
  }
  return values;
}

template <typename BindValue>
void SettingsStore::write(const std::string& key, const char* type, BindValue bindValue) {
  if (batchFailed_) {
    // The batch is lost already; a write after the failed one would make it half kept.
    ++failedWrites_;
    return;
  }
  if (watcher_) watcher_(key);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ensureOpen()) {
      noteFailure(SQLITE_CANTOPEN);
      return;
    }
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, type, -1, SQLITE_STATIC);
    bindValue(upsert_);
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) logError("writing", key);
    sqlite3_reset(upsert_);
    // Drops the borrowed pointers to the caller's key and value.
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_DONE) return;
    if (!recoveredFrom(rc)) {
      failedWrite(rc);
      return;
    }
  }
}

void SettingsStore::failedWrite(int rc) {
  noteFailure(rc);
  if (batchDepth_ > 0) batchFailed_ = true;
}

void SettingsStore::setInt(const std::string& key, std::int32_t value) {
  write(key, "int", [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void SettingsStore::setString(const std::string& key, const std::string& value) {
  write(key, "string", [&value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

void SettingsStore::setBool(const std::string& key, bool value) {
  write(key, "bool", [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value ? 1 : 0); });
}

void SettingsStore::setFloat(const std::string& key, float value) {
  write(key, "float", [value](sqlite3_stmt* s) {
    if (std::isnan(value)) {
      // SQLite turns a NaN REAL into NULL; the bits are kept instead.
      sqlite3_bind_blob(s, 3, &value, sizeof value, SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_double(s, 3, static_cast<double>(value));
    }
  });
}

void SettingsStore::remove(const std::string& key) {
  if (batchFailed_) {
    ++failedWrites_;
    return;
  }
  if (watcher_) watcher_(key);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!ensureOpen()) {
      noteFailure(SQLITE_CANTOPEN);
      return;
    }
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(delete_);
    if (rc != SQLITE_DONE) logError("removing", key);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
    if (rc == SQLITE_DONE) return;
    if (!recoveredFrom(rc)) {
      failedWrite(rc);
      return;
    }
  }
}

std::vector<std::string> SettingsStore::keys() {
  std::vector<std::string> out;
  if (!ensureOpen()) return out;
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key FROM settings", -1, &all, nullptr) != SQLITE_OK) return out;
  while (sqlite3_step(all) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(all, 0);
    if (text != nullptr) out.emplace_back(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(all, 0)));
  }
  sqlite3_finalize(all);
  return out;
}

void SettingsStore::clearSalvaged() {
  if (!salvaged_ || !db_) return;
  const std::string drop = std::string("DROP TABLE IF EXISTS ") + kSalvagedTable;
  const int rc = sqlite3_exec(db_, drop.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    logError("tidying up after the salvage of", path_);
    failedWrite(rc);
    return;
  }
  salvaged_ = false;
}

void SettingsStore::begin() {
  if (batchDepth_++ > 0) return;
  batchFailed_ = false;
  if (!ensureOpen()) return;
  const int rc = sqlite3_step(begin_);
  if (rc != SQLITE_DONE) logError("starting a batch in", path_);
  sqlite3_reset(begin_);
  // A rebuilt store starts the batch itself; a batch that cannot be one transaction is refused.
  if (rc != SQLITE_DONE && !recoveredFrom(rc)) failedWrite(rc);
}

void SettingsStore::commit() {
  if (batchDepth_ == 0) return;  // the store was closed (and the batch committed) inside the scope
  if (--batchDepth_ > 0) return;
  if (batchFailed_) {
    // A write of the batch failed: none of it is kept, so no record is left half written.
    batchFailed_ = false;
    if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (watcher_) watcher_("");
    log("SettingsStore: a batch in %s is not kept: %s", path_.c_str(), lastFailure_.c_str());
    return;
  }
  if (!db_ || sqlite3_get_autocommit(db_)) return;
  int rc = sqlite3_step(commit_);
  sqlite3_reset(commit_);
  if (rc != SQLITE_DONE) {
    logError("committing a batch in", path_);
    // Damage found at the commit: the batch's writes, still visible to this connection, are
    // copied into the rebuilt store with the rest.
    if (recoveredFrom(rc)) return;
    noteFailure(rc);
    // A transaction left open would swallow every later set; the batch is lost, nothing else is.
    if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (watcher_) watcher_("");
  }
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) { store_.begin(); }

SettingsStore::Batch::~Batch() { store_.commit(); }

}  // namespace eng
