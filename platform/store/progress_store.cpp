#include "platform/store/progress_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A browser page's files live in memory until the page copies them to its
// lasting storage (IndexedDB); this asks it to, now.
EM_JS(void, hs_store_written, (), {
  if (Module.hsStoreWritten) Module.hsStoreWritten();
});
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <mutex>
#include <system_error>

namespace hs {
namespace fs = std::filesystem;

namespace {

// Marks a file as ours in the SQLite header, so another program's database
// is never mistaken for a store. "HSPS".
constexpr int32_t kApplicationId = 0x48535053;
constexpr int kSchemaVersion = 1;
// How long opening waits for another program to let go of the file: long
// enough to ride out a short transaction, short enough not to feel stuck.
constexpr int kBusyTimeoutMs = 500;

constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS progress("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)"
    ") STRICT, WITHOUT ROWID";
constexpr const char* kReadSql = "SELECT value FROM progress WHERE key = ?1";
constexpr const char* kWriteSql =
    "INSERT INTO progress(key, value) VALUES(?1, ?2)"
    " ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kAllSql = "SELECT key, value FROM progress ORDER BY key";

// Every problem is one whole line, written in one call so lines from
// several threads never interleave.
void report(const std::string& message) {
  const std::string line = "huntscope: " + message + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

constexpr const char* kMemoryOnly = "progress is kept in memory only this session";
constexpr const char* kLoadedNotSaved = "loaded the saved progress, new progress will not be saved";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

int primary(int rc) { return rc & 0xff; }

// Runs statements that return nothing we need.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a one-row, one-column query. Returns the SQLite result code.
int query_int(sqlite3* db, const char* sql, int64_t& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt stmt(raw);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(raw);
  if (rc == SQLITE_ROW) {
    out = sqlite3_column_int64(raw, 0);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
}

// What is at the store path, judged without writing a byte to it.
enum class Verdict { kOurs, kEmpty, kForeign, kNewer, kUnreachable };
struct Inspection {
  Verdict verdict;
  std::string detail;
  bool locked = false;  // another program holds the file
};

Inspection inspect(sqlite3* db) {
  int64_t objects = 0;
  int rc = query_int(db, "SELECT count(*) FROM sqlite_schema", objects);
  if (rc != SQLITE_OK) {
    switch (primary(rc)) {
      case SQLITE_NOTADB:
        return {Verdict::kForeign, "not a SQLite database"};
      case SQLITE_CORRUPT:
        return {Verdict::kForeign, "damaged database"};
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        return {Verdict::kUnreachable, "locked by another program; is huntscope already running?", true};
      default:
        return {Verdict::kUnreachable, sqlite3_errmsg(db)};
    }
  }
  int64_t app_id = 0;
  int64_t version = 0;
  if (query_int(db, "PRAGMA application_id", app_id) != SQLITE_OK ||
      query_int(db, "PRAGMA user_version", version) != SQLITE_OK) {
    return {Verdict::kUnreachable, sqlite3_errmsg(db)};
  }
  if (objects == 0 && app_id == 0 && version == 0) return {Verdict::kEmpty, {}};
  if (app_id != kApplicationId) return {Verdict::kForeign, "a database of another program"};
  if (version > kSchemaVersion) return {Verdict::kNewer, {}};
  if (version != kSchemaVersion) return {Verdict::kForeign, "unknown store layout"};

  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
  Stmt check(raw);
  if (rc != SQLITE_OK || sqlite3_step(raw) != SQLITE_ROW ||
      std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)), "ok") != 0) {
    return {Verdict::kForeign, "damaged database"};
  }
  check.reset();

  // The table must be exactly (key TEXT primary key, value INTEGER).
  rc = sqlite3_prepare_v2(db,
                          "SELECT name, type, pk FROM pragma_table_info('progress') ORDER BY cid",
                          -1, &raw, nullptr);
  Stmt columns(raw);
  if (rc != SQLITE_OK) return {Verdict::kForeign, "damaged database"};
  struct Column {
    const char* name;
    const char* type;
    int pk;
  };
  constexpr Column kExpected[] = {{"key", "TEXT", 1}, {"value", "INTEGER", 0}};
  size_t seen = 0;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
    if (seen >= std::size(kExpected) || name == nullptr || type == nullptr ||
        std::strcmp(name, kExpected[seen].name) != 0 ||
        sqlite3_stricmp(type, kExpected[seen].type) != 0 ||
        sqlite3_column_int(raw, 2) != kExpected[seen].pk) {
      return {Verdict::kForeign, "unexpected table layout"};
    }
    ++seen;
  }
  if (rc != SQLITE_DONE || seen != std::size(kExpected)) {
    return {Verdict::kForeign, "unexpected table layout"};
  }
  return {Verdict::kOurs, {}};
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Tells a browser page a write reached the store file; elsewhere the file
// system itself keeps it.
void written_to_file() {
#ifdef __EMSCRIPTEN__
  hs_store_written();
#endif
}

// Renames without ever replacing an existing file. Returns 0 or an errno.
int rename_no_replace(const fs::path& from, const fs::path& to) {
#ifdef __EMSCRIPTEN__
  // A browser page's file system has neither renameat2 nor hard links, and
  // no other process that could take the name in between.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#else
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot rename exclusively; a hard link fails on an
  // existing name just the same.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  if (unlink(from.c_str()) != 0) return errno;
  return 0;
#endif
}

// Moves the store file (and its journal files, which belong with it) to the
// first free "<file>.corrupt-<timestamp>[-N]". Returns the new name, or
// empty with `error` set.
fs::path move_aside(const fs::path& file, std::string& error) {
  const std::string base = file.string() + ".corrupt-" + timestamp();
  for (int n = 1; n <= 1000; ++n) {
    fs::path target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    const int err = rename_no_replace(file, target);
    if (err == EEXIST) continue;
    if (err != 0) {
      error = std::strerror(err);
      return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
      const fs::path side = file.string() + suffix;
      std::error_code ec;
      if (!fs::exists(fs::symlink_status(side, ec))) continue;
      // A stale journal left beside a fresh store would be replayed into it.
      if (const int side_err = rename_no_replace(side, target.string() + suffix); side_err != 0) {
        error = std::string("moved the file but not its ") + suffix +
                " file: " + std::strerror(side_err);
        return {};
      }
    }
    return target;
  }
  error = "too many earlier moved-aside copies";
  return {};
}

// Opens the file read-only, promising SQLite nobody changes it meanwhile
// (so it needs no lock and no shared index). Null when that fails too.
Db open_immutable(const fs::path& file) {
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri.push_back(static_cast<char>(c));
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  uri += "?immutable=1";
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) db.reset();
  return db;
}

// fsync of the folder makes a newly created store file's name durable.
void sync_directory(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  ::close(fd);
}

}  // namespace

struct ProgressStore::Impl {
  fs::path file;
  Db db;
  bool memory = false;
  bool read_error_reported = false;
  bool write_error_reported = false;
  Stmt read_stmt;
  Stmt write_stmt;
  Stmt all_stmt;
  mutable std::mutex mutex;

  bool prepare() {
    sqlite3_stmt* raw = nullptr;
    const unsigned flags = SQLITE_PREPARE_PERSISTENT;
    if (sqlite3_prepare_v3(db.get(), kReadSql, -1, flags, &raw, nullptr) != SQLITE_OK) return false;
    read_stmt.reset(raw);
    if (sqlite3_prepare_v3(db.get(), kWriteSql, -1, flags, &raw, nullptr) != SQLITE_OK)
      return false;
    write_stmt.reset(raw);
    if (sqlite3_prepare_v3(db.get(), kAllSql, -1, flags, &raw, nullptr) != SQLITE_OK) return false;
    all_stmt.reset(raw);
    return true;
  }

  void drop_statements() {
    read_stmt.reset();
    write_stmt.reset();
    all_stmt.reset();
  }

  // Switches to an in-memory store holding whatever of `seed` (a store of
  // our layout, may be null) can still be read. Returns false on failure,
  // with `error` set.
  bool start_memory(sqlite3* seed, std::string& error) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db mem(raw);
    if (rc != SQLITE_OK || exec(raw, kCreateSchema) != SQLITE_OK) {
      error = raw ? sqlite3_errmsg(raw) : "out of memory";
      return false;
    }
    if (seed != nullptr) copy_rows(seed, raw);
    drop_statements();
    db = std::move(mem);
    memory = true;
    if (!prepare()) {
      error = sqlite3_errmsg(db.get());
      return false;
    }
    return true;
  }

  static void copy_rows(sqlite3* from, sqlite3* to) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(from, kAllSql, -1, &raw, nullptr) != SQLITE_OK) return;
    Stmt select(raw);
    if (sqlite3_prepare_v2(to, kWriteSql, -1, &raw, nullptr) != SQLITE_OK) return;
    Stmt insert(raw);
    exec(to, "BEGIN");
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
      sqlite3_bind_value(insert.get(), 1, sqlite3_column_value(select.get(), 0));
      sqlite3_bind_value(insert.get(), 2, sqlite3_column_value(select.get(), 1));
      sqlite3_step(insert.get());
      sqlite3_reset(insert.get());
    }
    exec(to, "COMMIT");
  }

  // Sets up a file that inspection found to be ours or empty.
  bool configure_file(bool create_schema, std::string& error) {
    sqlite3* raw = db.get();
    // One running game owns its store: holding the lock for the whole
    // session spares every read its lock round trips (the per-frame cost),
    // and a second copy of the game is told the store is locked instead of
    // interleaving writes with this one.
    // WAL + synchronous=NORMAL: a commit is in the OS's hands when it
    // returns (survives the process dying) without an fsync per write.
    if (exec(raw, "PRAGMA locking_mode=EXCLUSIVE") != SQLITE_OK ||
        exec(raw, "PRAGMA journal_mode=WAL") != SQLITE_OK ||
        exec(raw, "PRAGMA synchronous=NORMAL") != SQLITE_OK ||
        exec(raw, "BEGIN IMMEDIATE; COMMIT") != SQLITE_OK) {  // takes the lock now
      error = sqlite3_errmsg(raw);
      return false;
    }
    if (create_schema) {
      const std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateSchema +
                              ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                              ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT";
      if (exec(raw, sql.c_str()) != SQLITE_OK) {
        error = sqlite3_errmsg(raw);
        exec(raw, "ROLLBACK");
        return false;
      }
    }
    if (!prepare()) {
      error = sqlite3_errmsg(raw);
      return false;
    }
    return true;
  }

  // Opens the store file. Returns false only if not even memory works.
  bool open_file() {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
      return fall_back("cannot create the folder for " + file.string() + " (" + ec.message() +
                           "); " + kMemoryOnly,
                       nullptr);
    }
    // Two rounds at most: the second one starts fresh after a move aside.
    for (int round = 0; round < 2; ++round) {
      sqlite3* raw = nullptr;
      const int rc = sqlite3_open_v2(
          file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
          nullptr);
      db.reset(raw);
      if (rc != SQLITE_OK) {
        return fall_back("cannot open " + file.string() + " (" +
                             (raw ? sqlite3_errmsg(raw) : "out of memory") + "); " + kMemoryOnly,
                         nullptr);
      }
      sqlite3_busy_timeout(raw, kBusyTimeoutMs);
      Inspection found = inspect(raw);
      const bool read_only = sqlite3_db_readonly(raw, "main") == 1;
      if (read_only && found.verdict == Verdict::kUnreachable) {
        // A read-only WAL store in a read-only folder cannot get its shared
        // index; reading it as an unchanging file still works.
        if (Db snapshot = open_immutable(file)) {
          db = std::move(snapshot);
          raw = db.get();
          found = inspect(raw);
        }
      }
      if (!read_only && found.verdict == Verdict::kUnreachable && !found.locked) {
        // The file can be opened but not read as usual: a write the read
        // needs failed (a full disk cannot take the shared index). The saved
        // progress is still there to read as it stands.
        if (Db snapshot = open_immutable(file); snapshot && inspect(snapshot.get()).verdict == Verdict::kOurs) {
          db.reset();
          return fall_back("cannot write to " + file.string() + " (" + found.detail + "); " + kLoadedNotSaved,
                           snapshot.get());
        }
      }
      switch (found.verdict) {
        case Verdict::kOurs:
        case Verdict::kEmpty: {
          if (read_only && found.verdict == Verdict::kEmpty) {
            return fall_back(file.string() + " is read-only; " + kMemoryOnly, nullptr);
          }
          if (read_only) {
            return fall_back(
                file.string() + " is read-only; loaded the saved progress, new " + kMemoryOnly,
                raw);
          }
          std::string error;
          if (configure_file(found.verdict == Verdict::kEmpty, error)) return true;
          if (found.verdict == Verdict::kOurs)
            return fall_back("cannot write to " + file.string() + " (" + error + "); " + kLoadedNotSaved, raw);
          return fall_back("cannot use " + file.string() + " (" + error + "); " + kMemoryOnly,
                           nullptr);
        }
        case Verdict::kNewer:
          return fall_back(file.string() +
                               " was written by a newer version of huntscope; left it untouched, " +
                               kMemoryOnly,
                           nullptr);
        case Verdict::kUnreachable:
          return fall_back(
              "cannot read " + file.string() + " (" + found.detail + "); " + kMemoryOnly, nullptr);
        case Verdict::kForeign: {
          db.reset();  // closed before the rename
          std::string error;
          const fs::path moved = round == 0 ? move_aside(file, error) : fs::path();
          if (moved.empty()) {
            if (round != 0) error = "a freshly created store is still unreadable";
            return fall_back(file.string() + " is not a valid progress store (" + found.detail +
                                 ") and could not be moved aside (" + error +
                                 "); left it untouched, " + kMemoryOnly,
                             nullptr);
          }
          report(file.string() + " is not a valid progress store (" + found.detail +
                 "); moved it to " + moved.string() + " and started a fresh store");
          break;
        }
      }
    }
    return false;  // not reached: the second round never moves aside
  }

  bool fall_back(const std::string& why, sqlite3* seed) {
    std::string error;
    if (start_memory(seed, error)) {
      report(why);
      return true;
    }
    report(why + "; cannot start an in-memory store either (" + error + ")");
    return false;
  }

  int step_write(std::string_view key, int32_t value) {
    sqlite3_stmt* stmt = write_stmt.get();
    sqlite3_bind_text64(stmt, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
    sqlite3_bind_int(stmt, 2, value);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
  }
};

ProgressStore::ProgressStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ProgressStore::~ProgressStore() {
  // Statements go before the connection; closing the last connection
  // checkpoints the WAL into the main file.
  impl_->drop_statements();
  impl_->db.reset();
}

std::unique_ptr<ProgressStore> ProgressStore::open(const fs::path& file) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  if (!impl->open_file()) return nullptr;
  return std::unique_ptr<ProgressStore>(new ProgressStore(std::move(impl)));
}

int32_t ProgressStore::read_int(std::string_view key) const {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  sqlite3_stmt* stmt = s.read_stmt.get();
  sqlite3_bind_text64(stmt, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
  const int rc = sqlite3_step(stmt);
  int32_t value = 0;
  if (rc == SQLITE_ROW) {
    value = sqlite3_column_int(stmt, 0);
  } else if (rc != SQLITE_DONE && !s.read_error_reported) {
    s.read_error_reported = true;
    report("cannot read " + s.file.string() + " (" + sqlite3_errmsg(s.db.get()) +
           "); unreadable keys read 0");
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return value;
}

void ProgressStore::write_int(std::string_view key, int32_t value) {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  int rc = s.step_write(key, value);
  if (rc == SQLITE_DONE) {
    if (!s.memory) written_to_file();
    return;
  }
  if (!s.memory) {
    // The file stopped taking writes (locked, full, gone read-only): keep
    // the game going on a copy in memory rather than drop progress silently.
    const std::string why = "cannot save to " + s.file.string() + " (" +
                            sqlite3_errmsg(s.db.get()) + "); " + kMemoryOnly + " from now on";
    Db file_db = std::move(s.db);
    s.drop_statements();
    std::string error;
    if (!s.start_memory(file_db.get(), error)) {
      report(why + "; cannot start an in-memory store either (" + error + ")");
      return;
    }
    report(why);
    rc = s.step_write(key, value);
    if (rc == SQLITE_DONE) return;
  }
  if (!s.write_error_reported) {
    s.write_error_reported = true;
    report("cannot keep progress even in memory (" + std::string(sqlite3_errmsg(s.db.get())) + ")");
  }
}

void ProgressStore::flush() {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  if (s.memory) return;
  // A full checkpoint syncs the WAL, copies it into the main file and syncs
  // that; should it stop short, what it synced first still holds the writes.
  const int rc =
      sqlite3_wal_checkpoint_v2(s.db.get(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    report("cannot flush " + s.file.string() + " (" + sqlite3_errmsg(s.db.get()) + ")");
  }
  sync_directory(s.file.parent_path());
}

std::vector<std::pair<std::string, int32_t>> ProgressStore::all() const {
  Impl& s = *impl_;
  std::lock_guard lock(s.mutex);
  std::vector<std::pair<std::string, int32_t>> out;
  sqlite3_stmt* stmt = s.all_stmt.get();
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const int bytes = sqlite3_column_bytes(stmt, 0);
    out.emplace_back(std::string(text ? text : "", static_cast<size_t>(bytes)),
                     sqlite3_column_int(stmt, 1));
  }
  if (rc != SQLITE_DONE && !s.read_error_reported) {
    s.read_error_reported = true;
    report("cannot read " + s.file.string() + " (" + sqlite3_errmsg(s.db.get()) + ")");
  }
  sqlite3_reset(stmt);
  return out;
}

const fs::path& ProgressStore::path() const { return impl_->file; }

bool ProgressStore::persistent() const {
  std::lock_guard lock(impl_->mutex);
  return !impl_->memory;
}

fs::path default_data_dir() {
  // Per the XDG base directory rules a relative XDG_DATA_HOME is invalid;
  // honouring it would move the saves with the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return fs::path(xdg) / "huntscope";
  }
  fs::path home;
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
    home = env;
  } else {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
      home = found->pw_dir;
    }
  }
  return home / ".local" / "share" / "huntscope";
}

}  // namespace hs
