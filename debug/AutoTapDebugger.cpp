/*
 * Starts a tap loop once a finger is held and cancels it when the finger lifts or the component is
 * destroyed. Update watches the touch each frame, while the loop keeps its own time and sends
 * clicks through the event system. The cancellation source links the two and doubles as the mark
 * that a loop is running.
 */
#include "debug/AutoTapDebugger.h"

#include "engine/flow/FrameWait.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace ui = engine::ui;

void AutoTapDebugger::Fields(engine::FieldVisitor& f) { f("interval", interval, engine::AtLeast(0.0f)); }

void AutoTapDebugger::Update() {
  engine::Vector2 position;
  if (!IsHold(position)) {
    StopTapping();
    return;
  }
  // Later frames of the same hold end here; without this check each of them would add another
  // loop.
  if (cts_) return;
  cts_.emplace();
  // The loop's own end is quiet: it is cancelled whenever the finger lifts.
  engine::Forget(StartAutoTapAsync(cts_->Token()), engine::ForgetOptions("AutoTapDebugger.StartAutoTapAsync").OnCanceled([] {}));
}

void AutoTapDebugger::OnDestroy() { StopTapping(); }

void AutoTapDebugger::StopTapping() {
  if (!cts_) return;
  // Moved out first: the cancellation ends the loop at once, and the source is gone with it.
  engine::CancellationSource source = std::move(*cts_);
  cts_.reset();
  source.Cancel();
}

bool AutoTapDebugger::IsHold(engine::Vector2& position) {
  if (engine::Input::touchCount() == 0) {
    position = {0.0f, 0.0f};
    return false;
  }
  const engine::Touch touch = engine::Input::GetTouch(0);
  position = touch.position;
  // A touch's first frame, Began, gives false, so the loop starts a frame later at the earliest;
  // Ended and Canceled give false too, which makes Update stop it.
  return touch.phase == engine::TouchPhase::Moved || touch.phase == engine::TouchPhase::Stationary;
}

void AutoTapDebugger::SimulateTap(engine::Vector2 position) {
  ui::EventSystem* system = ui::EventSystem::current();
  if (!system) return;
  ui::PointerEventData pointer;
  pointer.pointerId = 0;
  pointer.position = position;
  pointer.pressPosition = position;
  pointer.clickCount = 1;
  pointer.eligibleForClick = true;
  for (const ui::RaycastResult& hit : system->RaycastAll(position)) {
    // Each element itself, not the parents a real press would bubble to.
    engine::GameObject* element = hit.gameObject.Get();
    // Handlers of nearer elements have already run by now and may have removed this one.
    if (!element) continue;
    // One event record serves all hits, so the target fields are set anew for each element.
    pointer.pointerCurrentRaycast = hit;
    pointer.pointerPressRaycast = hit;
    pointer.pointerPress = hit.gameObject;
    pointer.rawPointerPress = hit.gameObject;
    ui::ExecuteEvents::Execute<ui::IPointerDownHandler>(element, "OnPointerDown",
                                                        [&](ui::IPointerDownHandler& h) { h.OnPointerDown(pointer); });
    ui::ExecuteEvents::Execute<ui::IPointerUpHandler>(element, "OnPointerUp",
                                                      [&](ui::IPointerUpHandler& h) { h.OnPointerUp(pointer); });
    ui::ExecuteEvents::Execute<ui::IPointerClickHandler>(element, "OnPointerClick",
                                                         [&](ui::IPointerClickHandler& h) { h.OnPointerClick(pointer); });
  }
}

engine::Task<> AutoTapDebugger::StartAutoTapAsync(engine::CancellationToken token) {
  while (!token.IsCancellationRequested()) {
    engine::Vector2 position;
    // Read anew for each tap, so the taps follow a moving finger; the first one comes before any
    // wait.
    if (IsHold(position)) SimulateTap(position);
    co_await engine::DelayRealtime(interval, token);
  }
}
