#pragma once
// The event system: turns pointer input into UI events.
//
// Input is injected (by tests now, by the device layer later) with InjectPointerDown/Move/Up at
// any time; it is queued and dispatched in the next frame's physics phase, before starts and
// updates, so the game's Updates of that frame see its effects (a pressed button has fired, and
// IsPointerOverGameObject answers for the new position). Several events of one pointer in one
// frame are dispatched in the order they came.
//
// Dispatch, per pointer:
//  - down: the topmost raycast hit is the press target; the down event bubbles from it up the
//    hierarchy to the first object with an enabled IPointerDownHandler, which becomes
//    pointerPress (or, lacking one, the first click handler does). The first drag handler up
//    the hierarchy becomes pointerDrag and gets OnInitializePotentialDrag.
//  - move: once the pointer is pixelDragThreshold pixels or more from where it was pressed, it is
//    no longer eligible for a click; if there is a drag target it gets OnBeginDrag (and the press
//    target, if another object, gets OnPointerUp and loses the press), then OnDrag on every move.
//  - up: OnPointerUp to the press target; OnPointerClick to it when it is also the first click
//    handler above what is under the pointer now and the pointer is still eligible; OnEndDrag if
//    a drag ran.
// Exactly one event system is current: the one enabled last. While none is enabled, injected
// input is dropped and nothing is dispatched; disabling one forgets its pointers without events.
// Touches are forgotten at the pass after their up (their click count carries over to the next
// touch of that id); the mouse (-1) stays as a hover pointer.

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class EventSystem : public Component {
  ENGINE_COMPONENT(EventSystem)
 public:
  int pixelDragThreshold = 10;
  // Presses of the same object closer together than this (unscaled seconds) count up clickCount.
  float multiClickTime = 0.3f;

  void Fields(FieldVisitor& f) override {
    f("pixelDragThreshold", pixelDragThreshold);
    f("multiClickTime", multiClickTime);
  }
  void OnEnable() override;
  void OnDisable() override;

  // The current event system, or nullptr when none is enabled.
  static EventSystem* current();

  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  // True when the pointer's last position (as of this frame's dispatch) is over a UI raycast target.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The pointer's state, or nullptr when it is not known.
  const PointerEventData* GetPointer(int pointerId) const;

  static void InjectPointerDown(int pointerId, Vector2 screenPosition);
  static void InjectPointerMove(int pointerId, Vector2 screenPosition);
  static void InjectPointerUp(int pointerId, Vector2 screenPosition);
  // Dispatches the injected input now; the frame hook calls this.
  static void ProcessInjectedInput();

 private:
  void Press(int pointerId, Vector2 position);
  void Move(int pointerId, Vector2 position);
  void Release(int pointerId, Vector2 position);
  PointerEventData& Pointer(int pointerId, Vector2 position);
  void UpdateHover(PointerEventData& pointer) const;

  struct PointerState {
    PointerEventData data;
    bool present = true;  // false once a touch that ended is forgotten (its click history stays)
  };
  std::map<int, PointerState> pointers_;
  std::vector<int> released_;  // touches that ended: forgotten at the next pass
  bool processing_ = false;
  bool forgetPointers_ = false;
};

// Kept so scenes that carry an input module next to their event system load; the event system
// reads the injected input itself.
class StandaloneInputModule : public Component {
  ENGINE_COMPONENT(StandaloneInputModule)
};

}  // namespace engine::ui
