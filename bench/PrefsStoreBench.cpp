// Preferences store cost on a save of realistic size (the argument: keys, mostly saved levels
// with long scene-path keys, some strings):
//   BM_OpenStore   one open of the file: checks, integrity check and loading every value
//   BM_CommitStore one frame's commit of a few changed keys (what a playing colony writes)
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store/PrefsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SaveFile {
 public:
  explicit SaveFile(int keys)
      : dir_(fs::temp_directory_path() / fmt::format("prefs-bench-{}-{}", ::getpid(), keys)), file_(dir_ / "prefs.sqlite") {
    fs::remove_all(dir_);
    auto store = PrefsStore::Open(file_);
    for (int i = 0; i < keys; ++i) {
      const std::string key = fmt::format("Colony/AntRooms/Room{}/Worker{}/Level", i / 20, i % 20);
      if (i % 10 == 9) store->SetString(key + "Item", std::string(40, 'e'));
      else store->SetInt(key, i);
    }
    store->Save();
  }
  ~SaveFile() { fs::remove_all(dir_); }
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  const fs::path& file() const { return file_; }

 private:
  fs::path dir_;
  fs::path file_;
};

void BM_OpenStore(benchmark::State& state) {
  const SaveFile save(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PrefsStore::Open(save.file()));
}
BENCHMARK(BM_OpenStore)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_CommitStore(benchmark::State& state) {
  const SaveFile save(static_cast<int>(state.range(0)));
  auto store = PrefsStore::Open(save.file());
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // A food into a slot, a hit point lost, an experience gained: keys spread over the save.
    for (int change = 0; change < 3; ++change) {
      const int i = (frame * 7 + change * 131) % static_cast<int>(state.range(0)) / 10 * 10;
      store->SetInt(fmt::format("Colony/AntRooms/Room{}/Worker{}/Level", i / 20, i % 20), frame);
    }
    store->Commit();
  }
}
BENCHMARK(BM_CommitStore)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
