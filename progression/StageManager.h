#pragma once
// A world scene's way to the other worlds: a button for every world reached so far (the current
// one excepted), a travel area to the previous and one to the next world with labels naming
// them, and the gate to the next world, closed until the world's last unlock area is completed.
// The first choice, a button or an area entered, changes the scene with a fade that tells
// forward from back. Two saved values remember the furthest world reached and the last one
// travelled to.

#include <functional>
#include <string>
#include <vector>

#include "data/LevelValue.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/flow/Task.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/ui/Text.h"
#include "progression/StageChangeArea.h"
#include "shell/FocusCamera.h"

class StageManager : public engine::Component {
  ENGINE_COMPONENT(StageManager)
 public:
  static constexpr float TravelFadeInDelay = 1;    // seconds before the next world fades in
  static constexpr float CutInDelay = 3;           // unscaled seconds from the gate's opening to its cut-in
  static constexpr float ReturnArrowDelay = 1;     // unscaled seconds before the arrow to an open gate
  static constexpr float StartPointOffset = 3;     // units from a travel area to where an ant arrives
  static constexpr int ArrowPriority = 1;
  static constexpr float ArrowDistance = 1;

  struct SceneParams {
    engine::ResourceRef<engine::GameObject> StageChangeButtonTemplate;  // its root has a StageChangeButton
    void Fields(engine::FieldVisitor& f) { f("StageChangeButtonTemplate", StageChangeButtonTemplate); }
  };

  // The guidance arrows' entry: adds an arrow to `target`, false when the scene has no arrow
  // manager. Installed by the arrows' own folder; none installed means no arrow manager.
  using ArrowTargetAdder = std::function<bool(engine::GameObject& target, int priority, float distance)>;
  static ArrowTargetAdder& AddArrowTarget();

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<LevelValue> latestStageLevel;  // up-only: the furthest world index reached
  engine::Handle<LevelValue> lastStageLevel;    // the world index travelled to last
  engine::Handle<engine::GameObject> buttonsParent;
  std::vector<std::string> sceneNames;          // the world scenes in world order
  std::vector<SceneParams> stageParams;         // per world, in the same order
  engine::Handle<StageChangeArea> toPrevStageArea;
  engine::Handle<StageChangeArea> toNextStageArea;
  engine::Handle<FocusCamera> nextStageFocus;   // optional: the cut-in that shows the opened gate
  engine::Handle<engine::ui::Text> tmpNextWorld;
  engine::Handle<engine::ui::Text> tmpPrevWorld;

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;

  static StageManager* Main();

  LevelValue* LatestLevelValue() const { return latestStageLevel.Get(); }
  StageChangeArea* ToPrevStageArea() const { return toPrevStageArea.Get(); }
  StageChangeArea* ToNextStageArea() const { return toNextStageArea.Get(); }
  bool ToNextAreaActiveFlag() const { return _toNextAreaActiveFlag; }

  // The active scene's index in sceneNames, -1 when it is not there.
  int GetCurrentSceneIndex() const;
  // Builds the buttons and the travel areas and completes with the scene chosen first.
  engine::Task<std::string> GetStageButtonPress(std::vector<std::string> names, engine::CancellationToken ct);
  // The gate to the next world, from the furthest world reached and the world's last area.
  void CheckNextStageArea(int currentIndex);
  // Shows the next travel area exactly when `flag` is set and a next world exists.
  void SetNextAreaActive(bool flag);
  // Saves the travel and starts the scene change.
  void SceneChange(const std::string& sceneName);
  // Places an arriving ant beside the area it came through, facing into the world.
  void SetStartPoint(engine::NavMeshAgent& agent) const;

 private:
  engine::Task<> ChooseAndTravel();
  int IndexOf(const std::string& sceneName) const;
  void AddArrowToNextArea() const;

  bool _toNextAreaActiveFlag = false;
};
