// A record kept as JSON text in the store: read, and when it reads, written and read again equal.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/content/JsonRecord.h"

namespace {

// Every kind of field a saved record has: numbers, a flag, text, lists, a map and a nested record.
struct Upgrades {
  int jaws = 0;
  bool wings = false;
  ENGINE_RECORD(Upgrades, jaws, wings)
  bool operator==(const Upgrades&) const = default;
};

struct Progress {
  int level = 1;
  long long gems = 0;
  unsigned runs = 0;
  float bestTime = 90.0f;
  double total = 0.0;
  std::string queenName = "Queen";
  std::vector<int> unlockedChambers;
  std::vector<Upgrades> history;
  std::map<std::string, int> counts;
  Upgrades upgrades;
  ENGINE_RECORD(Progress, level, gems, runs, bestTime, total, queenName, unlockedChambers, history, counts, upgrades)
  bool operator==(const Progress&) const = default;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Progress read;
  if (!engine::TryFromJsonText(text, read)) return 0;
  Progress again;
  if (!engine::TryFromJsonText(engine::ToJsonText(read), again) || !(again == read)) std::abort();
  return 0;
}
