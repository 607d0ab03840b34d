#pragma once
// The ant-type carousel of the upgrade menu: the boards stand on a ring, one entry per ant type
// in WorkerType order, and the ring's position (0 to 1 is one full turn, entry i at i / n)
// drives the visuals through the float parameter "PlayTime" of every linked animator. The arrows
// select the previous or next entry with a short eased turn; a finger drag turns the ring by at
// most one entry from where the drag began, after which the ring settles back on the selected
// entry (a drag never selects). The tutorial locks directions, forces the ring onto an entry and
// waits for a selection. Everything runs on real time, so it works while the menu pauses the game.
//
// What it reads of the touch input: the x of the current point that the menu's own InputManager
// passes with its press, drag and release events, in short-side units (on a portrait screen
// 0 to 1 across the width). That point is held to the InputManager's stick reach, so the menu's
// touch surface is given a reach (maxDistance) larger than the screen, so the carousel sees the
// finger itself.
//
// The selection's change is told through OnChangeAntType with the number asked for; a number that
// names no ant type (the right arrow on the last entry asks for n) is not told.

#include <string>
#include <vector>

#include "data/ColonyTypes.h"
#include "engine/animation/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/flow/Event.h"
#include "engine/flow/Task.h"
#include "engine/flow/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "shell/InputManager.h"

class RotationTabManager : public engine::Component {
  ENGINE_COMPONENT(RotationTabManager)
 public:
  using WorkerType = ::WorkerType;

  // One entry of the ring.
  struct WorldButton {
    std::string name;  // shown when the entry is selected without animation
    void Fields(engine::FieldVisitor& f) { f("name", name); }
  };

  // The drag directions allowed, and with them the arrows and the touch surface:
  // Free: both, arrows on; Left: only a finger moving left (towards the next entry), only the
  // right arrow; Right: only a finger moving right, only the left arrow; Both: no drag, no arrow,
  // touch surface off.
  enum class RotateLock { Free = 0, Left = 1, Right = 2, Both = 3 };

  static constexpr float TurnDuration = 0.3f;     // seconds of real time for a selection turn
  static constexpr float DriftDecayRate = 30;     // per second
  static constexpr float SettleDrift = 0.001f;    // turns per frame below which the ring settles

  // ---- designer fields -------------------------------------------------------------------------
  std::vector<WorldButton> buttons;
  std::vector<engine::Handle<engine::Animator>> linkAnimators;
  engine::Handle<engine::ui::Button> leftButton;   // selects the previous entry
  engine::Handle<engine::ui::Button> rightButton;  // selects the next entry
  engine::Handle<InputManager> inputManager;       // the menu's own touch surface
  engine::Handle<engine::ui::Text> tmpAntName;
  RotateLock rotateLock = RotateLock::Free;

  // ---- run time --------------------------------------------------------------------------------
  // True while a drag or a selection turn moves the ring; the settling waits meanwhile.
  bool IsFreeRotation = false;
  // Raised whenever a selection is set, with the number asked for when it names an ant type.
  engine::Event<WorkerType> OnChangeAntType;

  void Fields(engine::FieldVisitor& f) override;
  // Binds the arrows and the touch surface's press, drag, release and input-off events.
  void Awake() override;
  // The settling: the drift moves the ring and decays; once it is small the ring closes in on the
  // target entry (the forced one when set). Then every linked animator gets "PlayTime".
  void Update() override;

  // The id of the animation parameter "PlayTime".
  static int PlayTime();

  void SelectNext() { SetCurrentSelect(_currentSelectNumber + 1, true); }
  void SelectPrev() { SetCurrentSelect(_currentSelectNumber - 1, true); }
  // Selects entry `num` (taken modulo the entry count). Without animation the name label shows
  // it and the settling carries the ring there; with animation the ring turns the short way in
  // TurnDuration, the UI event system and the touch surface switched off meanwhile (and on
  // again however the turn ends).
  void SetCurrentSelect(int num, bool isAnimated);
  void SetCurrentSelect(int num) { SetCurrentSelect(num, false); }
  // The selection, normalised into the entries (and stored so).
  WorkerType GetCurrentAntType();

  void SetRotateLock(RotateLock lock);
  void SetTabButtonActive(bool leftFlag, bool rightFlag);
  // The ring settles on `workerType` instead of the selection, which stays as it is.
  void SetForceSelect(WorkerType workerType);
  void ResetForceSelect() { _isForceSelect = false; }

  // Complete in the first frame in which the selection is (is not) `workerType`; a forced entry
  // does not count. Cancelled with `ct`.
  engine::Task<> WaitForTargetSelectedAsync(WorkerType workerType, engine::CancellationToken ct);
  engine::Task<> WaitForNonTargetSelectedAsync(WorkerType workerType, engine::CancellationToken ct);

  // ---- read only -------------------------------------------------------------------------------
  float Position() const { return _beginRotate; }
  float Drift() const { return _rotationVector; }
  int CurrentSelectNumber() const { return _currentSelectNumber; }
  bool IsForceSelect() const { return _isForceSelect; }
  const engine::Tween& Turn() const { return turn_; }

  // Sets the ring's position at once (level data, tests); the settling goes on from there.
  void SetPosition(float position);

 private:
  int EntryCount() const { return static_cast<int>(buttons.size()); }
  // The signed shortest turn from the position to entry `target`, in turns.
  float StepTo(int target) const;
  void TurnBy(float offset);
  void UpdatePlayTime() const;
  void OnTouchStart(float x);
  void OnTouchDrag(float x);
  void OnTouchEnd();
  void StartTurn(float step);

  WorkerType _forceSelectType = WorkerType::Player;
  bool _isForceSelect = false;
  float _prevRotate = 0;
  float _beginRotate = 0;
  float _prevPosX = 0;
  float _rotationVector = 0;
  int _currentSelectNumber = 0;
  engine::Tween turn_;
};

ENGINE_ENUM(RotationTabManager::RotateLock, "Free", "Left", "Right", "Both");
