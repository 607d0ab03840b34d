// The preferences store opened on a damaged or foreign file. Each open ends in a store or a
// StoreError; a store keeps what is written to it across a reopen, and an unreadable file set
// aside with StartFresh leaves an empty store in its place.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() : path_(fs::temp_directory_path() / ("antcolony-fuzz-prefs-" + std::to_string(::getpid()))) {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // The file of this input, in an emptied folder.
  fs::path Fresh(const std::uint8_t* data, std::size_t size) const {
    fs::remove_all(path_);
    fs::create_directories(path_);
    const fs::path file = path_ / "prefs.sqlite";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
  }

 private:
  fs::path path_;
};

// Writes two values; false when the store kept them queued (refused, and logged).
bool WriteTwo(engine::PrefsStore& store) {
  store.SetString("fuzz/text", "kept");
  store.SetInt("fuzz/count", 7);
  store.Save();
  return !store.HasUncommittedChanges();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folder folder;
  const fs::path file = folder.Fresh(data, size);
  std::unique_ptr<engine::PrefsStore> store;
  try {
    store = engine::PrefsStore::Open(file);
  } catch (const engine::StoreError& e) {
    if (e.Fault() != engine::StoreFault::Unreadable) return 0;
    store = engine::PrefsStore::Open(file, engine::PrefsStore::OpenMode::StartFresh);
    if (store->HasKey("fuzz/text")) std::abort();
  }
  const bool written = WriteTwo(*store);
  store.reset();
  // A file the store accepted and wrote to opens again, with what was written.
  store = engine::PrefsStore::Open(file);
  if (written && (store->GetString("fuzz/text") != "kept" || store->GetInt("fuzz/count") != 7)) std::abort();
  return 0;
}
