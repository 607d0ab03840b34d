// The colony status as the run command's text line and as a JSON object with the same fields.
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "debug/ColonyStatus.h"
#include "tutorial/TutorialPhase.h"

namespace {

// Indexed by the numeric value of WorkerType, so the order here must follow the enum. The labels
// are also the keys of the "ants" object in the JSON. If kWorkerTypeCount grows without a new
// label, the last entry is a null pointer.
constexpr const char* kTypeLabels[kWorkerTypeCount] = {"player", "work", "battle", "feeders"};
// Indexed by the numeric value of GemType, under the same rule of order.
constexpr const char* kGemLabels[kGemTypeCount] = {"bronze", "iron", "diamond", "emerald", "amethyst"};

std::string UnlockPart(const ColonyStatus::UnlockCounts& u) {
  return fmt::format(" | unlock ready {} sand {} done {}/{}", u.ready, u.sandLeft, u.completed, u.total);
}

std::string EnemyPart(const ColonyStatus::EnemyCounts& e) {
  return fmt::format(" | enemies alive {} dead {} carcass {} food {} hidden {}", e.alive, e.dead, e.carcass,
                     e.carcassFood, e.hidden);
}

std::string WavePart(const ColonyStatus::WaveState& w) {
  return fmt::format(" | wave {} {}", w.level, w.running ? "running" : "not running");
}

// A closed menu gives an empty string, so Line can append the result without a test of its own.
std::string MenuPart(const ColonyStatus::MenuState& m) {
  if (!m.open) return {};
  return m.paused ? " | menu open, game paused" : " | menu open";
}

}  // namespace

// A negative value turns into a huge index in the cast, so the single comparison turns away both
// ends of the range.
const char* WorkerTypeLabel(WorkerType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kWorkerTypeCount ? kTypeLabels[index] : "unknown";
}

const char* GemTypeLabel(GemType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kGemTypeCount ? kGemLabels[index] : "unknown";
}

const char* QueenStateName(ColonyStatus::QueenState state) {
  switch (state) {
    case ColonyStatus::QueenState::None: return "none";
    case ColonyStatus::QueenState::Locked: return "locked";
    case ColonyStatus::QueenState::NoFreeSlot: return "no free slot";
    case ColonyStatus::QueenState::Max: return "max";
    case ColonyStatus::QueenState::Full: return "full";
    case ColonyStatus::QueenState::Eating: return "eating";
  }
  // Reached only by a value outside the enum; the switch has no default.
  return "none";
}

// The phase by name, or "finished" once nothing is left to play.
static std::string TutorialPart(int phase) {
  // The played test comes first, so PhaseName is only asked about a played phase. PhaseLast counts
  // as finished too.
  if (!IsPlayedPhase(phase) || phase == static_cast<int>(TutorialPhase::PhaseLast)) return "finished";
  return PhaseName(phase);
}

std::string ColonyStatus::Line() const {
  std::string line;
  for (int type = 0; type < kWorkerTypeCount; ++type) {
    const AntCounts& c = ants[static_cast<std::size_t>(type)];
    // A type without slots leaves no trace in the line, which also keeps out the player entry
    // while it stays empty.
    if (c.slots == 0) continue;
    // Each ant part ends with the separator because the food part always follows. The parts after
    // food begin with it instead, so any of them can be missing without leaving a stray bar.
    line += fmt::format("{} {}/{} (idle {}, walking {}, working {}, down {}) | ", kTypeLabels[type], c.hatched, c.slots,
                        c.idle, c.walking, c.working, c.collapsed);
  }
  line += fmt::format("food {}+{} | queen {} exp {}/{} eggs {} {}", foodShown, foodOverflow, queenLevel, queenExp,
                      queenNextExp, eggsWaiting, QueenStateName(queenState));
  if (unlocks) line += UnlockPart(*unlocks);
  if (enemies) line += EnemyPart(*enemies);
  if (wave) line += WavePart(*wave);
  if (menu) line += MenuPart(*menu);
  if (gemsGranted) line += fmt::format(" | gems granted {}", *gemsGranted);
  if (tutorialPhase) line += " | tutorial " + TutorialPart(*tutorialPhase);
  line += fmt::format(" | laid {} hatched {}", eggsLaid, eggsHatched);
  return line;
}

nlohmann::ordered_json ColonyStatus::Json() const {
  nlohmann::ordered_json json;
  // This reference points into the storage of json. An ordered_json object keeps its members in a
  // vector, so adding another key may move them: finish with antsJson before "food" is added.
  // Starting from an explicit object gives {} rather than null when no type has slots.
  nlohmann::ordered_json& antsJson = json["ants"] = nlohmann::ordered_json::object();
  for (int type = 0; type < kWorkerTypeCount; ++type) {
    const AntCounts& c = ants[static_cast<std::size_t>(type)];
    if (c.slots == 0) continue;
    antsJson[kTypeLabels[type]] = {{"slots", c.slots},     {"hatched", c.hatched}, {"idle", c.idle},
                                   {"walking", c.walking}, {"working", c.working}, {"down", c.collapsed}};
  }
  json["food"] = {{"shown", foodShown}, {"overflow", foodOverflow}};
  json["queen"] = {{"level", queenLevel},     {"exp", queenExp},
                   {"nextExp", queenNextExp}, {"eggs", eggsWaiting},
                   {"state", QueenStateName(queenState)}};
  // Null is written first so that the key exists, and holds its place in the order, even without
  // the manager. The parts below do the same.
  json["unlock"] = nullptr;
  if (unlocks) {
    json["unlock"] = {
        {"ready", unlocks->ready}, {"sand", unlocks->sandLeft}, {"done", unlocks->completed}, {"total", unlocks->total}};
  }
  json["enemies"] = nullptr;
  if (enemies) {
    json["enemies"] = {{"alive", enemies->alive},
                       {"dead", enemies->dead},
                       {"carcass", enemies->carcass},
                       {"food", enemies->carcassFood},
                       {"hidden", enemies->hidden}};
  }
  json["wave"] = nullptr;
  if (wave) json["wave"] = {{"level", wave->level}, {"running", wave->running}};
  json["menu"] = nullptr;
  // Unlike the text line, a closed menu is still reported here, with open as false.
  if (menu) json["menu"] = {{"open", menu->open}, {"paused", menu->paused}};
  json["gemsGranted"] = nullptr;
  if (gemsGranted) json["gemsGranted"] = *gemsGranted;
  json["tutorial"] = nullptr;
  if (tutorialPhase) json["tutorial"] = TutorialPart(*tutorialPhase);
  json["laid"] = eggsLaid;
  json["hatched"] = eggsHatched;
  return json;
}
