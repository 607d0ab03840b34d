#pragma once
// Key-value preferences store: where the game keeps all its progress, in one SQLite file.
//
// One namespace of keys; each key holds one value of one kind (int, float or string). Setting a
// key with another kind replaces the old value. Getting a key that holds another kind returns
// the default, as if the key were missing (HasKey still says it exists).
//
// Reads come from memory, loaded once at Open. Writes change memory at once and are queued;
// Commit (called by the frame loop at the end of every frame) writes the queue in one
// transaction. The file is in WAL mode with synchronous=NORMAL: a commit is in the OS once
// Commit returns, so a crash or kill of the process loses nothing committed; a power cut can
// lose the last commits but never leaves a damaged file. Save additionally checkpoints, which
// syncs the data to the disk itself.
//
// The store holds the file locked for its whole life, so a second copy of the game cannot write
// the same progress at the same time. Not thread-safe: use it from the main thread (its SQLite
// connection has no mutex of its own).

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace engine {

enum class StoreFault {
  Unreadable,    // not a database, damaged, or not a store this build can use
  Locked,        // another process has the file open
  Inaccessible,  // cannot be created, opened or written (permissions, I/O error)
};

class StoreError : public std::runtime_error {
 public:
  StoreError(StoreFault fault, const std::string& message) : std::runtime_error(message), fault_(fault) {}
  StoreFault Fault() const { return fault_; }

 private:
  StoreFault fault_;
};

class PrefsStore {
 public:
  enum class OpenMode {
    Normal,      // a file we cannot read throws StoreError and is left as it is
    StartFresh,  // the user asked to start over: an unreadable file is moved aside first
  };

  // Opens or creates the store, creating missing parent folders. Throws StoreError when the
  // file cannot be used; the file is then never modified. With StartFresh, an Unreadable file
  // (and its -wal/-shm/-journal siblings) is renamed to "<name>.unreadable-<N>" and a new, empty
  // store is created; Locked and Inaccessible still throw.
  static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file, OpenMode mode = OpenMode::Normal);
  // Same behaviour without a file, for tests.
  static std::unique_ptr<PrefsStore> OpenInMemory();
  // $XDG_DATA_HOME/antcolony/prefs.sqlite, else $HOME/.local/share/antcolony/prefs.sqlite.
  static std::filesystem::path DefaultPath();

  ~PrefsStore();  // commits
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes every change since the last commit in one transaction; does nothing when nothing
  // changed. A failed write keeps the changes queued (and in memory), logs an error naming the
  // file, and is tried again at the next Commit.
  // The frame loop calls it every frame and most frames change nothing: that check is inline.
  void Commit() {
    if (HasUncommittedChanges()) CommitChanges();
  }
  // Commits now and checkpoints the log into the main file, so the data is on the disk itself.
  void Save();
  bool HasUncommittedChanges() const { return clearAllPending_ || !dirtyKeys_.empty(); }

  // Empty for an in-memory store.
  const std::filesystem::path& Path() const { return path_; }

 private:
  void CommitChanges();
  struct Database;
  using Value = std::variant<int, float, std::string>;

  PrefsStore(std::filesystem::path path, std::unique_ptr<Database> db, std::unordered_map<std::string, Value> values);
  static std::unique_ptr<PrefsStore> OpenFile(const std::filesystem::path& file);
  void Set(const std::string& key, Value value);
  const Value* Find(const std::string& key) const;
  std::string Describe() const;

  std::filesystem::path path_;
  std::unique_ptr<Database> db_;
  std::unordered_map<std::string, Value> values_;
  // Keys whose value (or absence) in memory is not yet in the file.
  std::unordered_set<std::string> dirtyKeys_;
  // DeleteAll was called since the last commit: the file's rows go before dirtyKeys_ apply.
  bool clearAllPending_ = false;
  // Error text of the failing commit, so a failure that repeats every frame is logged once.
  std::string lastCommitError_;
};

}  // namespace engine
