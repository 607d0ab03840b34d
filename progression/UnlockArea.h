#pragma once
// A part of the colony sealed by sand. Worker ants dig the sand out at its dig point (the
// digging spot takes one unit per completed work); at 0 the area completes: a cut-in shows its
// obstacle shrinking away, its completion events fire, the chain's step value advances and the
// unlock manager readies the next areas.
//
// Two saved values: the sand still to dig and the mode. The mode is up-only, so it only moves
// Lock/Hide -> Ready -> Completed; writers may write Ready into a completed area safely. The
// mode is applied to the scene through its subscription, set up by Init; an area that was never
// initialised (a coming-soon marker) stores mode writes but never shows them.

#include <functional>
#include <optional>
#include <string>

#include "colony/CompleteEvent.h"
#include "colony/WorkPresenterSand.h"
#include "colony/WorkSpace.h"
#include "data/LevelValue.h"
#include "engine/content/DesignerEvent.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "engine/flow/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "shell/FocusCamera.h"

class UnlockArea : public CompleteEvent, public ISandStack {
  ENGINE_COMPONENT(UnlockArea)
 public:
  // Saved as its integer value.
  enum class Mode : int {
    Lock = 0,       // hidden; its barrier shown
    Hide = 1,       // hidden; its barrier hidden too
    Ready = 2,      // shown; its sand can be dug
    Completed = 3,  // dug out; obstacle removed, hidden for good
  };

  static constexpr float CompleteDelay = 0.25f;  // real seconds from the last sand to completion
  static constexpr float ShrinkTime = 0.35f;     // scaled seconds of the obstacle's shrink
  static constexpr float ShrinkScale = 0.1f;     // the scale the shrink ends at

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<LevelValue> stackSand;  // sand still to dig; its default is the initial count
  engine::Handle<LevelValue> mode;       // the Mode, up-only; its default is the initial mode
  engine::Handle<engine::ui::Text> sandCountText;
  engine::Handle<engine::GameObject> dontAccessObject;  // the barrier, shown only while Lock; optional
  engine::Handle<engine::GameObject> obstacleObject;    // seals the area until completion; required
  engine::Handle<engine::GameObject> obstacleView;      // shrinks with the area, hidden after; optional
  int unlockStep = 0;  // may open once the step value reaches it; completing sets it to this + 1
  int levelExp = 0;    // player experience once completed
  engine::Handle<FocusCamera> focusCamera;  // the area's cut-in; required
  bool isParentActiveLink = true;           // the parent object is shown and hidden with the area
  engine::Handle<WorkSpace> unlockPoint;    // where ants dig this area
  bool isComingSoon = false;                // only a "coming soon" marker; never opens
  engine::Handle<engine::Collider> unlockCollider;  // switched off on a coming-soon area
  engine::Handle<engine::GameObject> mainObject;
  engine::Handle<engine::GameObject> comingSoonObject;
  engine::Handle<WorkPresenterSand> myWorkPresenter;  // the dig work of this area
  bool isDontTouchAI = false;  // kept out of the gem rooms' dig targets

  // The designer's calls (and listeners code adds): run when the sand has reached 0, just before
  // Completed is saved.
  engine::DesignerEvent completeAction;

  void Fields(engine::FieldVisitor& f) override;
  // A coming-soon area turns into its marker at its first frame.
  void Start() override;

  // ---- set-up ----------------------------------------------------------------------------------
  // Once per scene start, from the unlock manager. The step value and the cut-in delay are taken
  // by every area; the rest only by areas that are not coming soon, once.
  void Init(LevelValue* unlockStepValue, float delay);
  void SetSceneLevel(int sceneLevel) { _sceneLevel = sceneLevel; }

  // ---- mode ------------------------------------------------------------------------------------
  // Writes the saved mode; the subscription applies it.
  void SetMode(int modeNumber);
  // Applies a mode to the scene without saving it. Values outside the Mode range change nothing.
  void UpdateMode(int value);
  // Saves Ready when `unlockStep` <= value; whether it did.
  bool UpdateUnlockMode(int value);
  void SetDefaultMode(Mode defaultMode);

  // ---- completion ------------------------------------------------------------------------------
  // Hides the obstacle and shrinks the area away; UnlockLateComplete follows when it ends.
  void ToDisableObstacleObjects();
  // Hides the area and its visuals, then UpdateUnlock.
  void UnlockLateComplete();
  // Re-walks the unlock chains, then the late completion event.
  void UpdateUnlock();

  // ---- coming soon -----------------------------------------------------------------------------
  void ToComingSoon();
  void SetColliderActive(bool flag);
  // Moves the coming-soon marker to the area and hides it (a clean-up of the level data).
  void FetchComingSoon();

  // ---- properties ------------------------------------------------------------------------------
  bool IsComingSoon() const { return isComingSoon; }
  void SetIsComingSoon(bool value) { isComingSoon = value; }
  WorkSpace* UnlockPoint() const { return unlockPoint.Get(); }
  Mode UnlockMode() const;
  int StackSandCount() const override;
  void SetStackSandCount(int count) override;
  FocusCamera* Camera() const { return focusCamera.Get(); }
  bool IsAbsoluteLock() const { return _isAbsoluteLock; }
  // The tutorial's hard lock: while on, the area stays hidden whatever its mode. Switching it
  // applies the saved mode again, so a release shows a Ready area through its cut-in and runs a
  // completion that waited.
  void SetIsAbsoluteLock(bool value);
  int UnlockStep() const { return unlockStep; }
  int Exp() const { return levelExp; }
  // The path of the sand value's object.
  std::string Path() const;
  // Saved Completed, or completed in this run.
  bool IsCompletedMode() const;

  // ---- run-time state (read only) --------------------------------------------------------------
  bool IsLocked() const { return _isLocked; }
  bool IsInitialized() const { return _isInitialized; }
  Mode StartMode() const { return startMode; }
  int SceneLevel() const { return _sceneLevel; }
  LevelValue* UnlockStepValue() const { return _myUnlockStepValue.Get(); }

  // ---- design-time key tools (no effect on play) -----------------------------------------------
  // Both saved values take their object's scene path as key; the dig work is found on the
  // area's object or its parents.
  void AutoInit();
  void ReplacePath(const std::string& from, const std::string& to);
  // Sand key, a tab, mode key.
  std::string GetPath() const;
  void SetPath(const std::string& path, bool setDirty);
  // What the sheet import handed over for this area: its price, step number, experience,
  // default mode and obstacle view. Kept as handed over; it changes nothing in the game.
  struct SheetProperty {
    int coin = 0;
    int number = 0;
    int exp = 0;
    Mode defaultMode = Mode::Ready;
    engine::Handle<engine::GameObject> obstacleView;
  };
  void SetProperty(int coin, int number, int exp, Mode defaultMode, engine::GameObject* obstacleViewObject) {
    sheetProperty_ = SheetProperty{coin, number, exp, defaultMode, obstacleViewObject};
  }
  const std::optional<SheetProperty>& LastSheetProperty() const { return sheetProperty_; }

 private:
  int ModeValue() const;
  void OnSandChanged(int value);
  void HideArea(bool barrierShown);
  void ShowArea();
  void ApplyCompleted();
  void SetShrinkScale(float scale);
  // Runs `focusAction` through the cut-in, or at once when there is none or it could not start
  // one (already running): the area must open or complete either way.
  void FocusThen(std::function<void()> focusAction);
  engine::GameObject* ParentObject() const;
  engine::GameObject* ManagerObject() const;

  bool _isAbsoluteLock = false;
  bool _isCompleted = false;
  bool _isLocked = false;
  int _sceneLevel = 0;
  Mode startMode = Mode::Lock;
  engine::Handle<LevelValue> _myUnlockStepValue;
  bool _isInitialized = false;
  engine::Tween shrink_;
  std::optional<SheetProperty> sheetProperty_;
};

ENGINE_ENUM(UnlockArea::Mode, "Lock", "Hide", "Ready", "Completed");
