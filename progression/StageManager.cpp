/*
 * Offers the ways out of the current world and travels along the first one taken. Start launches
 * ChooseAndTravel, which waits in GetStageButtonPress for a world button or a travel area, then
 * has SceneChange store the progress and call the scene changer. The gate to the next world is
 * handled apart: CheckNextStageArea shuts it and ties its opening to the world's last unlock area.
 * After arrival, SetStartPoint compares the changer's previous and current scene names to place
 * the ant.
 */
#include "progression/StageManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/flow/CompletionSource.h"
#include "engine/flow/Tween.h"
#include "progression/StageChangeButton.h"
#include "progression/UnlocksManager.h"
#include "shell/SceneChanger.h"

namespace {

// Wraps the adder in a type of its own, as the engine's statics are looked up by type.
struct ArrowSeam {
  StageManager::ArrowTargetAdder add;
};

std::string ActiveSceneName() {
  const engine::Scene* active = engine::Engine::Current().scenes().GetActiveScene();
  return active ? active->name() : std::string();
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace

void StageManager::Fields(engine::FieldVisitor& f) {
  f("latestStageLevel", latestStageLevel);
  f("lastStageLevel", lastStageLevel);
  f("buttonsParent", buttonsParent);
  f("sceneNames", sceneNames);
  f("stageParams", stageParams);
  f("toPrevStageArea", toPrevStageArea);
  f("toNextStageArea", toNextStageArea);
  f("nextStageFocus", nextStageFocus);
  f("tmpNextWorld", tmpNextWorld);
  f("tmpPrevWorld", tmpPrevWorld);
}

// Returned by reference so that a function can be assigned to it; while it is empty,
// AddArrowToNextArea does nothing.
StageManager::ArrowTargetAdder& StageManager::AddArrowTarget() {
  return engine::Engine::Current().Statics<ArrowSeam>().add;
}

StageManager* StageManager::Main() { return engine::MainInstance<StageManager>(); }

void StageManager::Start() {
  engine::Forget(ChooseAndTravel(), engine::ForgetOptions("StageManager.GetStageButtonPress")
                                        .OnCanceled([] { engine::Log::Info("Scene change was canceled."); })
                                        .OnError([](std::exception_ptr error) {
                                          // An exception_ptr gives no access to its message, so it
                                          // is thrown again to reach what().
                                          try {
                                            std::rethrow_exception(error);
                                          } catch (const std::exception& e) {
                                            engine::Log::ErrorF("Error during scene change: {}", e.what());
                                          }
                                        }));
}

engine::Task<> StageManager::ChooseAndTravel() {
  engine::Task<std::string> choice = GetStageButtonPress(sceneNames, destroyToken());
  const std::string sceneName = co_await std::move(choice);
  SceneChange(sceneName);
}

int StageManager::IndexOf(const std::string& sceneName) const {
  const auto found = std::find(sceneNames.begin(), sceneNames.end(), sceneName);
  return found == sceneNames.end() ? -1 : static_cast<int>(found - sceneNames.begin());
}

int StageManager::GetCurrentSceneIndex() const { return IndexOf(ActiveSceneName()); }

engine::Task<std::string> StageManager::GetStageButtonPress(std::vector<std::string> names,
                                                            engine::CancellationToken ct) {
  const auto found = std::find(names.begin(), names.end(), ActiveSceneName());
  // -1 for a scene that is not listed: both neighbours then stay empty and neither area leads
  // anywhere. With three names and current 1, the neighbours are names 0 and 2.
  const int current = found == names.end() ? -1 : static_cast<int>(found - names.begin());
  const int last = static_cast<int>(names.size()) - 1;
  const std::string prevScene = current > 0 ? names[static_cast<std::size_t>(current - 1)] : std::string();
  const std::string nextScene = current != -1 && current < last ? names[static_cast<std::size_t>(current + 1)] : std::string();

  // Shown numbers start at 1 while indices start at 0: at index 1, which is World 2, the labels
  // read World 1 and World 3.
  if (engine::ui::Text* label = tmpPrevWorld.Get()) label->text = "World " + std::to_string(current);
  if (engine::ui::Text* label = tmpNextWorld.Get()) label->text = "World " + std::to_string(current + 2);

  engine::CompletionSource<std::string> chosen;
  // Buttons and areas race: the first choice counts, later ones find the source set.
  const auto choose = [chosen](const std::string& sceneName) { auto source = chosen; source.TrySetResult(sceneName); };

  const int latest = latestStageLevel.Get() ? latestStageLevel.Get()->Value() : 0;
  // Buttons go up to the furthest world reached. With latest 2 and five stageParams that is 0 to
  // 2; with no stageParams the bound is -1 and the loop is skipped.
  const int lastButton = std::min(latest, static_cast<int>(stageParams.size()) - 1);
  for (int index = 0; index <= lastButton; ++index) {
    if (index == current || index >= static_cast<int>(names.size())) continue;
    const engine::GameObject* original = stageParams[static_cast<std::size_t>(index)].StageChangeButtonTemplate.Get();
    if (!original) {
      engine::Log::ErrorF("StageManager: world {} has no button template '{}'", index,
                          stageParams[static_cast<std::size_t>(index)].StageChangeButtonTemplate.name());
      continue;
    }
    engine::GameObject* copy = engine::Instantiate(*original, buttonsParent.Get());
    const StageChangeButton* button = copy->GetComponent<StageChangeButton>();
    if (engine::ui::Button* pressed = button ? button->StageButton() : nullptr) {
      pressed->onClick.Add([choose, sceneName = names[static_cast<std::size_t>(index)]]() mutable { choose(sceneName); }, ct);
    }
  }

  if (StageChangeArea* area = toPrevStageArea.Get()) {
    if (!prevScene.empty()) {
      area->entered.Add([choose, prevScene](engine::Collider&) mutable { choose(prevScene); }, ct);
      area->gameObject()->SetActive(true);
    } else {
      area->gameObject()->SetActive(false);
    }
  }
  if (StageChangeArea* area = toNextStageArea.Get()) {
    if (!nextScene.empty()) {
      area->entered.Add([choose, nextScene](engine::Collider&) mutable { choose(nextScene); }, ct);
      // Only notes that a next world exists. SetNextAreaActive needs this flag to show the area,
      // so it has to be set before CheckNextStageArea runs below.
      _toNextAreaActiveFlag = true;
    } else {
      area->gameObject()->SetActive(false);
    }
  }

  CheckNextStageArea(current);

  engine::Task<std::string> first = chosen.GetTask(ct);
  const std::string sceneName = co_await std::move(first);
  co_return sceneName;
}

// Shuts the gate, then picks one of three cases by the furthest world reached. With latest 2,
// world 1 was passed before and its gate opens quietly. In world 2 the gate opens with arrow and
// cut-in if the last area is still to be completed; if that area is completed but the player has
// not moved on, only a delayed arrow points the way.
void StageManager::CheckNextStageArea(int currentIndex) {
  const int latest = latestStageLevel.Get() ? latestStageLevel.Get()->Value() : 0;
  UnlocksManager* unlocks = UnlocksManager::Main();
  UnlockArea* last = unlocks && !unlocks->unlocks.empty() ? unlocks->unlocks.back().unlockArea.Get() : nullptr;
  if (!last) {
    // The buttons and the way back still work; only the gate needs the world's last area.
    engine::Log::WarningF("StageManager: '{}' has no registered unlock areas, so it offers no gate to the next world",
                          ActiveSceneName());
    SetNextAreaActive(false);
    return;
  }

  // Shut before a callback is handed over, so that this call cannot undo an opening.
  SetNextAreaActive(false);
  const engine::Handle<StageManager> self(this);
  const auto open = [self] {
    if (StageManager* stage = self.Get()) stage->SetNextAreaActive(true);
  };
  if (currentIndex < latest) {
    // Reached before: the gate opens with the area, without arrow or cut-in.
    unlocks->SetLastUnlock(*last, open);
  } else if (!last->IsCompletedMode()) {
    unlocks->SetLastUnlock(*last, [self] {
      StageManager* stage = self.Get();
      if (!stage) return;
      stage->SetNextAreaActive(true);
      stage->AddArrowToNextArea();
      // Runs on real time, so a paused game does not hold the cut-in back. The link drops the call
      // when the stage is destroyed.
      engine::Tweens()
          .DelayedCall(CutInDelay,
                       [self] {
                         StageManager* later = self.Get();
                         if (FocusCamera* cut = later ? later->nextStageFocus.Get() : nullptr) cut->Focus();
                       })
          .SetUpdate(true)
          .SetLink(stage->destroyToken());
    });
  } else {
    unlocks->SetLastUnlock(*last, open);
    if (AddArrowTarget()) {
      engine::Tweens()
          .DelayedCall(ReturnArrowDelay,
                       [self] {
                         if (const StageManager* stage = self.Get()) stage->AddArrowToNextArea();
                       })
          .SetUpdate(true)
          .SetLink(destroyToken());
    }
  }
}

void StageManager::AddArrowToNextArea() const {
  const ArrowTargetAdder& add = AddArrowTarget();
  StageChangeArea* area = toNextStageArea.Get();
  if (add && area) add(*area->gameObject(), ArrowPriority, ArrowDistance);
}

void StageManager::SetNextAreaActive(bool flag) {
  engine::Log::InfoF("SetNext_{}:{}", BoolText(flag), BoolText(_toNextAreaActiveFlag));
  // Both must hold: the flag is set only where a next world exists, so completing the final
  // world's last area shows no gate.
  if (StageChangeArea* area = toNextStageArea.Get()) area->gameObject()->SetActive(flag && _toNextAreaActiveFlag);
}

void StageManager::SceneChange(const std::string& sceneName) {
  const int from = GetCurrentSceneIndex();
  const int to = IndexOf(sceneName);
  // Stored before the scene change starts, and even when there is no scene changer. Going from
  // index 1 to 2 with latest 1 sets both values to 2; going back to 0 changes only the last one
  // and passes 2 instead of 1 to the changer.
  if (LevelValue* lastValue = lastStageLevel.Get()) lastValue->SetValue(to);
  if (LevelValue* latest = latestStageLevel.Get(); latest && latest->Value() < to) latest->SetValue(to);
  if (SceneChanger* changer = SceneChanger::Instance()) {
    engine::Forget(changer->SceneChangeAsync(sceneName, from < to ? 1 : 2, TravelFadeInDelay),
                   "SceneChanger.SceneChangeAsync");
  }
}

void StageManager::SetStartPoint(engine::NavMeshAgent& agent) const {
  const SceneChanger* changer = SceneChanger::Instance();
  if (!changer) return;
  const int prev = IndexOf(changer->PrevSceneName());
  const int current = IndexOf(changer->CurrentSceneName());
  // An unlisted previous or current scene, or a reload of the same one, leaves the agent where it
  // is.
  if (prev < 0 || current < 0 || prev == current) return;
  // Back from a later world the ant comes out of the next area, else out of the previous one.
  const bool back = current < prev;
  const StageChangeArea* area = back ? toNextStageArea.Get() : toPrevStageArea.Get();
  if (!area) return;
  const engine::Vector3 forward = back ? engine::Vector3(-1, 0, 0) : engine::Vector3(1, 0, 0);
  // Coming back from index 2 to 1, the ant is shifted along -x by StartPointOffset from the next
  // area and looks along -x. Warp puts the agent there at once instead of walking it.
  agent.Warp(area->transform().position() + forward * StartPointOffset);
  agent.transform().SetRotation(engine::Quat::LookRotation(forward, engine::Vector3(0, 1, 0)));
}
