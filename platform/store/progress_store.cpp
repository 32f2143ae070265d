#include "platform/store/progress_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/statvfs.h>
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
// 1: key and value. 2: each row also carries a checksum of its key and
// value, so a damaged row is found rather than read as another key.
constexpr int kSchemaVersion = 2;
// How long opening waits for another program to let go of the file: long
// enough to ride out a short transaction, short enough not to feel stuck.
constexpr int kBusyTimeoutMs = 500;

#define HS_PROGRESS_COLUMNS                                                  \
  "(key TEXT PRIMARY KEY NOT NULL,"                                          \
  " value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)," \
  " checksum INTEGER NOT NULL) STRICT, WITHOUT ROWID"
constexpr const char* kCreateSchema = "CREATE TABLE IF NOT EXISTS progress" HS_PROGRESS_COLUMNS;
// A version 1 store gains its checksums in one transaction.
constexpr const char* kMigrateFrom1 =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE progress_v2" HS_PROGRESS_COLUMNS ";"
    "INSERT INTO progress_v2 SELECT key, value, hs_row_checksum(key, value) FROM progress;"
    "DROP TABLE progress;"
    "ALTER TABLE progress_v2 RENAME TO progress;"
    "PRAGMA user_version=2;"
    "COMMIT";
#undef HS_PROGRESS_COLUMNS
// Rows whose checksum does not match are moved here, bytes as found.
constexpr const char* kCreateSetAside =
    "CREATE TABLE IF NOT EXISTS set_aside(key BLOB, value INTEGER, checksum INTEGER, found TEXT)";
constexpr const char* kReadSql = "SELECT value FROM progress WHERE key = ?1";
constexpr const char* kWriteSql =
    "INSERT INTO progress(key, value, checksum) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET value = excluded.value, checksum = excluded.checksum";
constexpr const char* kAllSql = "SELECT key, value FROM progress ORDER BY key";
// The size of the file kept beside the store as room for it on a full
// disk: many times what a session's writes take.
constexpr size_t kRoomBytes = 64 * 1024;
// Smaller than the header of any database: nothing a store could be.
constexpr uintmax_t kSmallestStore = 100;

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

// CRC-32 of the key's bytes, then the value's four bytes, low byte first:
// any single flipped bit changes it.
uint32_t row_checksum(std::string_view key, int32_t value) {
  uint32_t crc = 0xffffffffu;
  auto add = [&crc](unsigned char byte) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  };
  for (const char c : key) add(static_cast<unsigned char>(c));
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) add(static_cast<unsigned char>(bits >> shift));
  return ~crc;
}

std::string_view column_text(sqlite3_stmt* stmt, int column) {
  const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, column));
  return {text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
}

void sql_row_checksum(sqlite3_context* ctx, int, sqlite3_value** args) {
  const auto* text = static_cast<const char*>(sqlite3_value_blob(args[0]));
  const std::string_view key(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(args[0])));
  sqlite3_result_int64(ctx, row_checksum(key, sqlite3_value_int(args[1])));
}

void add_functions(sqlite3* db) {
  sqlite3_create_function_v2(db, "hs_row_checksum", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             sql_row_checksum, nullptr, nullptr, nullptr);
}

// A key as a line of text can show it: quoted, odd bytes as \xNN.
std::string printable_key(std::string_view key) {
  std::string out = "\"";
  for (const unsigned char c : key) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out + "\"";
}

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
  int version = 0;      // of a store of ours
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
  if (version < 1) return {Verdict::kForeign, "unknown store layout"};

  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
  Stmt check(raw);
  if (rc != SQLITE_OK || sqlite3_step(raw) != SQLITE_ROW ||
      std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)), "ok") != 0) {
    return {Verdict::kForeign, "damaged database"};
  }
  check.reset();

  // The table must be exactly (key TEXT primary key, value INTEGER), and
  // from version 2 on a checksum INTEGER after them.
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
  constexpr Column kExpected[] = {{"key", "TEXT", 1}, {"value", "INTEGER", 0}, {"checksum", "INTEGER", 0}};
  const size_t expected = version == 1 ? 2 : 3;
  size_t seen = 0;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
    if (seen >= expected || name == nullptr || type == nullptr ||
        std::strcmp(name, kExpected[seen].name) != 0 ||
        sqlite3_stricmp(type, kExpected[seen].type) != 0 ||
        sqlite3_column_int(raw, 2) != kExpected[seen].pk) {
      return {Verdict::kForeign, "unexpected table layout"};
    }
    ++seen;
  }
  if (rc != SQLITE_DONE || seen != expected) {
    return {Verdict::kForeign, "unexpected table layout"};
  }
  Inspection ours{Verdict::kOurs, {}};
  ours.version = static_cast<int>(version);
  return ours;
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

struct Row {
  std::string key;
  int32_t value = 0;
  int64_t checksum = 0;
};

// The rows of a store of ours, split into sound ones and those whose
// checksum does not match (a version 1 store has none to check).
struct Rows {
  std::vector<Row> sound;
  std::vector<Row> damaged;
};

Rows read_rows(sqlite3* db, int version) {
  Rows rows;
  const char* sql = version >= 2 ? "SELECT key, value, checksum FROM progress" : "SELECT key, value, 0 FROM progress";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return rows;
  Stmt select(raw);
  while (sqlite3_step(raw) == SQLITE_ROW) {
    Row row{std::string(column_text(raw, 0)), sqlite3_column_int(raw, 1), sqlite3_column_int64(raw, 2)};
    const bool sound = version < 2 || row.checksum == row_checksum(row.key, row.value);
    (sound ? rows.sound : rows.damaged).push_back(std::move(row));
  }
  return rows;
}

std::string damaged_rows_line(const fs::path& file, const std::vector<Row>& damaged, const std::string& what_then) {
  std::string keys;
  for (size_t i = 0; i < damaged.size() && i < 5; ++i) keys += (i ? ", " : "") + printable_key(damaged[i].key);
  if (damaged.size() > 5) keys += ", ...";
  return file.string() + ": " + std::to_string(damaged.size()) +
         (damaged.size() == 1 ? " saved entry is damaged (" : " saved entries are damaged (") + keys + "); " +
         what_then;
}

}  // namespace

struct ProgressStore::Impl {
  fs::path file;
  Db db;
  bool memory = false;
  NotSaving not_saving = NotSaving::kNo;
  bool read_error_reported = false;
  bool write_error_reported = false;
  Stmt read_stmt;
  Stmt write_stmt;
  Stmt all_stmt;
  mutable std::mutex mutex;

  fs::path room_file() const { return file.string() + ".room"; }

  // Keeps a file of kRoomBytes beside the store while there is space for
  // it, so that a disk filled by something else still takes the store's
  // next writes.
  void keep_room() const {
    const fs::path room = room_file();
    std::error_code ec;
    if (fs::file_size(room, ec) == kRoomBytes && !ec) return;
    const int fd = ::open(room.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool made = posix_fallocate(fd, 0, static_cast<off_t>(kRoomBytes)) == 0;
    ::close(fd);
    if (!made) fs::remove(room, ec);
  }

  // Gives the store's room back to the disk. True if there was any.
  bool release_room() const {
    std::error_code ec;
    return fs::remove(room_file(), ec);
  }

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
  // our layout at `seed_version`, may be null) can still be read. Returns
  // false on failure, with `error` set.
  bool start_memory(sqlite3* seed, int seed_version, std::string& error) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db mem(raw);
    if (rc != SQLITE_OK || exec(raw, kCreateSchema) != SQLITE_OK) {
      error = raw ? sqlite3_errmsg(raw) : "out of memory";
      return false;
    }
    std::vector<Row> damaged;
    if (seed != nullptr) {
      Rows rows = read_rows(seed, seed_version);
      copy_rows(rows.sound, raw);
      damaged = std::move(rows.damaged);
    }
    drop_statements();
    db = std::move(mem);
    memory = true;
    if (!prepare()) {
      error = sqlite3_errmsg(db.get());
      return false;
    }
    if (!damaged.empty()) report(damaged_rows_line(file, damaged, "left them out, they read 0"));
    return true;
  }

  static void copy_rows(const std::vector<Row>& rows, sqlite3* to) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(to, kWriteSql, -1, &raw, nullptr) != SQLITE_OK) return;
    Stmt insert(raw);
    exec(to, "BEGIN");
    for (const Row& row : rows) {
      sqlite3_bind_text64(raw, 1, row.key.data(), row.key.size(), SQLITE_STATIC, SQLITE_UTF8);
      sqlite3_bind_int(raw, 2, row.value);
      sqlite3_bind_int64(raw, 3, row_checksum(row.key, row.value));
      sqlite3_step(raw);
      sqlite3_reset(raw);
    }
    exec(to, "COMMIT");
  }

  // Moves rows whose checksum fails out of the table, into set_aside, so a
  // damaged key is neither read as another key nor lost.
  bool set_aside_damaged(std::string& error) {
    sqlite3* raw = db.get();
    const std::vector<Row> damaged = read_rows(raw, kSchemaVersion).damaged;
    if (damaged.empty()) return true;
    if (exec(raw, "BEGIN IMMEDIATE") != SQLITE_OK || exec(raw, kCreateSetAside) != SQLITE_OK) {
      error = sqlite3_errmsg(raw);
      exec(raw, "ROLLBACK");
      return false;
    }
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO set_aside VALUES(?1, ?2, ?3, datetime('now'))", -1, &s, nullptr);
    Stmt insert(s);
    sqlite3_prepare_v2(raw, "DELETE FROM progress WHERE key = ?1", -1, &s, nullptr);
    Stmt remove(s);
    bool ok = insert && remove;
    for (const Row& row : damaged) {
      if (!ok) break;
      sqlite3_bind_blob64(insert.get(), 1, row.key.data(), row.key.size(), SQLITE_STATIC);
      sqlite3_bind_int(insert.get(), 2, row.value);
      sqlite3_bind_int64(insert.get(), 3, row.checksum);
      sqlite3_bind_text64(remove.get(), 1, row.key.data(), row.key.size(), SQLITE_STATIC, SQLITE_UTF8);
      ok = sqlite3_step(insert.get()) == SQLITE_DONE && sqlite3_step(remove.get()) == SQLITE_DONE;
      sqlite3_reset(insert.get());
      sqlite3_reset(remove.get());
    }
    if (!ok || exec(raw, "COMMIT") != SQLITE_OK) {
      error = sqlite3_errmsg(raw);
      insert.reset();
      remove.reset();
      exec(raw, "ROLLBACK");
      return false;
    }
    report(damaged_rows_line(file, damaged, "set them aside in the file's set_aside table, they read 0"));
    return true;
  }

  // Sets up a file that inspection found to be ours (at `version`) or
  // empty (version 0).
  bool configure_file(int version, std::string& error) {
    sqlite3* raw = db.get();
    // One running game owns its store: holding the lock for the whole
    // session spares every read its lock round trips (the per-frame cost),
    // and a second copy of the game is told the store is locked instead of
    // interleaving writes with this one.
    // WAL + synchronous=NORMAL: a commit is in the OS's hands when it
    // returns (survives the process dying) without an fsync per write.
    // The journal is folded into the file every 16 pages and kept to 64 KiB
    // after that: the game writes little, and a small disk has no room for
    // the default's 4 MiB.
    if (exec(raw, "PRAGMA locking_mode=EXCLUSIVE") != SQLITE_OK ||
        exec(raw, "PRAGMA journal_mode=WAL") != SQLITE_OK ||
        exec(raw, "PRAGMA synchronous=NORMAL") != SQLITE_OK ||
        exec(raw, "PRAGMA wal_autocheckpoint=16") != SQLITE_OK ||
        exec(raw, "PRAGMA journal_size_limit=65536") != SQLITE_OK ||
        exec(raw, "BEGIN IMMEDIATE; COMMIT") != SQLITE_OK) {  // takes the lock now
      error = sqlite3_errmsg(raw);
      return false;
    }
    if (version == 0) {
      const std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateSchema +
                              ";PRAGMA application_id=" + std::to_string(kApplicationId) +
                              ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT";
      if (exec(raw, sql.c_str()) != SQLITE_OK) {
        error = sqlite3_errmsg(raw);
        exec(raw, "ROLLBACK");
        return false;
      }
    } else if (version == 1 && exec(raw, kMigrateFrom1) != SQLITE_OK) {
      error = sqlite3_errmsg(raw);
      exec(raw, "ROLLBACK");
      return false;
    }
    if (!set_aside_damaged(error)) return false;
    if (!prepare()) {
      error = sqlite3_errmsg(raw);
      return false;
    }
    return true;
  }

  // Moves the file aside as damaged, in one line. False (with the line
  // said) when it cannot be moved.
  bool move_damaged_aside(const std::string& detail, bool first_round, std::string& why_not) {
    db.reset();  // closed before the rename
    std::string error;
    const fs::path moved = first_round ? move_aside(file, error) : fs::path();
    if (moved.empty()) {
      if (!first_round) error = "a freshly created store is still unreadable";
      why_not = file.string() + " is not a valid progress store (" + detail + ") and could not be moved aside (" +
                error + "); left it untouched, " + kMemoryOnly;
      return false;
    }
    report(file.string() + " is not a valid progress store (" + detail + "); moved it to " + moved.string() +
           " and started a fresh store");
    return true;
  }

  // Opens the store file. Returns false only if not even memory works.
  bool open_file() {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
      return fall_back("cannot create the folder for " + file.string() + " (" + ec.message() + "); " + kMemoryOnly,
                       nullptr, 0, reason_of(ec.value()));
    }
    // Two rounds at most: the second one starts fresh after a move aside.
    for (int round = 0; round < 2; ++round) {
      // A store cut short to a byte or two (or never written past its
      // creation) would otherwise be taken for a new, empty one. With a
      // journal beside it, the journal may still hold its rows.
      if (const uintmax_t size = fs::file_size(file, ec);
          !ec && size < kSmallestStore && !fs::exists(fs::symlink_status(file.string() + "-wal", ec))) {
        std::string why_not;
        if (move_damaged_aside(std::to_string(size) + (size == 1 ? " byte" : " bytes"), round == 0, why_not)) continue;
        return fall_back(why_not, nullptr, 0, NotSaving::kOther);
      }
      sqlite3* raw = nullptr;
      const int rc = sqlite3_open_v2(
          file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
          nullptr);
      db.reset(raw);
      if (rc != SQLITE_OK) {
        const int os_error = raw ? sqlite3_system_errno(raw) : 0;
        return fall_back("cannot open " + file.string() + " (" +
                             (raw ? sqlite3_errmsg(raw) : "out of memory") + "); " + kMemoryOnly,
                         nullptr, 0, reason_of(folder_error() != 0 ? folder_error() : os_error));
      }
      add_functions(raw);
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
        // needs failed (a full disk cannot take the shared index). The
        // store's room goes to that first; failing that, the saved progress
        // is still there to read as it stands.
        if (round == 0 && release_room()) {
          db.reset();
          --round;
          continue;
        }
        Db snapshot = open_immutable(file);
        const Inspection seen = snapshot ? inspect(snapshot.get()) : Inspection{Verdict::kUnreachable, {}};
        if (seen.verdict == Verdict::kOurs) {
          db.reset();
          return fall_back("cannot write to " + file.string() + " (" + found.detail + "); " + kLoadedNotSaved,
                           snapshot.get(), seen.version, NotSaving::kDiskFull);
        }
      }
      switch (found.verdict) {
        case Verdict::kOurs:
        case Verdict::kEmpty: {
          if (read_only && found.verdict == Verdict::kEmpty) {
            return fall_back(file.string() + " is read-only; " + kMemoryOnly, nullptr, 0, NotSaving::kReadOnly);
          }
          if (read_only) {
            return fall_back(file.string() + " is read-only; loaded the saved progress, new " + kMemoryOnly, raw,
                             found.version, NotSaving::kReadOnly);
          }
          std::string error;
          if (configure_file(found.version, error)) {
            keep_room();
            return true;
          }
          const NotSaving reason = reason_after(raw);
          if (found.verdict == Verdict::kOurs)
            return fall_back("cannot write to " + file.string() + " (" + error + "); " + kLoadedNotSaved, raw,
                             found.version, reason);
          // The empty file is the one just created: it would only be taken
          // for damage at the next launch.
          db.reset();
          if (fs::file_size(file, ec) == 0 && !ec) fs::remove(file, ec);
          return fall_back("cannot use " + file.string() + " (" + error + "); " + kMemoryOnly, nullptr, 0, reason);
        }
        case Verdict::kNewer:
          return fall_back(file.string() + " was written by a newer version of huntscope; left it untouched, " +
                               kMemoryOnly,
                           nullptr, 0, NotSaving::kNewerVersion);
        case Verdict::kUnreachable:
          return fall_back("cannot read " + file.string() + " (" + found.detail + "); " + kMemoryOnly, nullptr, 0,
                           found.locked ? NotSaving::kInUse : NotSaving::kOther);
        case Verdict::kForeign: {
          std::string why_not;
          if (!move_damaged_aside(found.detail, round == 0, why_not))
            return fall_back(why_not, nullptr, 0, NotSaving::kOther);
          break;
        }
      }
    }
    return false;  // not reached: the second round never moves aside
  }

  // Why the store's folder takes no new file, as an errno; 0 if it does.
  int folder_error() const {
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (access(dir.c_str(), W_OK) != 0) return errno;
    struct statvfs disk {};
    if (statvfs(dir.c_str(), &disk) == 0 && disk.f_bavail == 0) return ENOSPC;
    return 0;
  }

  // Why the last call on `raw` failed, in the player's terms.
  NotSaving reason_after(sqlite3* raw) const {
    if (primary(sqlite3_extended_errcode(raw)) == SQLITE_FULL) return NotSaving::kDiskFull;
    const int folder = folder_error();
    return reason_of(folder != 0 ? folder : sqlite3_system_errno(raw));
  }

  static NotSaving reason_of(int os_error) {
    switch (os_error) {
      case EROFS:
      case EACCES:
      case EPERM:
        return NotSaving::kReadOnly;
      case ENOSPC:
      case EDQUOT:
      case EFBIG:
        return NotSaving::kDiskFull;
      default:
        return NotSaving::kOther;
    }
  }

  bool fall_back(const std::string& why, sqlite3* seed, int seed_version, NotSaving reason) {
    std::string error;
    not_saving = reason;
    if (start_memory(seed, seed_version, error)) {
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
    sqlite3_bind_int64(stmt, 3, row_checksum(key, value));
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
  if (!s.memory && primary(rc) == SQLITE_FULL && s.release_room()) {
    // The disk filled up: the room kept beside the store takes this write
    // and the next ones.
    rc = s.step_write(key, value);
    if (rc == SQLITE_DONE) {
      report("the disk holding " + s.file.string() +
             " is full; progress is still saved, in the room kept for it, until space is freed");
      written_to_file();
      return;
    }
  }
  if (!s.memory) {
    // The file stopped taking writes (locked, full, gone read-only): keep
    // the game going on a copy in memory rather than drop progress silently.
    const std::string why = "cannot save to " + s.file.string() + " (" +
                            sqlite3_errmsg(s.db.get()) + "); " + kMemoryOnly + " from now on";
    const NotSaving reason = primary(rc) == SQLITE_FULL ? NotSaving::kDiskFull
                                                         : Impl::reason_of(sqlite3_system_errno(s.db.get()));
    Db file_db = std::move(s.db);
    s.drop_statements();
    std::string error;
    s.not_saving = reason;
    if (!s.start_memory(file_db.get(), kSchemaVersion, error)) {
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

NotSaving ProgressStore::not_saving() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->memory && impl_->not_saving == NotSaving::kNo ? NotSaving::kOther : impl_->not_saving;
}

namespace {

// A base folder of the XDG rules: the variable when it holds an absolute
// path (a relative one is invalid, and would move with the working
// directory), else the fallback under the home folder (from the user
// database when HOME is unset or empty).
fs::path user_folder(const char* variable, const fs::path& under_home) {
  if (const char* xdg = std::getenv(variable); xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "huntscope";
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
  return home / under_home / "huntscope";
}

}  // namespace

fs::path default_data_dir() { return user_folder("XDG_DATA_HOME", fs::path(".local") / "share"); }

fs::path default_cache_dir() { return user_folder("XDG_CACHE_HOME", ".cache"); }

}  // namespace hs
