/*
 * Checks a preferences store kept in an SQLite file: ints, floats and strings go in by key, wait
 * as uncommitted changes, and reach the file through Commit, Save or the end of the store. Most
 * tests write with one store, let it go and read with a second one, since an open store locks its
 * file. Forked children that leave by _exit or are killed show what is on disk when no destructor
 * ran. Damaged, foreign and newer files are built by hand to see how both open modes treat them.
 * The remaining tests cover locking, failing writes and the default path.
 */
#include "engine/store/PrefsStore.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A missing file and an empty one both give an empty string, so a test comparing contents must
// first make sure there are some.
std::string ReadBytes(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return {};
  std::string bytes(size, '\0');
  std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(size));
  return bytes;
}

// The stream closes on return, so the bytes are in the file before the caller opens it again.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on a file with plain SQLite, as another program would.
void ExecSql(const fs::path& file, const char* sql) {
  // The ASSERT macros return from this helper only; the calling test runs on after a failure,
  // which is still reported.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // Copied before the message is freed; on success the pointer stays null. The result is asserted
  // only after closing, so a failed statement does not leave the connection open.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Runs body in a forked child. The body must leave with _exit: the child is a copy of the test
// runner and must never return into it (nor run destructors that would commit).
int RunInChild(const std::function<void()>& body) {
  // Gives the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS. Exit code 3 means
  // the body threw and 4 that it returned, so a body reports success with a code of its own, 0 in
  // the tests below.
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      body();
    } catch (...) {
      _exit(3);
    }
    _exit(4);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

class PrefsStoreFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable string, and
    // afterwards the pattern itself is the folder's path.
    std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    file = dir / "prefs.sqlite";
  }
  void TearDown() override { fs::remove_all(dir); }

  // File names without their folder, used to show that no side file such as a write-ahead log was
  // left behind.
  std::set<std::string> DirEntries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path dir;
  fs::path file;
};

using Value = std::variant<int, float, std::string>;

// A variant holds one alternative at a time, so exactly one of the three setters runs.
void Set(PrefsStore& store, const std::string& key, const Value& value) {
  if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
  if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
  if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// Reads the key back as the kind of expected, and checks the other kinds give their defaults.
void ExpectStored(const PrefsStore& store, const std::string& key, const Value& expected) {
  SCOPED_TRACE("key '" + key + "'");
  EXPECT_TRUE(store.HasKey(key));
  // The defaults 12345, 0.5 and "dflt" are not among the values the tests store, so getting one
  // back shows that the key holds another kind.
  if (const int* i = std::get_if<int>(&expected)) {
    EXPECT_EQ(store.GetInt(key, 12345), *i);
  } else {
    EXPECT_EQ(store.GetInt(key, 12345), 12345);
  }
  if (const float* f = std::get_if<float>(&expected)) {
    const float got = store.GetFloat(key, 0.5f);
    // NaN differs from itself, and -0.0 equals 0.0, so neither a plain comparison for the first
    // nor one without the sign bit for the second would prove the value came back.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, *f);
      EXPECT_EQ(std::signbit(got), std::signbit(*f));
    }
  } else {
    EXPECT_EQ(store.GetFloat(key, 0.5f), 0.5f);
  }
  if (const std::string* s = std::get_if<std::string>(&expected)) {
    EXPECT_EQ(store.GetString(key, "dflt"), *s);
  } else {
    EXPECT_EQ(store.GetString(key, "dflt"), "dflt");
  }
}

// Keys and values that would break a store that spliced them into SQL or stopped at a NUL.
const std::vector<std::pair<std::string, Value>>& TrickyEntries() {
  // Strings with a NUL inside are built with their length, 12 and 7 bytes; without it they would
  // end at the NUL and the case would test nothing.
  static const std::vector<std::pair<std::string, Value>> entries = {
      {"int.max", std::numeric_limits<int>::max()},
      {"int.min", std::numeric_limits<int>::min()},
      {"int.zero", 0},
      {"float.tenth", 0.1f},
      {"float.negativeZero", -0.0f},
      {"float.infinity", std::numeric_limits<float>::infinity()},
      {"float.nan", std::numeric_limits<float>::quiet_NaN()},
      {"float.denormal", std::numeric_limits<float>::denorm_min()},
      {"string.empty", std::string()},
      {"string.unicode", std::string("Zoë's colony \xF0\x9F\x90\x9C")},
      {"string.nul", std::string("before\0after", 12)},
      {"string.digits", std::string("123")},  // must stay a string, not become a number
      {"string.long", std::string(100000, 'x')},
      {"'; DROP TABLE prefs; --", std::string("'); DELETE FROM prefs; --")},
      {"\"quoted\" and 'single'", 1},
      {"%_*?", 2},
      {"", std::string("empty key")},
      {std::string("nul\0key", 7), 3},
  };
  return entries;
}

TEST(PrefsStore, MissingKeysAndOtherKindsGiveTheDefault) {
  auto store = PrefsStore::OpenInMemory();
  EXPECT_EQ(store->GetInt("missing", 7), 7);
  EXPECT_EQ(store->GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("missing", "none"), "none");
  EXPECT_FALSE(store->HasKey("missing"));
  // All keys are set before the first is checked, so a key that overwrote or cut off another would
  // show.
  for (const auto& [key, value] : TrickyEntries()) Set(*store, key, value);
  for (const auto& [key, value] : TrickyEntries()) ExpectStored(*store, key, value);
  EXPECT_TRUE(store->Path().empty());
}

// The inner block ends the first store before the second opens the same file. Values therefore
// come from the file and not from the first store's memory, and the lock is free.
TEST_F(PrefsStoreFileTest, EveryKindSurvivesReopenLiterally) {
  {
    auto store = PrefsStore::Open(file);
    for (const auto& [key, value] : TrickyEntries()) Set(*store, key, value);
    store->Commit();
    EXPECT_EQ(store->Path(), file);
  }
  auto store = PrefsStore::Open(file);
  for (const auto& [key, value] : TrickyEntries()) ExpectStored(*store, key, value);
  EXPECT_FALSE(store->HasKey("prefs"));
}

TEST_F(PrefsStoreFileTest, SettingAnotherKindReplacesTheValue) {
  {
    auto store = PrefsStore::Open(file);
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->Commit();
    // These changes follow the last Commit, so they reach the file only through the store's
    // destructor at the end of the block.
    store->SetString("a", "now text");
    store->SetFloat("b", 2.5f);
    store->SetInt("b", 3);  // replaced twice before one commit
  }
  auto store = PrefsStore::Open(file);
  ExpectStored(*store, "a", std::string("now text"));
  ExpectStored(*store, "b", 3);
}

TEST_F(PrefsStoreFileTest, DeleteKeyAndDeleteAllReachTheFile) {
  {
    auto store = PrefsStore::Open(file);
    for (const char* key : {"a", "b", "c", "d"}) store->SetInt(key, 1);
    store->Commit();
    store->DeleteKey("a");
    // Deleting a key that was never set must pass without harm to the other deletion in the same
    // commit.
    store->DeleteKey("never-set");
    store->Commit();
  }
  {
    auto store = PrefsStore::Open(file);
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));
    // Never committed, so DeleteAll has to drop waiting changes as well as rows already in the
    // file; both are gone for readers at once, before a commit.
    store->SetInt("e", 5);
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("e"));
    // Writes after DeleteAll in the same frame are kept.
    store->SetInt("c", 9);
    // "c" was in the file before DeleteAll and "f" never was; both must outlive it, so the order
    // of the calls has to be kept up to the commit.
    store->SetInt("f", 6);
  }
  auto store = PrefsStore::Open(file);
  for (const char* key : {"a", "b", "d", "e"}) EXPECT_FALSE(store->HasKey(key)) << key;
  EXPECT_EQ(store->GetInt("c"), 9);
  EXPECT_EQ(store->GetInt("f"), 6);
}

TEST_F(PrefsStoreFileTest, OpenCreatesMissingFolders) {
  const fs::path nested = dir / "a" / "b" / "prefs.sqlite";
  // The temporary store ends with this statement, which commits the value and frees the file for
  // the next line.
  PrefsStore::Open(nested)->SetInt("x", 1);
  EXPECT_EQ(PrefsStore::Open(nested)->GetInt("x"), 1);
}

TEST_F(PrefsStoreFileTest, NothingReachesTheFileBeforeCommitAndEverythingAfter) {
  // The child ends with _exit, as a crash would: no destructor gets to commit.
  const int uncommitted = RunInChild([&] {
    auto store = PrefsStore::Open(file);
    store->SetInt("level", 1);
    _exit(0);
  });
  // Checked first, because a child that failed to open the store would also leave no "level" and
  // make the next check pass for the wrong reason.
  ASSERT_TRUE(WIFEXITED(uncommitted) && WEXITSTATUS(uncommitted) == 0);
  EXPECT_FALSE(PrefsStore::Open(file)->HasKey("level"));

  const int committed = RunInChild([&] {
    auto store = PrefsStore::Open(file);
    store->SetInt("level", 2);
    store->SetString("name", "colony");
    store->Commit();
    // Written after the Commit and lost with the process: the file must keep level 2, not 3, and
    // know nothing of "late".
    store->SetInt("level", 3);
    store->SetInt("late", 1);
    _exit(0);
  });
  ASSERT_TRUE(WIFEXITED(committed) && WEXITSTATUS(committed) == 0);
  auto store = PrefsStore::Open(file);
  EXPECT_EQ(store->GetInt("level"), 2);
  EXPECT_EQ(store->GetString("name"), "colony");
  EXPECT_FALSE(store->HasKey("late"));
}

TEST_F(PrefsStoreFileTest, CommitWithoutChangesWritesNothing) {
  auto store = PrefsStore::Open(file);
  store->SetInt("level", 4);
  store->SetString("name", "colony");
  store->Commit();
  // In SQLite's write-ahead mode a commit appends to this side file, so unchanged bytes show that
  // no transaction was written. The store must stay open meanwhile, as closing the last connection
  // normally folds the log into the database and removes it.
  const fs::path wal = fs::path(file.string() + "-wal");
  const std::string before = ReadBytes(wal);
  ASSERT_FALSE(before.empty());

  store->SetInt("level", 4);  // same value again, as a game does every frame
  store->SetString("name", "colony");
  store->DeleteKey("missing");
  // A set to the value already held, or a delete of an absent key, must not even count as a
  // change.
  EXPECT_FALSE(store->HasUncommittedChanges());
  store->Commit();
  store->Commit();
  EXPECT_EQ(ReadBytes(wal), before);
}

// A process kill right after Commit returns loses nothing: the child commits frame after frame,
// reporting each on a pipe, and keeps writing uncommitted values until the parent kills it.
TEST_F(PrefsStoreFileTest, CommittedFramesSurviveAKill) {
  constexpr int kKeysPerFrame = 20;
  constexpr int kKillAfterFrame = 5;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);

  const pid_t pid = fork();
  if (pid == 0) {
    // Each process closes the end it does not use. If the parent kept its copy of the write end,
    // its reads would block for good once the child was gone instead of reporting the end of the
    // pipe.
    close(pipeFds[0]);
    alarm(120);  // never outlive a parent that lost track of us
    try {
      auto store = PrefsStore::Open(file);
      for (int frame = 1;; ++frame) {
        for (int i = 0; i < kKeysPerFrame; ++i) store->SetInt(fmt::format("frame{}.key{}", frame, i), frame * 100 + i);
        // Set in the same transaction as the frame's keys, so it tells which frame landed last. It
        // also replaces the text left waiting under this key by the loop below.
        store->SetInt("lastFrame", frame);
        store->Commit();
        const std::string line = fmt::format("committed {}\n", frame);
        // Sent only after Commit has returned, so each complete line the parent reads is a frame
        // that must be in the file.
        if (write(pipeFds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(5);
        // Uncommitted until the next frame's commit, or never if the kill comes first.
        for (int i = 0; i < 2000; ++i) {
          // Keeps changes waiting for as long as possible, so the kill is likely to fall among
          // them. Should the text under "lastFrame" leak into the file, GetInt would no longer
          // find a number there and the checks would fail.
          store->SetInt("scratch", i);
          store->SetString("lastFrame", "uncommitted");
        }
      }
    } catch (...) {
      _exit(3);
    }
    _exit(4);
  }
  close(pipeFds[1]);

  std::string reported;
  // Counts a report only once its newline has arrived: a read may end inside a line, and
  // "committed 1" could be the start of "committed 12". The 10 skips the length of "committed ".
  auto lastReported = [&] {
    int last = 0;
    for (std::size_t at = reported.find("committed "); at != std::string::npos;
         at = reported.find("committed ", at + 1)) {
      if (reported.find('\n', at) != std::string::npos) last = std::atoi(reported.c_str() + at + 10);
    }
    return last;
  };
  char buffer[256];
  while (lastReported() < kKillAfterFrame) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    // The child ended before enough frames were reported; the status check below then fails with
    // what it had sent.
    if (n <= 0) break;
    reported.append(buffer, static_cast<std::size_t>(n));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // Takes in reports sent between the last read and the kill. The loop ends because the dead child
  // held the last write end.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) reported.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early: " << reported;
  const int committed = lastReported();
  ASSERT_GE(committed, kKillAfterFrame);

  auto store = PrefsStore::Open(file);
  const int lastFrame = store->GetInt("lastFrame");
  // The kill can fall between a Commit and its report, so the file may be ahead of what was
  // reported but not behind it.
  EXPECT_GE(lastFrame, committed);
  int wrong = 0;
  // Key i of a frame holds frame * 100 + i, for example 307 for key 7 of frame 3, so a value from
  // another frame or key cannot pass. Mismatches are summed to give one message instead of one per
  // key.
  for (int frame = 1; frame <= lastFrame; ++frame)
    for (int i = 0; i < kKeysPerFrame; ++i) wrong += store->GetInt(fmt::format("frame{}.key{}", frame, i), -1) != frame * 100 + i;
  EXPECT_EQ(wrong, 0) << "values of committed frames are missing";
  // Each frame is one transaction: nothing of a frame whose lastFrame did not land.
  EXPECT_FALSE(store->HasKey(fmt::format("frame{}.key0", lastFrame + 1)));
}

// One frame's changes: a value to set, or (no value) a key to delete; "*" deletes everything.
struct Change {
  std::string key;
  std::optional<Value> value;
};
using Frame = std::vector<Change>;

struct RestartCase {
  const char* name;
  std::vector<Frame> frames;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class PrefsStoreRestartTest : public PrefsStoreFileTest, public testing::WithParamInterface<RestartCase> {};

// Frames of the shapes a commit takes: a few new values (any kinds, any mix), more than fit one
// statement, deletions and DeleteAll among them. Each frame is played by an engine on the file,
// the engine ends, and a new engine on the same file must read exactly what the first held.
TEST_P(PrefsStoreRestartTest, ANewEngineReadsWhatTheFramesCommitted) {
  // A plain map goes through the same changes as the store and says what must be left. The set
  // keeps each key named along the way, so that deleted ones can be checked for absence.
  std::map<std::string, Value> expected;
  std::set<std::string> touched;
  {
    EngineOptions options;
    // The store moves into the options and on into the engine, so it ends with the engine at the
    // close of this block and the file can be opened again.
    options.prefs = PrefsStore::Open(file);
    Engine engine(std::move(options));
    for (const Frame& frame : GetParam().frames) {
      for (const Change& change : frame) {
        touched.insert(change.key);
        if (change.key == "*") {
          PlayerPrefs::DeleteAll();
          expected.clear();
        } else if (!change.value) {
          PlayerPrefs::DeleteKey(change.key);
          expected.erase(change.key);
        } else {
          Set(engine.prefs(), change.key, *change.value);
          expected[change.key] = *change.value;
        }
      }
      // The frame's changes are committed by the step itself; the test never calls Commit.
      engine.Step(1.0f / 60.0f);
      EXPECT_FALSE(engine.prefs().HasUncommittedChanges());
    }
  }
  EngineOptions options;
  options.prefs = PrefsStore::Open(file);
  Engine engine(std::move(options));
  for (const auto& [key, value] : expected) ExpectStored(engine.prefs(), key, value);
  for (const std::string& key : touched) {
    // This takes in "*" too, which stands for DeleteAll in the table and must not have become a
    // key.
    if (!expected.contains(key)) {
      EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommitShapes, PrefsStoreRestartTest,
    testing::Values(
        RestartCase{"one value a frame", {{{"level", 1}}, {{"level", 2}}, {{"speed", 0.25f}}}},
        RestartCase{"two of a kind, then changed",
                    {{{"slot1/food", 3}, {"slot2/food", 4}}, {{"slot1/food", 5}, {"slot2/food", 6}}}},
        RestartCase{"every kind in one frame",
                    {{{"hp", -7}, {"xp", 1.5f}, {"item", std::string("111")}, {"nan", std::numeric_limits<float>::quiet_NaN()}}}},
        RestartCase{"more values than one statement takes",
                    {{{"a", 1}, {"b", 2.5f}, {"c", std::string("three")}, {"d", 4}, {"e", 5}}, {{"a", 10}, {"e", 50}}}},
        RestartCase{"kinds replaced", {{{"k", 1}, {"j", std::string("x")}}, {{"k", std::string("one")}, {"j", 2.0f}}}},
        RestartCase{"a deletion beside new values",
                    {{{"gone", 1}, {"kept", 2}}, {{"gone", std::nullopt}, {"kept", 3}, {"new", 4}}}},
        RestartCase{"values after DeleteAll",
                    {{{"old1", 1}, {"old2", 2}}, {{"*", std::nullopt}, {"fresh", 7}}, {{"fresh", 8}, {"old1", 9}}}}),
    [](const testing::TestParamInfo<RestartCase>& row) {
      // gtest allows only letters, digits and underscores in test names, so "one value a frame"
      // becomes "one_value_a_frame". The cast is needed because isalnum is undefined for negative
      // char values.
      std::string name = row.param.name;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// The reason is a part of the error text, not the whole of it. A make function starts in an empty
// folder and must leave prefs.sqlite as the only file there.
struct UnreadableCase {
  const char* name;
  const char* expectedReason;
  std::function<void(const fs::path&)> make;
};

// 300 strings of 200 bytes come to some 60,000 bytes, enough to spread over many pages, so that
// cutting the file in half loses real data. They are committed when the store ends on return.
void MakeStoreWithData(const fs::path& file) {
  auto store = PrefsStore::Open(file);
  for (int i = 0; i < 300; ++i) store->SetString(fmt::format("key{}", i), std::string(200, static_cast<char>('a' + i % 26)));
}

// Ten worker levels, then the key of Worker3 damaged in the file into a copy of its neighbour's:
// the table's b-tree is still sound, only its key order is broken. Read as it is, the file would
// give Worker3 no level at all.
void MakeStoreWithAMangledKey(const fs::path& file) {
  {
    // The store must be closed before the bytes are edited, so that the rows lie in the main file
    // and not in the log.
    auto store = PrefsStore::Open(file);
    for (int i = 0; i < 10; ++i) store->SetInt(fmt::format("Colony/Room2/Worker{}/Level", i), 3);
  }
  std::string bytes = ReadBytes(file);
  const std::size_t at = bytes.find("Colony/Room2/Worker3/Level");
  ASSERT_NE(at, std::string::npos);
  // With a second copy in the file it would be unclear which one the table reads, and the edit
  // might hit a stale one.
  ASSERT_EQ(bytes.find("Colony/Room2/Worker3/Level", at + 1), std::string::npos);
  // The prefix is 19 bytes long, so this byte is the 3 of Worker3. One digit replaces another, so
  // no length or offset in the file changes.
  bytes[at + std::string_view("Colony/Room2/Worker").size()] = '4';
  WriteBytes(file, bytes);
}

// The first row of a pragma, as plain SQLite reports it.
std::string PragmaResult(const fs::path& file, const char* pragma) {
  sqlite3* db = nullptr;
  // Opened for reading only, so that asking cannot alter the file under test.
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::string result = "(failed)";
  if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

const std::vector<UnreadableCase>& UnreadableCases() {
  // The cases run from a file that is no database at all to one that is sound but of a later
  // format. Both tests that use them build each file anew, since opening in StartFresh mode moves
  // it.
  static const std::vector<UnreadableCase> cases = {
      {"garbage text", "not a database",
       [](const fs::path& file) { WriteBytes(file, "these are not the preferences you are looking for\n"); }},
      {"truncated database", "damaged",
       [](const fs::path& file) {
         MakeStoreWithData(file);
         fs::resize_file(file, fs::file_size(file) / 2);
       }},
      {"foreign schema", "another program",
       [](const fs::path& file) {
         ExecSql(file, "CREATE TABLE highscores (name TEXT, score INTEGER); INSERT INTO highscores VALUES ('ant', 3)");
       }},
      {"our id but no table", "no preferences table",
       [](const fs::path& file) {
         // The store's own mark in the file outlives the dropped table, so this file is told from
         // a foreign one and gives another reason.
         MakeStoreWithData(file);
         ExecSql(file, "DROP TABLE prefs");
       }},
      {"mangled key", "damaged (row not in PRIMARY KEY order", MakeStoreWithAMangledKey},
      {"newer format", "newer version",
       [](const fs::path& file) {
         MakeStoreWithData(file);
         ExecSql(file, "PRAGMA user_version = 99");
       }},
  };
  return cases;
}

TEST_F(PrefsStoreFileTest, UnreadableFileThrowsAndIsLeftUntouched) {
  for (const UnreadableCase& c : UnreadableCases()) {
    SCOPED_TRACE(c.name);
    // The cases share one folder within a single test, so whatever the previous one left must go
    // first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(file);
    const std::set<std::string> entries = DirEntries();
    // Makes sure the case itself left no side file, which would blur the comparison after the
    // failed open.
    ASSERT_EQ(entries, std::set<std::string>{"prefs.sqlite"});
    const std::string bytes = ReadBytes(file);

    try {
      PrefsStore::Open(file);
      ADD_FAILURE() << "opened an unreadable file";
    } catch (const StoreError& error) {
      EXPECT_EQ(error.Fault(), StoreFault::Unreadable);
      EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.expectedReason), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadBytes(file), bytes);
    // The refused open must not leave a log, a lock file or a renamed copy beside the database
    // either.
    EXPECT_EQ(DirEntries(), entries);
  }
}

// What the quick check misses: the mangled key above passes it and fails only the full check.
TEST_F(PrefsStoreFileTest, AMangledKeyPassesTheQuickCheckOnly) {
  MakeStoreWithAMangledKey(file);
  EXPECT_EQ(PragmaResult(file, "PRAGMA quick_check"), "ok");
  EXPECT_NE(PragmaResult(file, "PRAGMA integrity_check"), "ok");
}

TEST_F(PrefsStoreFileTest, StartFreshSetsTheUnreadableFileAside) {
  for (const UnreadableCase& c : UnreadableCases()) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(file);
    // Leftovers of an earlier fresh start keep their names; the WAL goes with its database.
    WriteBytes(dir / "prefs.sqlite.unreadable-1", "older");
    WriteBytes(dir / "prefs.sqlite-wal", "log of the unreadable file");
    const std::string bytes = ReadBytes(file);
    // Number 1 is taken by the older leftover, so the next free number is 2.
    const fs::path aside = dir / "prefs.sqlite.unreadable-2";

    LogCapture log;
    {
      auto store = PrefsStore::Open(file, PrefsStore::OpenMode::StartFresh);
      // The cases made by MakeStoreWithData held "key0"; finding it here would mean that the old
      // data had been carried over.
      EXPECT_FALSE(store->HasKey("key0"));
      store->SetInt("fresh", 1);
    }
    // The warning has to name both the file that could not be read and the place it went to, or
    // the user could not find the old data.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, file.string()));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, aside.string()));
    EXPECT_EQ(ReadBytes(aside), bytes);
    EXPECT_EQ(ReadBytes(aside.string() + "-wal"), "log of the unreadable file");
    EXPECT_EQ(ReadBytes(dir / "prefs.sqlite.unreadable-1"), "older");
    // Opened in the normal mode, which throws on an unreadable file, so this also shows that the
    // replacement is a sound store.
    EXPECT_EQ(PrefsStore::Open(file)->GetInt("fresh"), 1);
  }
}

TEST_F(PrefsStoreFileTest, StartFreshKeepsAReadableFile) {
  PrefsStore::Open(file)->SetInt("level", 8);
  EXPECT_EQ(PrefsStore::Open(file, PrefsStore::OpenMode::StartFresh)->GetInt("level"), 8);
  // A readable file is neither renamed nor copied, whichever mode opens it.
  EXPECT_EQ(DirEntries(), std::set<std::string>{"prefs.sqlite"});
}

void ExpectLocked(const fs::path& file) {
  // A file in use is not a damaged one: StartFresh must refuse it too, or it would move the file
  // away from under the store that holds it.
  for (auto mode : {PrefsStore::OpenMode::Normal, PrefsStore::OpenMode::StartFresh}) {
    try {
      PrefsStore::Open(file, mode);
      ADD_FAILURE() << "opened a file in use";
    } catch (const StoreError& error) {
      EXPECT_EQ(error.Fault(), StoreFault::Locked);
      EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
  }
}

TEST_F(PrefsStoreFileTest, FileInUseIsLockedEvenForStartFresh) {
  PrefsStore::Open(file)->SetInt("level", 2);

  // Forked before any store is open here, so the child's SQLite starts with no state of ours.
  int readyFds[2];
  ASSERT_EQ(pipe(readyFds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(readyFds[0]);
    alarm(120);
    try {
      auto store = PrefsStore::Open(file);
      // One byte tells the parent that the store is open. A child that fails exits without
      // writing, and the parent's read then meets the end of the pipe.
      if (write(readyFds[1], "r", 1) != 1) _exit(5);
      // Holds the store, and with it the lock, until the parent kills the process.
      for (;;) pause();
    } catch (...) {
      _exit(3);
    }
  }
  close(readyFds[1]);
  char ready = 0;
  const bool childHasIt = read(readyFds[0], &ready, 1) == 1;
  close(readyFds[0]);
  if (childHasIt) ExpectLocked(file);
  // Killed and reaped before the assertion below, which would otherwise leave the test early with
  // the child still running.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ASSERT_TRUE(childHasIt) << "the child could not open the store";

  // The lock dies with its process; a second store in this process is refused too.
  auto first = PrefsStore::Open(file);
  EXPECT_EQ(first->GetInt("level"), 2);
  // The refusal must not rest on file locks between processes alone, as here the same process
  // already holds the store.
  ExpectLocked(file);
  first.reset();
  EXPECT_EQ(DirEntries(), std::set<std::string>{"prefs.sqlite"});
}

// Makes writes past a file offset fail with EFBIG, as a full disk would fail them.
class FileSizeLimit {
 public:
  // Going past the limit raises SIGXFSZ, whose default action ends the process; ignored, the write
  // fails with an error instead. Only the soft limit is lowered, so the destructor may raise it
  // again without special rights. The limit holds for the whole process while the object lives.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit goes first, so that no write can meet it with the old signal handler back in
    // place.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, savedHandler_);
  }
  // A copy would restore the limit and the handler a second time, perhaps in the middle of another
  // limit's life.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t savedHandler_ = SIG_DFL;
};

TEST_F(PrefsStoreFileTest, FailedCommitKeepsTheChangesAndRetries) {
  auto store = PrefsStore::Open(file);
  store->SetString("progress", "start");
  store->Commit();
  const std::string big(20000, 'p');

  LogCapture log;
  {
    // Set to the log's present length: what is there stays, but the next commit cannot append a
    // byte.
    FileSizeLimit full(fs::file_size(file.string() + "-wal"));
    store->SetString("progress", big);
    store->SetInt("level", 3);
    // Set, deleted and set again before one commit: only the last value counts, and the failed
    // commits must not lose it.
    store->DeleteKey("progress");
    store->SetString("progress", big);
    store->Commit();
    // Stands for the next frame, which tries the same changes again and fails in the same way.
    store->Commit();
    EXPECT_TRUE(store->HasUncommittedChanges());
    EXPECT_EQ(store->GetString("progress"), big);
    EXPECT_EQ(store->GetInt("level"), 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "a failure that repeats every frame is logged once";
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
  }
  // With the limit gone, the changes kept from the failed commits go through without being set
  // again.
  store->Commit();
  EXPECT_FALSE(store->HasUncommittedChanges());
  // The old store must end before the new one opens; in a plain assignment the right side would
  // run first and find the file locked.
  store.reset();
  store = PrefsStore::Open(file);
  EXPECT_EQ(store->GetString("progress"), big);
  EXPECT_EQ(store->GetInt("level"), 3);
}

TEST_F(PrefsStoreFileTest, SaveCheckpointsIntoTheMainFile) {
  auto store = PrefsStore::Open(file);
  store->SetString("name", "checkpointed colony");
  store->Save();
  EXPECT_FALSE(store->HasUncommittedChanges());
  // Looks at the main file's raw bytes while the store is still open. After a mere Commit the text
  // could still lie only in the log beside it.
  EXPECT_NE(ReadBytes(file).find("checkpointed colony"), std::string::npos);
}

// Sets or, for a null value, unsets an environment variable, and puts the former state back at the
// end of the scope. Only the name's pointer is kept, so the name must outlive the object, as a
// literal does.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied at once, since changing the environment may invalidate what getenv returned. If the
    // variable was not set, the optional stays empty and the destructor unsets it.
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_) setenv(name_, saved_->c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(PrefsStore, DefaultPathFollowsXdgDataHome) {
  struct Case {
    const char* dataHome;
    const char* expected;
  };
  // Only an absolute XDG_DATA_HOME counts; unset, empty and relative ones all fall back to the
  // folder under HOME.
  const Case cases[] = {
      {"/data", "/data/antcolony/prefs.sqlite"},
      {nullptr, "/home/ant/.local/share/antcolony/prefs.sqlite"},
      {"", "/home/ant/.local/share/antcolony/prefs.sqlite"},
      {"relative/dir", "/home/ant/.local/share/antcolony/prefs.sqlite"},
  };
  // Fixed as well, so that the fallback paths do not depend on who runs the test.
  ScopedEnv home("HOME", "/home/ant");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataHome ? c.dataHome : "(unset)");
    ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    EXPECT_EQ(PrefsStore::DefaultPath(), fs::path(c.expected));
  }
}

}  // namespace
}  // namespace engine
