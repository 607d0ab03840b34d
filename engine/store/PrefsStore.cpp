#include "engine/store/PrefsStore.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Written into the SQLite header so that our files are recognised as ours ("AntP").
constexpr std::int64_t kApplicationId = 0x416E7450;
// Bumped when the table layout changes; a file with a higher number came from a newer build.
constexpr std::int64_t kFormatVersion = 1;

// How a value's kind is stored in the kind column. These numbers are part of the file format.
constexpr int kKindInt = 1;
constexpr int kKindFloat = 2;
constexpr int kKindString = 3;

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (1, 2, 3)),"
    " value"  // no declared type, so each value keeps the storage class it was bound with
    ") WITHOUT ROWID";

// The store is used from one thread only, so its connection goes without SQLite's mutex.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

constexpr std::array<const char*, 3> kSiblingSuffixes{"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

bool PathExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct ConnectionDeleter {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionDeleter>;

// Runs the checks and set-up of one open; every failure becomes a StoreError naming the file.
class Opener {
 public:
  explicit Opener(std::string description) : description_(std::move(description)) {}

  [[noreturn]] void Fail(StoreFault fault, std::string_view what) const {
    throw StoreError(fault, fmt::format("preferences file '{}' {}", description_, what));
  }

  // Turns the connection's last SQLite error into a StoreError.
  [[noreturn]] void FailWith(int code) const {
    const std::string message = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code);
    switch (code & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        Fail(StoreFault::Locked, "is in use by another run of the game (locked by another process)");
      case SQLITE_NOTADB:
        Fail(StoreFault::Unreadable, "is not a database");
      case SQLITE_CORRUPT:
      case SQLITE_FORMAT:
        Fail(StoreFault::Unreadable, fmt::format("is damaged ({})", message));
      case SQLITE_READONLY:
        Fail(StoreFault::Inaccessible, fmt::format("cannot be written ({})", message));
      default:
        Fail(StoreFault::Inaccessible, fmt::format("cannot be used ({})", message));
    }
  }

  Statement Prepare(const char* sql) const {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr);
    Statement result(stmt);
    if (rc != SQLITE_OK) FailWith(rc);
    return result;
  }

  // Runs a statement to its end and returns the first column of its first row, if any.
  std::string QueryText(const char* sql) const {
    Statement stmt = Prepare(sql);
    std::string first;
    bool gotRow = false;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      if (!gotRow) first = ColumnText(stmt.get(), 0);
      gotRow = true;
    }
    if (rc != SQLITE_DONE) FailWith(rc);
    return first;
  }

  std::int64_t QueryInt(const char* sql) const {
    Statement stmt = Prepare(sql);
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) FailWith(rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    const std::int64_t value = sqlite3_column_int64(stmt.get(), 0);
    sqlite3_reset(stmt.get());
    return value;
  }

  Connection db;

 private:
  std::string description_;
};

}  // namespace

struct PrefsStore::Database {
  // A frame's changes are usually one or two values: up to this many new values go to the file in
  // one statement, which SQLite runs as a transaction of its own. That is one step instead of
  // four (begin, a row each, commit), and the same rows written in the same order.
  static constexpr std::size_t kRowsPerUpsert = 4;

  // Declared first so that it is closed after the statements are finalised.
  Connection connection;
  Statement begin, commit, rollback, erase, eraseAll;
  // [n - 1] writes n rows; the one-row statement is made at open, the others when first needed.
  std::array<Statement, kRowsPerUpsert> upserts;
  bool inMemory = false;
  std::string lastError;

  // Takes over the opener's connection, with the statements the commits need.
  static std::unique_ptr<Database> Create(Opener& opener, bool inMemory) {
    auto db = std::make_unique<Database>();
    // The upsert binds the kind from the value's own type, so the table's check of the kind
    // can never fail for our writes; checked, it costs SQLite a temporary table per row. The
    // load still refuses a kind it does not know.
    opener.QueryText("PRAGMA ignore_check_constraints = ON");
    db->begin = opener.Prepare("BEGIN IMMEDIATE");
    db->commit = opener.Prepare("COMMIT");
    db->rollback = opener.Prepare("ROLLBACK");
    db->upserts[0] = opener.Prepare(UpsertSql(1).c_str());
    db->erase = opener.Prepare("DELETE FROM prefs WHERE key = ?1");
    db->eraseAll = opener.Prepare("DELETE FROM prefs");
    db->inMemory = inMemory;
    db->connection = std::move(opener.db);
    return db;
  }

  static std::string UpsertSql(std::size_t rows) {
    std::string sql = "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES ";
    for (std::size_t row = 0; row < rows; ++row) {
      const std::size_t first = row * 3 + 1;
      sql += fmt::format("{}(?{}, ?{}, ?{})", row == 0 ? "" : ", ", first, first + 1, first + 2);
    }
    return sql;
  }

  // The statement writing `rows` rows, or nullptr (with lastError) when it cannot be made.
  sqlite3_stmt* Upsert(std::size_t rows) {
    Statement& slot = upserts[rows - 1];
    if (!slot) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(connection.get(), UpsertSql(rows).c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        lastError = sqlite3_errmsg(connection.get());
        sqlite3_finalize(stmt);
        return nullptr;
      }
      slot.reset(stmt);
    }
    return slot.get();
  }

  // Steps a statement to its end and resets it; keeps SQLite's message when it fails.
  bool Run(sqlite3_stmt* stmt) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) lastError = sqlite3_errmsg(connection.get());
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  }

  // Binds one row of an upsert, starting at parameter `first`.
  static void BindRow(sqlite3_stmt* stmt, int first, const std::string& key, const Value& value) {
    sqlite3_bind_text(stmt, first, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(stmt, first + 1, kKindInt);
      sqlite3_bind_int64(stmt, first + 2, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_int(stmt, first + 1, kKindFloat);
      sqlite3_bind_double(stmt, first + 2, static_cast<double>(*f));  // NaN is stored as NULL
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_int(stmt, first + 1, kKindString);
      sqlite3_bind_text(stmt, first + 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
  }

  bool Erase(const std::string& key) {
    sqlite3_bind_text(erase.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return Run(erase.get());
  }

  using Row = const std::pair<const std::string, Value>*;
  using Rows = std::array<Row, kRowsPerUpsert>;

  // One transaction with every queued change; rolled back whole when any part fails.
  bool Write(const std::unordered_map<std::string, Value>& values, const std::unordered_set<std::string>& dirtyKeys,
             bool clearAll) {
    Rows rows{};
    const std::size_t count = clearAll ? 0 : NewValuesOnly(values, dirtyKeys, rows);
    const bool ok = count > 0 ? WriteRows(rows, count) : WriteInTransaction(values, dirtyKeys, clearAll);
    if (!ok && !sqlite3_get_autocommit(connection.get())) {
      const std::string error = lastError;
      Run(rollback.get());
      lastError = error;
    }
    return ok;
  }

  // The rows of the changed keys when there are at most kRowsPerUpsert and none was deleted;
  // else 0.
  static std::size_t NewValuesOnly(const std::unordered_map<std::string, Value>& values,
                                   const std::unordered_set<std::string>& dirtyKeys, Rows& rows) {
    if (dirtyKeys.size() > kRowsPerUpsert) return 0;
    std::size_t count = 0;
    for (const std::string& key : dirtyKeys) {
      auto found = values.find(key);
      if (found == values.end()) return 0;
      rows[count++] = &*found;
    }
    return count;
  }

  // One statement, which SQLite runs as a transaction of its own: all rows or none.
  bool WriteRows(const Rows& rows, std::size_t count) {
    sqlite3_stmt* stmt = Upsert(count);
    if (stmt == nullptr) return false;
    for (std::size_t row = 0; row < count; ++row) {
      BindRow(stmt, static_cast<int>(row * 3 + 1), rows[row]->first, rows[row]->second);
    }
    return Run(stmt);
  }

  bool WriteInTransaction(const std::unordered_map<std::string, Value>& values,
                          const std::unordered_set<std::string>& dirtyKeys, bool clearAll) {
    bool ok = Run(begin.get());
    if (ok && clearAll) ok = Run(eraseAll.get());
    for (auto key = dirtyKeys.begin(); ok && key != dirtyKeys.end(); ++key) {
      auto found = values.find(*key);
      if (found == values.end()) {
        ok = Erase(*key);
        continue;
      }
      sqlite3_stmt* stmt = upserts[0].get();
      BindRow(stmt, 1, found->first, found->second);
      ok = Run(stmt);
    }
    if (ok) ok = Run(commit.get());
    return ok;
  }
};

namespace {

// Checks that the open file is a store we can use and sets it up; returns the values it holds.
// Nothing is written to the file before it is known to be ours (or empty).
std::unordered_map<std::string, std::variant<int, float, std::string>> PrepareStore(Opener& opener, bool inMemory) {
  sqlite3* db = opener.db.get();
  sqlite3_extended_result_codes(db, 1);
  // Closing must not checkpoint a file we turn out not to own.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (sqlite3_db_readonly(db, "main") == 1) opener.Fail(StoreFault::Inaccessible, "is read-only");
  // Held for the store's whole life, so no other process can write the file behind our back;
  // in WAL mode this also keeps the WAL index in memory instead of a -shm file.
  opener.QueryText("PRAGMA locking_mode = EXCLUSIVE");

  // The first read: a file that is not a database, or is locked, fails here.
  const std::int64_t applicationId = opener.QueryInt("PRAGMA application_id");
  const std::int64_t formatVersion = opener.QueryInt("PRAGMA user_version");
  const std::int64_t objectCount = opener.QueryInt("SELECT count(*) FROM sqlite_schema");

  // The full check, not quick_check: a damaged key can leave the table out of key order, which
  // only the full check sees, and loading such a table would silently lose that key's value.
  const std::string check = opener.QueryText("PRAGMA integrity_check(1)");
  if (check != "ok") opener.Fail(StoreFault::Unreadable, fmt::format("is damaged ({})", check));

  // A new file, a 0-byte file or an empty database: nothing to lose, it becomes our store.
  const bool empty = applicationId == 0 && formatVersion == 0 && objectCount == 0;
  if (!empty) {
    if (applicationId != kApplicationId)
      opener.Fail(StoreFault::Unreadable, "is a database of another program, not a preferences store");
    if (formatVersion > kFormatVersion)
      opener.Fail(StoreFault::Unreadable, fmt::format("was written by a newer version of the game (format {}, this "
                                                      "version reads up to format {})",
                                                      formatVersion, kFormatVersion));
    if (formatVersion < 1) opener.Fail(StoreFault::Unreadable, fmt::format("has unknown format {}", formatVersion));
  }

  // From here on the file is ours.
  const std::string journalMode = opener.QueryText("PRAGMA journal_mode = WAL");
  if (!inMemory && journalMode != "wal")
    opener.Fail(StoreFault::Inaccessible, fmt::format("cannot use write-ahead logging (journal mode '{}')", journalMode));
  opener.QueryText("PRAGMA synchronous = NORMAL");

  if (empty) {
    opener.QueryText("BEGIN IMMEDIATE");
    opener.QueryText(kCreateSchema);
    opener.QueryText(fmt::format("PRAGMA application_id = {}", kApplicationId).c_str());
    opener.QueryText(fmt::format("PRAGMA user_version = {}", kFormatVersion).c_str());
    opener.QueryText("COMMIT");
  }

  if (opener.QueryInt("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'") != 1)
    opener.Fail(StoreFault::Unreadable, "has no preferences table");
  sqlite3_stmt* rawLoad = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &rawLoad, nullptr) != SQLITE_OK) {
    sqlite3_finalize(rawLoad);
    opener.Fail(StoreFault::Unreadable, fmt::format("has an unusable preferences table ({})", sqlite3_errmsg(db)));
  }
  Statement load(rawLoad);

  std::unordered_map<std::string, std::variant<int, float, std::string>> values;
  int rc;
  while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
    std::string key = ColumnText(load.get(), 0);
    const int kind = sqlite3_column_int(load.get(), 1);
    const int type = sqlite3_column_type(load.get(), 2);
    if (kind == kKindInt && type == SQLITE_INTEGER) {
      const std::int64_t value = sqlite3_column_int64(load.get(), 2);
      if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
        values.emplace(std::move(key), static_cast<int>(value));
        continue;
      }
    } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
      const float value = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                              : static_cast<float>(sqlite3_column_double(load.get(), 2));
      values.emplace(std::move(key), value);
      continue;
    } else if (kind == kKindString && type == SQLITE_TEXT) {
      values.emplace(std::move(key), ColumnText(load.get(), 2));
      continue;
    }
    opener.Fail(StoreFault::Unreadable, fmt::format("holds a malformed value for key '{}'", key));
  }
  if (rc != SQLITE_DONE) opener.FailWith(rc);

  // Validated: closing may checkpoint again.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return values;
}

// Renames file and its SQLite siblings to the first free "<name>.unreadable-<N>".
fs::path SetAside(const fs::path& file) {
  for (int n = 1;; ++n) {
    const fs::path target = WithSuffix(file, fmt::format(".unreadable-{}", n));
    bool free = !PathExists(target);
    for (const char* suffix : kSiblingSuffixes) free = free && !PathExists(WithSuffix(target, suffix));
    if (!free) continue;

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec)
      throw StoreError(StoreFault::Inaccessible, fmt::format("preferences file '{}' could not be moved to '{}' ({})",
                                                             file.string(), target.string(), ec.message()));
    for (const char* suffix : kSiblingSuffixes) {
      const fs::path sibling = WithSuffix(file, suffix);
      if (!PathExists(sibling)) continue;
      fs::rename(sibling, WithSuffix(target, suffix), ec);
      if (ec)
        Log::ErrorF("could not move '{}' next to '{}' ({})", sibling.string(), target.string(), ec.message());
    }
    return target;
  }
}

}  // namespace

PrefsStore::PrefsStore(fs::path path, std::unique_ptr<Database> db, std::unordered_map<std::string, Value> values)
    : path_(std::move(path)), db_(std::move(db)), values_(std::move(values)) {}

PrefsStore::~PrefsStore() {
  Commit();
  if (HasUncommittedChanges())
    Log::ErrorF("preferences file '{}': the last changes could not be saved and are lost", Describe());
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file, OpenMode mode) {
  if (mode == OpenMode::Normal) return OpenFile(file);
  try {
    return OpenFile(file);
  } catch (const StoreError& error) {
    if (error.Fault() != StoreFault::Unreadable) throw;
    const fs::path aside = SetAside(file);
    Log::WarningF("{}; moved it to '{}' and starting with empty preferences in '{}'", error.what(), aside.string(),
                  file.string());
  }
  return OpenFile(file);
}

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const fs::path& file) {
  Opener opener(file.string());
  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) opener.Fail(StoreFault::Inaccessible, fmt::format("cannot be created ({})", ec.message()));
  }
  const bool existed = PathExists(file);
  std::vector<fs::path> newSiblings;
  for (const char* suffix : kSiblingSuffixes)
    if (!PathExists(WithSuffix(file, suffix))) newSiblings.push_back(WithSuffix(file, suffix));

  std::unordered_map<std::string, Value> values;
  try {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, kOpenFlags, nullptr);
    opener.db.reset(raw);
    if (rc != SQLITE_OK) opener.FailWith(rc);
    values = PrepareStore(opener, /*inMemory=*/false);
  } catch (const StoreError&) {
    // Reading a WAL-mode file creates an empty -wal beside it; a file we refuse is left as it was.
    opener.db.reset();
    std::error_code ec;
    for (const fs::path& sibling : newSiblings)
      if (fs::is_regular_file(sibling, ec) && fs::file_size(sibling, ec) == 0) fs::remove(sibling, ec);
    throw;
  }
  if (!existed) Log::InfoF("created preferences file '{}'", file.string());
  return std::unique_ptr<PrefsStore>(new PrefsStore(file, Database::Create(opener, false), std::move(values)));
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
  Opener opener(":memory:");
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &raw, kOpenFlags, nullptr);
  opener.db.reset(raw);
  if (rc != SQLITE_OK) opener.FailWith(rc);
  auto values = PrepareStore(opener, /*inMemory=*/true);
  return std::unique_ptr<PrefsStore>(new PrefsStore({}, Database::Create(opener, true), std::move(values)));
}

fs::path PrefsStore::DefaultPath() {
  const fs::path relative = fs::path("antcolony") / "prefs.sqlite";
  // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / relative;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || *home == '\0')
    throw StoreError(StoreFault::Inaccessible, "no folder to keep the preferences in: neither XDG_DATA_HOME nor HOME is set");
  return fs::path(home) / ".local" / "share" / relative;
}

const PrefsStore::Value* PrefsStore::Find(const std::string& key) const {
  auto found = values_.find(key);
  return found == values_.end() ? nullptr : &found->second;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
  const Value* value = Find(key);
  const int* i = value ? std::get_if<int>(value) : nullptr;
  return i ? *i : defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
  const Value* value = Find(key);
  const float* f = value ? std::get_if<float>(value) : nullptr;
  return f ? *f : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  const Value* value = Find(key);
  const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
  return s ? *s : defaultValue;
}

void PrefsStore::SetInt(const std::string& key, int value) { Set(key, value); }
void PrefsStore::SetFloat(const std::string& key, float value) { Set(key, value); }
void PrefsStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void PrefsStore::Set(const std::string& key, Value value) {
  auto found = values_.find(key);
  if (found == values_.end()) {
    values_.emplace(key, std::move(value));
  } else {
    // Games set the same values every frame; an unchanged value is not a change to write.
    if (found->second == value) return;
    found->second = std::move(value);
  }
  dirtyKeys_.insert(key);
}

bool PrefsStore::HasKey(const std::string& key) const { return values_.contains(key); }

void PrefsStore::DeleteKey(const std::string& key) {
  // A key missing from memory is missing from the file once the queue is written.
  if (values_.erase(key) == 0) return;
  dirtyKeys_.insert(key);
}

void PrefsStore::DeleteAll() {
  if (values_.empty() && dirtyKeys_.empty()) return;
  values_.clear();
  dirtyKeys_.clear();
  clearAllPending_ = true;
}

void PrefsStore::CommitChanges() {
  if (!db_->Write(values_, dirtyKeys_, clearAllPending_)) {
    // Logged once per kind of failure: the frame loop retries every frame.
    if (db_->lastError != lastCommitError_)
      Log::ErrorF("could not save preferences to '{}' ({}); keeping the changes and trying again", Describe(),
                  db_->lastError);
    lastCommitError_ = db_->lastError;
    return;
  }
  dirtyKeys_.clear();
  clearAllPending_ = false;
  if (!lastCommitError_.empty()) Log::InfoF("saved preferences to '{}' again", Describe());
  lastCommitError_.clear();
}

void PrefsStore::Save() {
  Commit();
  if (HasUncommittedChanges() || db_->inMemory) return;
  const int rc = sqlite3_wal_checkpoint_v2(db_->connection.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK)
    Log::WarningF("could not checkpoint preferences file '{}' ({})", Describe(), sqlite3_errmsg(db_->connection.get()));
}

std::string PrefsStore::Describe() const { return db_->inMemory ? std::string(":memory:") : path_.string(); }

}  // namespace engine
