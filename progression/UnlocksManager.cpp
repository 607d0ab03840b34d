#include "progression/UnlocksManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "colony/AntsManager.h"
#include "data/DataManager.h"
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
  for (UnlockArea* area : engine::FindObjectsOfType<UnlockArea>(true)) area->Init(step, CutInDelay);
  UpdateUnlockAreas();
  // Subscribed after the first walk: a scene start asks no ant to re-plan.
  OnAnyUnlocked.Add(
      [] {
        if (AntsManager* ants = AntsManager::Main()) ants->AIUpdateRequest(WorkerType::Work);
      },
      destroyToken());
}

void UnlocksManager::UpdateUnlockAreas() {
  const int step = StepValue();
  // Each chain opens up to and including its first area that is not completed, as far as the
  // step value reaches.
  for (const UnlockNode& node : unlockNodes) {
    for (const engine::Handle<UnlockArea>& handle : node.list) {
      UnlockArea* area = handle.Get();
      if (!area || !area->UpdateUnlockMode(step) || !area->IsCompletedMode()) break;
    }
  }

  int exp = 0;
  const int level = GetBeginLevel(exp);
  DataManager* data = DataManager::Main();
  if (LevelValue* savedExp = data ? data->playerExp.Get() : nullptr) savedExp->SetValue(exp);
  LevelValue* savedLevel = data ? data->playerLevel.Get() : nullptr;
  if (savedLevel && savedLevel->Value() < level && level >= 1) {
    savedLevel->SetValue(level);
    ReadyLevelLocks(level, step);
  }
  OnAnyUnlocked();
}

void UnlocksManager::ReadyLevelLocks(int level, int step) {
  // In order, up to the first that is not completed, never beyond index level - 1.
  for (int i = 1; i <= level && i <= static_cast<int>(levelLocks.size()); ++i) {
    UnlockArea* area = levelLocks[static_cast<std::size_t>(i - 1)].Get();
    if (!area || !area->UpdateUnlockMode(step)) return;
    if (i == level || !area->IsCompletedMode()) return;
  }
}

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
      if (lock && area->UnlockStep() < lockStep) threshold += area->Exp();
    }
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
    std::erase_if(node.list, [lastStep](const engine::Handle<UnlockArea>& handle) {
      const UnlockArea* area = handle.Get();
      return area && area->UnlockStep() > lastStep;
    });
  }
  if (!action) return;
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

void UnlocksManager::Finishing() {
  for (std::size_t i = 0; i < unlocks.size(); ++i) {
    try {
      UnlockArea* area = unlocks[i].unlockArea.Get();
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
