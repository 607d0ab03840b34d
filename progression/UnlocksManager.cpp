/*
 * Runs the unlock progress during play and builds the lists it runs on at design time. In a walk,
 * data moves one way: the chains settle the areas' modes, experience and level are computed from
 * those modes, and a rise of the saved level then readies level locks. Experience is summed afresh
 * on each walk, so walking twice counts nothing twice. The design-time commands match sheet rows
 * and path lines to `unlocks` by index, so the order of that list must stay in step with the
 * sheet.
 */
#include "progression/UnlocksManager.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>

#include "colony/AntsManager.h"
#include "data/DataManager.h"
#include "data/LevelDesigner.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"

void UnlocksManager::UnlockState::Fields(engine::FieldVisitor& f) {
  f("id", id);
  f("unlockArea", unlockArea);
  f("sandUnlock", sandUnlock);
}

void UnlocksManager::UnlockNode::Fields(engine::FieldVisitor& f) { f("list", list); }

void UnlocksManager::Fields(engine::FieldVisitor& f) {
  f("unlocks", unlocks);
  f("levelLocks", levelLocks);
  f("unlockNodes", unlockNodes);
  f("unlockStepValue", unlockStepValue);
}

UnlocksManager* UnlocksManager::Main() { return engine::MainInstance<UnlocksManager>(); }

std::vector<UnlockArea*> UnlocksManager::RegisteredAreas() const {
  std::vector<UnlockArea*> areas;
  for (const UnlockState& state : unlocks) {
    // Records whose area is gone are skipped, so an index into this result need not match an index
    // into `unlocks`.
    if (UnlockArea* area = state.unlockArea.Get()) areas.push_back(area);
  }
  return areas;
}

int UnlocksManager::StepValue() const {
  const LevelValue* step = unlockStepValue.Get();
  return step ? step->Value() : 0;
}

void UnlocksManager::SetSceneLevel(int sceneLevel) {
  for (UnlockArea* area : RegisteredAreas()) area->SetSceneLevel(sceneLevel);
}

void UnlocksManager::Init() {
  LevelValue* step = unlockStepValue.Get();
  // Every area gets its step object before the walk below first asks one to update its mode.
  for (UnlockArea* area : engine::FindObjectsOfType<UnlockArea>(true)) area->Init(step, CutInDelay);
  UpdateUnlockAreas();
  // Subscribed after the first walk: a scene start asks no ant to re-plan.
  OnAnyUnlocked.Add(
      [] {
        // The manager is looked up at each raise, so a scene without one simply asks nobody.
        if (AntsManager* ants = AntsManager::Main()) ants->AIUpdateRequest(WorkerType::Work);
      },
      destroyToken());
}

void UnlocksManager::UpdateUnlockAreas() {
  // Read once, so the chains and the level locks of one walk are judged against the same step.
  const int step = StepValue();
  // Each chain opens up to and including its first area that is not completed, as far as the
  // step value reaches.
  for (const UnlockNode& node : unlockNodes) {
    for (const engine::Handle<UnlockArea>& handle : node.list) {
      UnlockArea* area = handle.Get();
      // The mode is updated before it is tested, so the first area not completed is still readied.
      // With completed, completed, ready, locked, the walk touches three areas and stops. An empty
      // handle also ends its chain, while the other chains go on.
      if (!area || !area->UpdateUnlockMode(step) || !area->IsCompletedMode()) break;
    }
  }

  int exp = 0;
  // Must follow the chain walk, because the sum depends on which areas are completed now.
  const int level = GetBeginLevel(exp);
  DataManager* data = DataManager::Main();
  if (LevelValue* savedExp = data ? data->playerExp.Get() : nullptr) savedExp->SetValue(exp);
  LevelValue* savedLevel = data ? data->playerLevel.Get() : nullptr;
  // The saved level only rises here, and level locks are readied only in a walk that raises it.
  // Level 0 means that not even the first threshold is met, so there is no lock to ready.
  if (savedLevel && savedLevel->Value() < level && level >= 1) {
    savedLevel->SetValue(level);
    ReadyLevelLocks(level, step);
  }
  // Raised last, so listeners find the experience and level already saved.
  OnAnyUnlocked();
}

// With level 2, levelLocks[0] is updated first, and levelLocks[1] gets its turn only if that one
// is completed.
void UnlocksManager::ReadyLevelLocks(int level, int step) {
  // In order, up to the first that is not completed, never beyond index level - 1.
  for (int i = 1; i <= level && i <= static_cast<int>(levelLocks.size()); ++i) {
    UnlockArea* area = levelLocks[static_cast<std::size_t>(i - 1)].Get();
    if (!area || !area->UpdateUnlockMode(step)) return;
    if (i == level || !area->IsCompletedMode()) return;
  }
}

// Example: areas at steps 1 to 4 give 10 experience each and the locks stand at steps 2 and 4, so
// the thresholds are 10 and 30. Nothing completed gives level 0; step 1 completed gives 10, which
// meets the first threshold but not the second, so level 1; all four completed give 40 and level
// 2.
int UnlocksManager::GetBeginLevel(int& beginExp) const {
  const std::vector<UnlockArea*> areas = RegisteredAreas();
  beginExp = 0;
  for (const UnlockArea* area : areas) {
    if (area->IsCompletedMode()) beginExp += area->Exp();
  }
  for (std::size_t index = 0; index < levelLocks.size(); ++index) {
    const UnlockArea* lock = levelLocks[index].Get();
    // A level-lock entry that names nothing asks for no experience.
    const int lockStep = lock ? lock->UnlockStep() : 0;
    int threshold = 0;
    for (const UnlockArea* area : areas) {
      // Strictly less, so a lock's own experience is not part of its threshold; otherwise it would
      // have to be completed before the level that opens it.
      if (lock && area->UnlockStep() < lockStep) threshold += area->Exp();
    }
    // The first threshold not met decides, which is why levelLocks must be in ascending step
    // order.
    if (beginExp < threshold) return static_cast<int>(index);
  }
  return static_cast<int>(levelLocks.size());
}

WorkSpace* UnlocksManager::GetMinSandUnlock() const {
  const UnlockArea* best = nullptr;
  for (const UnlockArea* area : RegisteredAreas()) {
    if (area->UnlockMode() != UnlockArea::Mode::Ready || area->IsComingSoon()) continue;
    if (!area->gameObject()->activeInHierarchy() || area->StackSandCount() <= 0) continue;
    // Strictly more: on a tie the earlier area stays.
    if (!best || area->StackSandCount() > best->StackSandCount()) best = area;
  }
  return best ? best->UnlockPoint() : nullptr;
}

void UnlocksManager::SetLastUnlock(UnlockArea& lastUnlock, std::function<void()> action) {
  const int lastStep = lastUnlock.UnlockStep();
  for (UnlockNode& node : unlockNodes) {
    // The cut goes by step number, not by position, and so also reaches chains that do not hold
    // `lastUnlock`. With a last step of 5, a chain of 3, 5, 8 keeps 3 and 5. `unlocks` is left
    // alone, so the cut areas still count in GetAllExp and in the level thresholds.
    std::erase_if(node.list, [lastStep](const engine::Handle<UnlockArea>& handle) {
      const UnlockArea* area = handle.Get();
      return area && area->UnlockStep() > lastStep;
    });
  }
  if (!action) return;
  // A completed area may have raised its event already, so the action runs now instead of waiting
  // for it.
  if (lastUnlock.IsCompletedMode()) {
    action();
    return;
  }
  lastUnlock.OnComplete.Add(std::move(action), destroyToken());
}

int UnlocksManager::GetAllExp() const {
  int total = 0;
  for (const UnlockArea* area : RegisteredAreas()) total += area->Exp();
  return total;
}

// ---- design-time commands ----------------------------------------------------------------------

namespace {

int ParseWholeNumber(const std::string& cell, int column) {
  const auto begin = cell.find_first_not_of(" \t\r");
  const auto end = cell.find_last_not_of(" \t\r");
  int value = 0;
  // A blank cell gives an empty range here, which keeps npos out of the pointer arithmetic and is
  // rejected below.
  const char* first = begin == std::string::npos ? cell.data() : cell.data() + begin;
  const char* last = begin == std::string::npos ? cell.data() : cell.data() + end + 1;
  const auto [stop, error] = std::from_chars(first, last, value);
  // The whole trimmed cell must be used up: " 12" gives 12, while "1.5" stops at the point and
  // throws. A leading plus sign and a number too large for int are refused as well.
  if (first == last || error != std::errc() || stop != last) {
    throw std::invalid_argument("column " + std::to_string(column) + ": '" + cell + "' is not a whole number");
  }
  return value;
}

// The match is exact, including case, so any other word, "coming soon" among them, gives Ready.
UnlockArea::Mode ModeOfWord(const std::string& word) {
  if (word == "Free") return UnlockArea::Mode::Completed;
  if (word == "Hide") return UnlockArea::Mode::Hide;
  if (word == "Lock") return UnlockArea::Mode::Lock;
  return UnlockArea::Mode::Ready;
}

void CollectObstacleViews(const engine::GameObject& object, std::vector<engine::GameObject*>& views) {
  const engine::Transform& transform = object.transform();
  for (int i = 0; i < transform.childCount(); ++i) {
    engine::GameObject* child = transform.GetChild(i)->gameObject();
    // Nothing below a hidden child can be shown, so its whole branch is skipped.
    if (!child->activeInHierarchy()) continue;
    const std::string& name = child->name();
    if (name.starts_with("Lock") && name.ends_with("_geo")) views.push_back(child);
    // Runs for matching children too, and right after the match, so a parent comes before its
    // descendants. AutoLink hands out views by this order.
    CollectObstacleViews(*child, views);
  }
}

void SortByStep(std::vector<UnlockArea*>& areas) {
  // Stable, so areas with equal steps keep their sheet order.
  std::stable_sort(areas.begin(), areas.end(),
                   [](const UnlockArea* a, const UnlockArea* b) { return a->UnlockStep() < b->UnlockStep(); });
}

}  // namespace

std::vector<engine::GameObject*> UnlocksManager::ObstacleViews() const {
  std::vector<engine::GameObject*> views;
  if (gameObject()->activeInHierarchy()) CollectObstacleViews(*gameObject(), views);
  return views;
}

void UnlocksManager::AutoLink(const std::string& spreadSheet) {
  // The old links go before the first row is read, so an import that stops early leaves no chains.
  levelLocks.clear();
  for (UnlockNode& node : unlockNodes) node.list.clear();
  unlockNodes.clear();
  std::vector<UnlockArea*> locks;
  std::vector<UnlockArea*> chainA;
  std::vector<UnlockArea*> chainB;
  const std::vector<engine::GameObject*> views = ObstacleViews();
  const std::vector<std::vector<std::string>> rows = LevelDesigner::SheetToList(spreadSheet, false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i >= unlocks.size()) {
      engine::Log::ErrorF("out of range{}", i);
      return;
    }
    try {
      const std::vector<std::string>& columns = rows[i];
      if (columns.size() < 4) {
        throw std::invalid_argument("the row has " + std::to_string(columns.size()) + " of the 4 columns it needs");
      }
      // Both numbers and the area are checked before the area is changed, so a row that fails on
      // them leaves its area as it was.
      const int number = ParseWholeNumber(columns[0], 0);
      const int coin = ParseWholeNumber(columns[2], 2);
      UnlockArea* area = unlocks[i].unlockArea.Get();
      if (!area) throw std::invalid_argument("the record names no unlock area");
      const std::string& word = columns[3];
      if (word == "coming soon") area->SetIsComingSoon(true);
      // -30 is a level lock at step 30, 12 is chain A at step 12, and 1012 is chain B at step 12.
      // Both chains thus share one step scale with the locks, which lets each lock cut both.
      int step = number;
      if (number < 0) {
        levelLocks.emplace_back(area);  // a stop at a later row leaves these, unordered
        locks.push_back(area);
        step = -number;
      } else if (number < 1000) {
        chainA.push_back(area);
      } else {
        chainB.push_back(area);
        step = number - 1000;
      }
      area->SetProperty(coin, step, 0, ModeOfWord(word), i < views.size() ? views[i] : nullptr);
    } catch (const std::exception& error) {
      engine::Log::ErrorF("any Error {}\n{}", i, error.what());
      return;
    }
  }
  // Sorting waits until SetProperty has given every area its step, since the order is read back
  // from UnlockStep.
  SortByStep(locks);
  levelLocks.assign(locks.begin(), locks.end());
  SortByStep(chainA);
  SortByStep(chainB);
  BuildChains(std::move(chainA), std::move(chainB));
}

void UnlocksManager::BuildChains(std::vector<UnlockArea*> chainA, std::vector<UnlockArea*> chainB) {
  // At each level lock: a chain of the areas after it, and those before it leave the list. The
  // last chains hold what is left.
  const auto cut = [this](std::vector<UnlockArea*>& chain, int lockStep) {
    // With 4, 5, 7 in the chain and locks at 3 and 6, the first cut makes 4, 5, 7 and the second
    // makes 7, and 7 is also what is left at the end. An area can therefore stand in several
    // chains and be updated more than once in a walk.
    UnlockNode node;
    for (UnlockArea* area : chain) {
      if (area->UnlockStep() > lockStep) node.list.emplace_back(area);
    }
    unlockNodes.push_back(std::move(node));
    std::erase_if(chain, [lockStep](const UnlockArea* area) { return area->UnlockStep() < lockStep; });
  };
  // The locks must ascend, because each cut drops areas that a lower lock would still need.
  for (const engine::Handle<UnlockArea>& handle : levelLocks) {
    const UnlockArea* lock = handle.Get();
    if (!lock) continue;
    cut(chainA, lock->UnlockStep());
    cut(chainB, lock->UnlockStep());
  }
  for (const std::vector<UnlockArea*>* rest : {&chainA, &chainB}) {
    UnlockNode node;
    for (UnlockArea* area : *rest) node.list.emplace_back(area);
    unlockNodes.push_back(std::move(node));
  }
}

void UnlocksManager::Finishing() {
  for (std::size_t i = 0; i < unlocks.size(); ++i) {
    try {
      UnlockArea* area = unlocks[i].unlockArea.Get();
      // Thrown so that an empty record takes the same log-and-stop path as a failing area.
      if (!area) throw std::runtime_error("the record names no unlock area");
      area->FetchComingSoon();
    } catch (const std::exception& error) {
      engine::Log::ErrorF("anyFinishingError{}\n{}", i, error.what());
      return;
    }
  }
}

std::string UnlocksManager::GetPath() const {
  std::string text;
  // Each line ends in a break, so SetPath sees one extra empty line, which it ignores. Lines and
  // records match up only while every record has its area.
  for (const UnlockArea* area : RegisteredAreas()) text += area->GetPath() + "\n";
  return text;
}

void UnlocksManager::SetPath(const std::string& unlockPath, bool setDirty) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = unlockPath.find('\n'); at != std::string::npos; at = unlockPath.find('\n', start)) {
    lines.push_back(unlockPath.substr(start, at - start));
    start = at + 1;
  }
  lines.push_back(unlockPath.substr(start));
  // Checked before the first write, so a text that is too short changes nothing.
  if (lines.size() < unlocks.size()) {
    throw std::out_of_range("SetPath: " + std::to_string(lines.size()) + " lines for " +
                            std::to_string(unlocks.size()) + " unlock areas");
  }
  for (std::size_t i = 0; i < unlocks.size(); ++i) {
    unlocks[i].id = lines[i];
    if (UnlockArea* area = unlocks[i].unlockArea.Get()) area->SetPath(lines[i], setDirty);
  }
}

void UnlocksManager::ReplacePath(const std::string& from, const std::string& to) {
  for (UnlockArea* area : GetComponentsInChildren<UnlockArea>(true)) area->ReplacePath(from, to);
}
