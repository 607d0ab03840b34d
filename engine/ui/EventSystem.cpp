/*
 * Collects injected pointer input in a queue and, once per pass, turns it into handler calls on
 * the objects under the pointers. ProcessInjectedInput takes the whole queue, retires touches that
 * ended in the previous pass, refreshes hover, then hands the events in order to Press, Move or
 * Release. Those three share one record per pointer id in pointers_, which carries the press
 * target, drag target and click history from one event to the next. Handlers run in the middle of
 * this, so the records are not erased until the pass is over.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/flow/Time.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycast.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

enum class InputKind { Down, Move, Up };

struct InjectedEvent {
  InputKind kind;
  int pointerId;
  Vector2 position;
};

struct InjectedInput {
  std::vector<InjectedEvent> queue;
};

void Inject(InputKind kind, int pointerId, Vector2 position) {
  UiSystem::Get();  // makes sure the frame hooks exist
  Engine::Current().Statics<InjectedInput>().queue.push_back({kind, pointerId, position});
}

}  // namespace

void EventSystem::OnEnable() { UiSystem::Get().eventSystems.Add(this); }

void EventSystem::OnDisable() {
  UiSystem::Get().eventSystems.Remove(this);
  // Press, Move and Release hold a reference into pointers_ while handlers run; clearing the map
  // here would leave it dangling, so the pass does it at its end.
  if (processing_) {
    forgetPointers_ = true;  // a handler disabled us mid-dispatch: the pointer in use must stay
  } else {
    pointers_.clear();
    released_.clear();
  }
}

EventSystem* EventSystem::current() {
  return UiSystem::Get().eventSystems.FindLast([](const EventSystem& system) { return system.isActiveAndEnabled(); });
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const { return ui::RaycastAll(screenPoint); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* pointer = GetPointer(pointerId);
  return pointer && pointer->pointerEnter;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
  // A retired touch keeps its map entry, so finding an entry does not yet mean the pointer is
  // known.
  const auto it = pointers_.find(pointerId);
  return it == pointers_.end() || !it->second.present ? nullptr : &it->second.data;
}

void EventSystem::InjectPointerDown(int pointerId, Vector2 screenPosition) {
  Inject(InputKind::Down, pointerId, screenPosition);
}
void EventSystem::InjectPointerMove(int pointerId, Vector2 screenPosition) {
  Inject(InputKind::Move, pointerId, screenPosition);
}
void EventSystem::InjectPointerUp(int pointerId, Vector2 screenPosition) {
  Inject(InputKind::Up, pointerId, screenPosition);
}

void EventSystem::ProcessInjectedInput() {
  std::vector<InjectedEvent> events;
  // Taking the queue whole leaves input that a handler injects for the next pass, and discards the
  // input when no system is current.
  std::swap(events, Engine::Current().Statics<InjectedInput>().queue);
  EventSystem* system = current();
  if (!system) return;

  system->processing_ = true;
  // Only presence and hover are reset: lastPress, clickTime and clickCount must survive for the
  // next touch with this id to count as a repeated click.
  for (int id : system->released_) {
    PointerState& gone = system->pointers_[id];
    gone.present = false;
    gone.data.pointerEnter.Reset();
    gone.data.pointerCurrentRaycast = {};
  }
  system->released_.clear();
  // What lies under a pointer changes when the UI does, even if the pointer stays put.
  for (auto& [id, pointer] : system->pointers_) {
    if (pointer.present) system->UpdateHover(pointer.data);
  }
  for (const InjectedEvent& event : events) {
    // A handler may have disabled this system; the remaining events are then dropped, not passed
    // on to another one.
    if (!system->isActiveAndEnabled()) break;
    switch (event.kind) {
      case InputKind::Down:
        system->Press(event.pointerId, event.position);
        break;
      case InputKind::Move:
        system->Move(event.pointerId, event.position);
        break;
      case InputKind::Up:
        system->Release(event.pointerId, event.position);
        break;
    }
  }
  system->processing_ = false;
  if (system->forgetPointers_) {
    system->forgetPointers_ = false;
    system->pointers_.clear();
    system->released_.clear();
  }
}

PointerEventData& EventSystem::Pointer(int pointerId, Vector2 position) {
  auto [it, added] = pointers_.try_emplace(pointerId);
  PointerEventData& pointer = it->second.data;
  // A new or returning pointer starts at the given position, so its first delta is zero and not a
  // jump from where the last touch ended. After that the delta is the step: (10, 10) to (14, 10)
  // gives (4, 0).
  if (added || !it->second.present) {
    it->second.present = true;
    pointer.pointerId = pointerId;
    pointer.position = position;
  }
  pointer.delta = position - pointer.position;
  pointer.position = position;
  UpdateHover(pointer);
  return pointer;
}

void EventSystem::UpdateHover(PointerEventData& pointer) const {
  const auto hits = ui::RaycastAll(pointer.position);
  pointer.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  pointer.pointerEnter = pointer.pointerCurrentRaycast.gameObject;
}

void EventSystem::Press(int pointerId, Vector2 position) {
  if (const auto it = pointers_.find(pointerId); it != pointers_.end() && it->second.data.pressed) {
    Release(pointerId, it->second.data.position);  // a second down without an up ends the first press
  }
  // An up and a new down of one id can fall in the same pass; left in the list, the id would be
  // marked absent in the next pass while still held.
  released_.erase(std::remove(released_.begin(), released_.end(), pointerId), released_.end());
  PointerEventData& p = Pointer(pointerId, position);
  p.pressed = true;
  p.dragging = false;
  p.eligibleForClick = true;
  p.delta = {0.0f, 0.0f};
  p.pressPosition = position;
  p.pointerPressRaycast = p.pointerCurrentRaycast;
  GameObject* hit = p.pointerCurrentRaycast.gameObject.Get();

  GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      hit, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
  if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);

  const float now = Time::unscaledTime();
  // The interval runs from press to press. With multiClickTime at 0.3, presses of one object at
  // 1.0, 1.2 and 1.6 count 1, 2 and 1, since the last gap is 0.4.
  if (press && press == p.lastPress.Get() && now - p.clickTime < multiClickTime) {
    ++p.clickCount;
  } else {
    p.clickCount = 1;
  }
  p.clickTime = now;
  p.pointerPress = Handle<GameObject>(press);
  p.rawPointerPress = Handle<GameObject>(hit);

  GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  p.pointerDrag = Handle<GameObject>(drag);
  ExecuteEvents::Execute<IInitializePotentialDragHandler>(
      drag, "OnInitializePotentialDrag",
      [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::Move(int pointerId, Vector2 position) {
  PointerEventData& p = Pointer(pointerId, position);
  if (!p.pressed) return;
  if (!p.dragging) {
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Compares squared lengths: with a threshold of 10, a move of (6, 8) gives 100 >= 100 and ends
    // the chance of a click.
    if (Vec2::SqrMagnitude(p.position - p.pressPosition) >= threshold * threshold) {
      p.eligibleForClick = false;
      if (GameObject* drag = p.pointerDrag.Get()) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
        p.dragging = true;
        GameObject* press = p.pointerPress.Get();
        // Once the press is reset here, Release finds no press target and sends neither a second
        // OnPointerUp nor a click.
        if (press && press != p.pointerDrag.Get()) {
          ExecuteEvents::Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
          p.pointerPress.Reset();
          p.rawPointerPress.Reset();
        }
      }
    }
  }
  if (p.dragging) {
    ExecuteEvents::Execute<IDragHandler>(p.pointerDrag.Get(), "OnDrag", [&](IDragHandler& h) { h.OnDrag(p); });
  }
}

void EventSystem::Release(int pointerId, Vector2 position) {
  const auto it = pointers_.find(pointerId);
  if (it == pointers_.end() || !it->second.data.pressed) {
    Pointer(pointerId, position);
  } else if (position != it->second.data.position) {
    // An up at a new position is first played as a move, so a press at (0, 0) released at (20, 0)
    // with no move between still begins, runs and ends its drag.
    Move(pointerId, position);
  }
  PointerEventData& p = pointers_[pointerId].data;
  if (p.pressed) {
    GameObject* press = p.pointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(p.pointerCurrentRaycast.gameObject.Get());
    if (press && press == clickHandler && p.eligibleForClick) {
      ExecuteEvents::Execute<IPointerClickHandler>(press, "OnPointerClick",
                                                   [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    }
    if (p.dragging) {
      ExecuteEvents::Execute<IEndDragHandler>(p.pointerDrag.Get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    }
    // Null when a drag took the press away, so the next press counts from 1 again.
    p.lastPress = Handle<GameObject>(press);
  }
  p.pressed = false;
  p.dragging = false;
  p.eligibleForClick = false;
  p.pointerPress.Reset();
  p.rawPointerPress.Reset();
  p.pointerDrag.Reset();
  // Negative ids are not listed, so their records stay present; the search keeps several ups in
  // one pass from listing an id twice.
  if (pointerId >= 0 && std::find(released_.begin(), released_.end(), pointerId) == released_.end()) {
    released_.push_back(pointerId);
  }
}

}  // namespace engine::ui
