// Progress store: durability across a killed process, recovery from files
// that are not stores, memory fallback when the file is unusable, exact key
// and value round trips, and the default data folder.
#include "platform/store/progress_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "tests/support/small_disk.h"

namespace hs {
namespace {
namespace fs = std::filesystem;

std::string read_bytes(const fs::path& file) {
  // A file that cannot be opened gives an empty string, the same as an empty file. Binary mode
  // keeps the bytes exact, which the before-and-after comparisons rely on.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Lists the stores that were renamed out of the way. SQLite's side files carry the same prefix and
// are left out, so one moved store counts once. The result is sorted because directory iteration
// has no set order.
std::vector<fs::path> moved_aside(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(std::string(kStoreFileName) + ".corrupt-") && !name.ends_with("-wal") &&
        !name.ends_with("-shm")) {
      found.push_back(entry.path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

size_t line_count(const std::string& text) {
  // Counts line ends, so a message without a final newline is not counted. A result of 1 therefore
  // means one complete line.
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Redirects fd 2 into a file for the lifetime of a block of code.
std::string capture_stderr(const std::function<void()>& body) {
  // Text already buffered must go to the real stderr before the switch, or it would be taken for
  // the body's output. The flush after the body does the reverse and puts its output into the sink
  // before fd 2 is restored.
  std::fflush(stderr);
  FILE* sink = std::tmpfile();
  const int saved = dup(2);
  dup2(fileno(sink), 2);
  body();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  // After dup2 the sink and fd 2 share one file offset, which the body's output has moved to the
  // end, so reading has to go back to the start.
  std::rewind(sink);
  std::string text;
  for (int c; (c = std::fgetc(sink)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(sink);
  return text;
}

// A raw SQLite connection, for playing another program that holds the file.
struct RawDb {
  // sqlite3_open creates the file when it does not exist, so this also serves to build databases
  // from nothing.
  explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK); }
  ~RawDb() { sqlite3_close(db); }
  void exec(const std::string& sql) {
    char* error = nullptr;
    // A failed ASSERT here leaves only exec(); the calling test carries on, marked as failed.
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
  }
  sqlite3* db = nullptr;
};

class ProgressStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hs-store-XXXXXX").string();
    // mkdtemp replaces the X letters in place, so the pattern holds the real folder name
    // afterwards. A new folder for each test keeps the stores of different tests apart.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / kStoreFileName;
  }
  void TearDown() override {
    // Gives the owner full rights on the folder again, so that remove_all can delete its contents
    // whatever mode a test left behind.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  // Opens the store and returns what it said on stderr.
  std::string open_store(std::unique_ptr<ProgressStore>& store) {
    // The new store is opened before the assignment destroys the old one. A caller that still
    // holds a store on this file must reset it first, or the new one finds the file locked and
    // falls back to memory.
    return capture_stderr([&] { store = ProgressStore::open(file_); });
  }

  // A store that fell back to memory still answers reads and writes.
  static void expect_works_in_memory(ProgressStore& store) {
    EXPECT_FALSE(store.persistent());
    // A key that was not written reads as 0, so the value must be something else to show that the
    // write was kept.
    store.write_int("memory-key", 31);
    EXPECT_EQ(store.read_int("memory-key"), 31);
  }

  fs::path dir_;
  fs::path file_;
};
// The suite carries the folder's name so `ctest -R store` selects it.
using store = ProgressStoreTest;

// Child: open the store, write keys one by one and report each acknowledged
// write through the pipe, then idle until killed. Parent: kill the child
// with SIGKILL as soon as `kill_after` acks arrived, then check that every
// acked write is in the file.
void write_until_killed(const fs::path& file, int writes, int kill_after,
                        const std::string& key_prefix) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // Empties the stdio buffers before the fork; otherwise the child would hold a copy of the
  // pending output and could print it a second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_fds[0]);
    auto store = ProgressStore::open(file);
    if (!store) _exit(2);
    for (int32_t i = 0; i < writes; ++i) {
      // The ack goes out only after write_int has returned, so each number in the pipe stands for
      // a write the store has accepted. The values i * 7 - 3 run -3, 4, 11 and so on; none is 0,
      // so a lost key, which reads as 0, cannot pass for a saved one.
      store->write_int(key_prefix + std::to_string(i), i * 7 - 3);
      if (write(pipe_fds[1], &i, sizeof i) != sizeof i) _exit(3);
    }
    // The child must not leave this block by itself: destroying the store would close it in good
    // order, and the test is about a store that was not closed.
    for (;;) pause();
  }
  // The parent has to drop its own copy of the write end. While that stayed open, the draining
  // loop after the kill would wait forever and not see the end of the pipe.
  close(pipe_fds[1]);
  int32_t last_ack = -1;
  for (int acks = 0; acks < kill_after; ++acks) {
    int32_t ack = -1;
    if (read(pipe_fds[0], &ack, sizeof ack) != sizeof ack) break;
    last_ack = ack;
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "child ended on its own: " << status;
  // Acks that were in flight when the kill landed count too.
  for (int32_t ack; read(pipe_fds[0], &ack, sizeof ack) == sizeof ack;) last_ack = ack;
  close(pipe_fds[0]);
  // Acks count from 0, so 300 of them mean that the last one is at least 299. Falling short means
  // the child stopped early.
  ASSERT_GE(last_ack, kill_after - 1);

  auto reopened = ProgressStore::open(file);
  ASSERT_TRUE(reopened);
  for (int32_t i = 0; i <= last_ack; ++i) {
    ASSERT_EQ(reopened->read_int(key_prefix + std::to_string(i)), i * 7 - 3)
        << "acked write " << i << " lost";
  }
}

TEST_F(store, AcknowledgedWriteSurvivesSigkill) {
  {
    auto store = ProgressStore::open(file_);
    ASSERT_TRUE(store);
    store->write_int("single0", 1000);  // overwritten by the child below
  }
  // The prefix and index 0 form the key "single0". The child writes -3 over the 1000 saved above,
  // so reading 1000 afterwards would mean that the acknowledged write was lost. The store above is
  // closed by now, which leaves the file free for the child.
  write_until_killed(file_, 1, 1, "single");
}

TEST_F(store, StreamOfWritesKilledMidwaySurvivesUpToLastAck) {
  // The child is meant to be mid-stream when it dies (50000 writes take far
  // longer than reading 300 acks); the check holds either way.
  write_until_killed(file_, 50000, 300, "stream");
}

TEST_F(store, FlushPutsWritesIntoTheMainFile) {
  auto store = ProgressStore::open(file_);
  ASSERT_TRUE(store);
  store->write_int("flushed", 77);
  // The store stays open while its file is copied. Closing the last SQLite connection also moves
  // the log into the main file, which would hide a flush that does nothing.
  store->flush();
  // The main file alone, without its write-ahead log, must hold the value.
  const fs::path copy_dir = dir_ / "copy";
  fs::create_directory(copy_dir);
  fs::copy_file(file_, copy_dir / kStoreFileName);
  auto copy = ProgressStore::open(copy_dir / kStoreFileName);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->read_int("flushed"), 77);
}

TEST_F(store, KeysAndValuesRoundTripExactly) {
  // The keys cover SQL text, letter case, the empty key, a zero byte and text outside ASCII, and
  // the values include both ends of the 32-bit range. The key with the zero byte needs its length
  // given, since a plain literal would end at "nul".
  const std::map<std::string, int32_t> entries = {
      {"a'; DROP TABLE progress; --", 1},
      {"a'; DROP TABLE x; --", 2},
      {"Score", -2147483648},
      {"score", 2147483647},
      {"", -1},
      {std::string("nul\0byte", 8), 8},
      {"quote\"back\\slash%s?", 9},
      {"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", -77},
  };
  {
    auto store = ProgressStore::open(file_);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->read_int("never-written"), 0);
    // Overwritten with 2147483647 by the loop below, so the later reads also show that a second
    // write replaces the first.
    store->write_int("score", 5);
    for (const auto& [key, value] : entries) store->write_int(key, value);
    // A key is compared as plain bytes. Read as SQL, this one would match every row; the next two
    // would match if case were ignored or if a key ended at its zero byte.
    EXPECT_EQ(store->read_int("x' OR '1'='1"), 0);
    EXPECT_EQ(store->read_int("SCORE"), 0);
    EXPECT_EQ(store->read_int(std::string("nul", 3)), 0);
  }
  auto store = ProgressStore::open(file_);
  ASSERT_TRUE(store);
  for (const auto& [key, value] : entries) EXPECT_EQ(store->read_int(key), value) << key;
  // std::map's order is bytewise, the order all() promises.
  const std::vector<std::pair<std::string, int32_t>> expected(entries.begin(), entries.end());
  EXPECT_EQ(store->all(), expected);
}

struct GarbageCase {
  const char* name;
  // Builds the bad content and returns its bytes. Databases are made in the scratch folder, so
  // their side files do not end up next to the store under test.
  std::function<std::string(const fs::path& scratch)> make;
};

std::string random_bytes(const fs::path&) {
  // With a fixed seed the bytes are the same on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  std::string bytes(8192, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

std::string text_file(const fs::path&) { return "best score: 9000\nlast map: ridge\n"; }

std::string store_with_many_keys(const fs::path& scratch) {
  const fs::path file = scratch / "full.db";
  auto store = ProgressStore::open(file);
  for (int i = 0; i < 2000; ++i) store->write_int("key" + std::to_string(i), i);
  // Closing the store brings the logged writes into the main file, the only file read here.
  store.reset();
  return read_bytes(file);
}

std::string truncated_store(const fs::path& scratch) {
  const std::string whole = store_with_many_keys(scratch);
  // The first half still begins with a valid SQLite header, so the damage does not show in the
  // opening bytes alone.
  return whole.substr(0, whole.size() / 2);
}

std::string foreign_database(const fs::path& scratch) {
  const fs::path file = scratch / "foreign.db";
  {
    // A sound SQLite file that holds someone else's table, so being readable is not enough to
    // count as a store. The inner block closes the connection before the bytes are read.
    RawDb db(file);
    db.exec(
        "CREATE TABLE inventory(item TEXT, count INTEGER);"
        "INSERT INTO inventory VALUES('rifle', 1)");
  }
  return read_bytes(file);
}

std::string store_with_altered_table(const fs::path& scratch) {
  const fs::path file = scratch / "altered.db";
  // The temporary store is destroyed at the end of this statement, which releases the file for the
  // raw connection below.
  ProgressStore::open(file)->write_int("kept", 1);
  {
    RawDb db(file);
    // Leaving write-ahead mode puts the altered table straight into the main file. The result is a
    // working store in every respect but its extra column.
    db.exec("PRAGMA journal_mode=DELETE; ALTER TABLE progress ADD COLUMN note TEXT");
  }
  return read_bytes(file);
}

TEST_F(store, FileThatIsNotAStoreIsMovedAsideAndAFreshStoreStarts) {
  const GarbageCase cases[] = {
      {"empty file", [](const fs::path&) { return std::string(); }},
      {"one byte", [](const fs::path&) { return std::string("\x53"); }},
      {"random bytes", random_bytes},
      {"text file", text_file},
      {"truncated store", truncated_store},
      {"another program's database", foreign_database},
      {"store with an altered table", store_with_altered_table},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, so the moved-aside files counted below belong to this
    // case alone.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scratch");
    const std::string original = c.make(dir_ / "scratch");
    write_bytes(file_, original);

    std::unique_ptr<ProgressStore> store;
    const std::string said = open_store(store);
    ASSERT_TRUE(store);
    // The user gets one line that names both the store and the place its old content went to.
    EXPECT_EQ(line_count(said), 1u) << said;
    EXPECT_NE(said.find(file_.string()), std::string::npos) << said;
    const auto aside = moved_aside(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(said.find(aside[0].string()), std::string::npos) << said;
    EXPECT_EQ(read_bytes(aside[0]), original);

    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->all().empty());
    store->write_int("fresh", 12);
    store.reset();
    EXPECT_EQ(open_store(store), "");  // the fresh store reopens silently
    ASSERT_TRUE(store);
    EXPECT_EQ(store->read_int("fresh"), 12);
    store.reset();

    // A second bad file, most likely within the same second, must not
    // replace the first moved-aside copy.
    write_bytes(file_, "second garbage");
    EXPECT_EQ(line_count(open_store(store)), 1u);
    ASSERT_TRUE(store);
    const auto both = moved_aside(dir_);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(read_bytes(aside[0]), original);
    // The names' sort order need not follow the order of the moves, so the second copy is found as
    // the one that is not the first.
    const fs::path second = both[0] == aside[0] ? both[1] : both[0];
    EXPECT_EQ(read_bytes(second), "second garbage");
  }
}

std::string flip_bit(std::string bytes, const std::string& text, size_t at, unsigned char bit) {
  const size_t found = bytes.find(text);
  EXPECT_NE(found, std::string::npos) << text;
  EXPECT_EQ(bytes.find(text, found + 1), std::string::npos) << text << " is in the file once";
  // XOR with a single-bit mask flips that bit, at an offset counted from the start of the text.
  // The text must occur once, or the flip might hit some other copy and leave the live row whole.
  if (found != std::string::npos) bytes[found + at] = static_cast<char>(bytes[found + at] ^ bit);
  return bytes;
}

TEST_F(store, AFlippedBitInAKeyIsReportedAndTheRowSetAside) {
  {
    auto store = ProgressStore::open(file_);
    store->write_int("Coins", 500);
    store->write_int("Unlocked", 3);
  }
  // "Coins" becomes "Cohns" on the disk.
  write_bytes(file_, flip_bit(read_bytes(file_), "Coins", 2, 0x01));

  std::unique_ptr<ProgressStore> store;
  const std::string said = open_store(store);
  ASSERT_TRUE(store);
  EXPECT_EQ(line_count(said), 1u) << said;
  EXPECT_NE(said.find("1 saved entry is damaged (\"Cohns\")"), std::string::npos) << said;
  EXPECT_TRUE(store->persistent());
  // The damaged row counts neither as its old key nor as "Cohns", so this key reads as one that
  // was not written.
  EXPECT_EQ(store->read_int("Coins"), 0);
  using Keys = std::vector<std::pair<std::string, int32_t>>;
  EXPECT_EQ(store->all(), (Keys{{"Unlocked", 3}})) << "the damaged row is not read as another key";
  store->write_int("Coins", 20);
  store.reset();

  EXPECT_EQ(open_store(store), "") << "once set aside it is not reported again";
  EXPECT_EQ(store->all(), (Keys{{"Coins", 20}, {"Unlocked", 3}}));
  store.reset();
  // The store was reset first, as it holds the file locked while it is open.
  RawDb db(file_);
  sqlite3_stmt* raw = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db.db, "SELECT key, value FROM set_aside", -1, &raw, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(raw), SQLITE_ROW) << "the damaged row's bytes are kept";
  // A blob has no terminating zero, so the length of 5 is given. Together with the value 500 it
  // shows that the damaged row was kept as it was found, not repaired.
  EXPECT_EQ(std::string(static_cast<const char*>(sqlite3_column_blob(raw, 0)), 5), "Cohns");
  EXPECT_EQ(sqlite3_column_int(raw, 1), 500);
  EXPECT_EQ(sqlite3_step(raw), SQLITE_DONE);
  sqlite3_finalize(raw);
}

TEST_F(store, AStoreOfTheFirstLayoutKeepsItsProgressAndGainsChecksums) {
  {
    RawDb db(file_);
    // The old layout, made by hand: a table of keys and values without checksums, marked as
    // version 1. Opening it must upgrade it in place and without a message.
    db.exec(
        "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL,"
        " value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)) STRICT, WITHOUT ROWID;"
        "PRAGMA application_id=1213419603; PRAGMA user_version=1;"
        "INSERT INTO progress VALUES('Coins', 350), ('Gun2', 1)");
  }
  std::unique_ptr<ProgressStore> store;
  EXPECT_EQ(open_store(store), "");
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->read_int("Coins"), 350);
  EXPECT_EQ(store->read_int("Gun2"), 1);
  store.reset();
  // Now a flipped bit in one of the old keys is caught too.
  write_bytes(file_, flip_bit(read_bytes(file_), "Gun2", 0, 0x20));
  EXPECT_NE(open_store(store).find("\"gun2\""), std::string::npos);
  EXPECT_EQ(store->read_int("Coins"), 350);
  EXPECT_EQ(store->read_int("gun2"), 0);
}

TEST_F(store, ASmallDiskFilledByOthersStillTakesTheStoresWrites) {
  std::string why;
  auto disk = test::SmallDisk::make(256 * 1024, why);
  if (!disk) GTEST_SKIP() << why;
  const fs::path file = disk->path() / kStoreFileName;
  {
    // The store opens while there is still space, and only then is the disk filled, so what it
    // writes afterwards must fit in room it already has.
    auto store = ProgressStore::open(file);
    store->write_int("Coins", 100);
    disk->fill();
    std::string said = capture_stderr([&] {
      for (int i = 0; i < 40; ++i) store->write_int("Key" + std::to_string(i), i);
    });
    EXPECT_TRUE(store->persistent()) << said;
    // Forty writes on a full disk give one message, not one for each write.
    EXPECT_EQ(line_count(said), 1u) << said;
    EXPECT_NE(said.find("is full; progress is still saved"), std::string::npos) << said;
  }
  // Declared after the disk and so destroyed before it, which closes the store while its file
  // system is still there.
  auto store = ProgressStore::open(file);
  EXPECT_EQ(store->read_int("Coins"), 100);
  EXPECT_EQ(store->read_int("Key39"), 39) << "every write reached the disk";
}

TEST_F(store, ALaunchOnADiskFilledSinceUsesTheRoomKeptForTheStore) {
  std::string why;
  auto disk = test::SmallDisk::make(256 * 1024, why);
  if (!disk) GTEST_SKIP() << why;
  const fs::path file = disk->path() / kStoreFileName;
  ProgressStore::open(file)->write_int("Coins", 100);
  // The reserve must outlast the store that made it, since the next launch finds the disk already
  // full.
  ASSERT_TRUE(fs::exists(file.string() + ".room"));
  disk->fill();
  {
    std::unique_ptr<ProgressStore> store;
    capture_stderr([&] { store = ProgressStore::open(file); });
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->persistent()) << "the room takes what the session needs";
    EXPECT_EQ(store->read_int("Coins"), 100);
    store->write_int("Coins", 150);
  }
  EXPECT_EQ(ProgressStore::open(file)->read_int("Coins"), 150);
}

TEST_F(store, StoreFromANewerVersionIsLeftUntouched) {
  ProgressStore::open(file_)->write_int("kept", 4);
  {
    RawDb db(file_);
    // A version above the one this code knows. Such a file is healthy, so it must be neither moved
    // aside nor written to, and progress goes to memory instead.
    db.exec("PRAGMA user_version=3");
  }
  const std::string before = read_bytes(file_);
  std::unique_ptr<ProgressStore> store;
  const std::string said = open_store(store);
  ASSERT_TRUE(store);
  EXPECT_EQ(line_count(said), 1u) << said;
  EXPECT_NE(said.find("newer"), std::string::npos) << said;
  expect_works_in_memory(*store);
  store.reset();
  EXPECT_TRUE(moved_aside(dir_).empty());
  EXPECT_EQ(read_bytes(file_), before);
}

TEST_F(store, SecondStoreOnTheSameFileWorksInMemoryAndLeavesTheFirstIntact) {
  auto first = ProgressStore::open(file_);
  ASSERT_TRUE(first);
  first->write_int("kept", 5);
  std::unique_ptr<ProgressStore> second;
  const std::string said = open_store(second);
  ASSERT_TRUE(second);
  EXPECT_EQ(line_count(said), 1u) << said;
  EXPECT_NE(said.find("locked"), std::string::npos) << said;
  expect_works_in_memory(*second);
  first->write_int("after", 6);
  EXPECT_TRUE(first->persistent());
  // The first store still works after the second has failed to get the file. A lock is not damage,
  // so nothing may be moved aside, and the second store's memory-only key must not turn up in the
  // file.
  second.reset();
  first.reset();

  EXPECT_TRUE(moved_aside(dir_).empty());
  auto store = ProgressStore::open(file_);
  EXPECT_EQ(store->read_int("kept"), 5);
  EXPECT_EQ(store->read_int("after"), 6);
  EXPECT_EQ(store->read_int("memory-key"), 0);
}

struct ChildResult {
  int exit_code;     // -1 when the child did not exit normally
  std::string said;  // its stderr
};

// Runs `body` in a forked child whose stderr is collected; the child's exit
// code is what `body` returns (0 for success).
ChildResult run_in_child(const std::function<int()>& body) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {-1, "pipe failed"};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    dup2(pipe_fds[1], 2);
    // _exit ends the child here without running destructors or exit handlers. Returning would let
    // it carry on as a second test run, with a teardown that deletes the folder the parent is
    // still using.
    _exit(body());
  }
  close(pipe_fds[1]);
  ChildResult result{-1, {}};
  char buffer[512];
  // Reads to the end of the pipe before waiting for the child. In the other order, a child with
  // more to say than the pipe holds would block, and both would wait for ever.
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    result.said.append(buffer, static_cast<size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  // A child ended by a signal, or one that could not be forked, keeps the exit code of -1.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  }
  return result;
}

TEST_F(store, WriteThatTheDiskRefusesKeepsProgressInMemory) {
  // A full disk, played by a file size limit on the child process.
  const ChildResult child = run_in_child([&] {
    // By default this signal ends a process that writes past its file size limit. Ignored, the
    // write fails with an error instead, as it does on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    auto store = ProgressStore::open(file_);
    // The child reports by exit code, with a different number for each step, because a failed
    // EXPECT in the child would not reach the parent's results.
    if (!store) return 1;
    store->write_int("before", 5);
    std::error_code ec;
    // The log's present size becomes the limit, so it cannot grow any further and writes soon
    // start to fail. The limit holds for the child alone.
    const auto wal_size = fs::file_size(file_.string() + "-wal", ec);
    if (ec) return 2;
    const rlimit limit{wal_size, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    for (int i = 0; i < 50; ++i) store->write_int("during" + std::to_string(i), i + 100);
    if (store->persistent()) return 4;
    if (store->read_int("before") != 5) return 5;  // earlier progress carried over
    for (int i = 0; i < 50; ++i) {
      if (store->read_int("during" + std::to_string(i)) != i + 100) return 6;
    }
    return 0;
  });
  EXPECT_EQ(child.exit_code, 0) << child.said;
  EXPECT_EQ(line_count(child.said), 1u) << child.said;  // reported once, not per write
  EXPECT_NE(child.said.find("cannot save"), std::string::npos) << child.said;
  auto store = ProgressStore::open(file_);
  ASSERT_TRUE(store);
  // Only the write made before the limit is checked in the file; the later ones are promised in
  // memory alone.
  EXPECT_EQ(store->read_int("before"), 5);
}

TEST_F(store, LaunchOnAStillFullDiskLoadsSavedProgressAndWorksInMemory) {
  ProgressStore::open(file_)->write_int("kept", 5);
  const std::string before = read_bytes(file_);
  // The disk is still full at the next launch: no file may grow at all.
  const ChildResult child = run_in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    // With a limit of 0 no regular file can take new bytes. Pipes are not affected, so the child's
    // message still arrives.
    const rlimit limit{0, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    auto store = ProgressStore::open(file_);
    if (!store) return 1;
    if (store->persistent()) return 2;
    if (store->read_int("kept") != 5) return 4;
    store->write_int("kept", 9);
    if (store->read_int("kept") != 9) return 5;
    return 0;
  });
  EXPECT_EQ(child.exit_code, 0) << child.said;
  EXPECT_EQ(line_count(child.said), 1u) << child.said;
  EXPECT_NE(child.said.find("loaded the saved progress, new progress will not be saved"), std::string::npos)
      << child.said;
  // The file must match byte for byte: loading it on a full disk may not change it, and the 9
  // written in memory must not reach it.
  EXPECT_EQ(read_bytes(file_), before);
  EXPECT_TRUE(moved_aside(dir_).empty()) << "saved progress is never taken for damage";
}

TEST_F(store, ReadOnlyStoreLoadsSavedProgressAndWorksInMemory) {
  ProgressStore::open(file_)->write_int("kept", 5);
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // mkdtemp makes a folder that only its owner can enter, so others are let in here for the
  // unprivileged child to reach the file.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const std::string before = read_bytes(file_);

  // Root ignores file modes, so the store is opened by an unprivileged child.
  const ChildResult child = run_in_child([&] {
    // The group is changed before the user, because once root is given up the process may no
    // longer change its group. Exit code 77 means that the test cannot run here, which the parent
    // turns into a skip.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 77;
    if (access(file_.c_str(), R_OK) != 0) return 77;  // temp folder out of its reach
    auto store = ProgressStore::open(file_);
    if (!store) return 1;
    if (store->persistent()) return 2;
    if (store->read_int("kept") != 5) return 3;
    store->write_int("kept", 9);
    if (store->read_int("kept") != 9) return 4;
    return 0;
  });
  if (child.exit_code == 77) GTEST_SKIP() << "no unprivileged user can read the temp folder here";
  EXPECT_EQ(child.exit_code, 0) << child.said;
  EXPECT_EQ(line_count(child.said), 1u) << child.said;
  EXPECT_NE(child.said.find("read-only"), std::string::npos) << child.said;
  EXPECT_EQ(read_bytes(file_), before);
}

TEST_F(store, UnusableLocationWorksInMemory) {
  write_bytes(dir_ / "blocker", "a file where a folder should be");
  // In the first path a plain file stands where a folder is needed, so the folder cannot be made.
  // The second path is a folder itself and cannot be opened as a database.
  const fs::path paths[] = {dir_ / "blocker" / "sub" / kStoreFileName, dir_};
  for (const auto& path : paths) {
    SCOPED_TRACE(path.string());
    std::unique_ptr<ProgressStore> store;
    const std::string said = capture_stderr([&] { store = ProgressStore::open(path); });
    ASSERT_TRUE(store);
    EXPECT_EQ(line_count(said), 1u) << said;
    // A store that works in memory still reports the path it was asked for.
    EXPECT_EQ(store->path(), path);
    expect_works_in_memory(*store);
  }
  EXPECT_TRUE(fs::is_directory(dir_));
  EXPECT_EQ(read_bytes(dir_ / "blocker"), "a file where a folder should be");
}

// Sets or unsets environment variables and restores them afterwards.
class EnvGuard {
 public:
  void set(const char* name, const std::optional<std::string>& value) {
    // Only the first call for a name saves its value. The test sets the same variable several
    // times, and saving again would keep a test value as the original.
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      // An unset variable is saved as nullopt and an empty one as an empty string, so the
      // destructor can tell which of the two to bring back.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvGuard() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(store, DefaultFoldersFollowTheXdgVariablesElseHome) {
  struct Case {
    const char* variable;
    std::optional<std::string> xdg;
    std::string expected;
  };
  // Only an absolute path in the variable is used; unset, empty and relative values all lead to
  // the folder under HOME.
  const Case cases[] = {
      {"XDG_DATA_HOME", "/srv/data", "/srv/data/huntscope"},
      {"XDG_DATA_HOME", std::nullopt, "/home/hunter/.local/share/huntscope"},
      {"XDG_DATA_HOME", "", "/home/hunter/.local/share/huntscope"},
      {"XDG_DATA_HOME", "relative/data", "/home/hunter/.local/share/huntscope"},
      {"XDG_CACHE_HOME", "/srv/cache", "/srv/cache/huntscope"},
      {"XDG_CACHE_HOME", std::nullopt, "/home/hunter/.cache/huntscope"},
      {"XDG_CACHE_HOME", "relative/cache", "/home/hunter/.cache/huntscope"},
  };
  EnvGuard env;
  env.set("HOME", "/home/hunter");
  env.set("XDG_DATA_HOME", "/srv/data");
  env.set("XDG_CACHE_HOME", "/srv/cache");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.xdg.value_or("(unset)"));
    // Changes one variable at a time and leaves the other as it was, so the check that the two
    // folders differ runs on several mixes of set and fallback paths.
    env.set(c.variable, c.xdg);
    const bool data = std::string_view(c.variable) == "XDG_DATA_HOME";
    EXPECT_EQ(data ? default_data_dir() : default_cache_dir(), fs::path(c.expected));
    EXPECT_NE(default_data_dir(), default_cache_dir()) << "a cache never shares the saves' folder";
  }
}

}  // namespace
}  // namespace hs
