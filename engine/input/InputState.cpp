/*
 * Turns a queue of injected events into per-frame input state, worked out only when asked for.
 * Readers and Inject first call Sync, which runs Advance until the state has caught up with the
 * engine's frame; Advance clears what lasted one frame, then offers the queued events to Apply in
 * order. Apply either uses an event up or returns false, and then it stays queued together with
 * later events of the same ordering target. frame_ records how far this has come, so further reads
 * within a frame give the same answer.
 */
#include "engine/input/InputState.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// kMouseButton is used for counting transitions and kMouse for ordering, so two buttons can change
// in one frame while a delayed one still holds back later mouse events.
enum TargetKind { kFinger, kKey, kMouseButton, kMouse };

bool IsTouchEvent(InputState::EventKind kind) {
  using K = InputState::EventKind;
  return kind == K::TouchBegin || kind == K::TouchMove || kind == K::TouchEnd || kind == K::TouchCancel;
}

bool IsMouseEvent(InputState::EventKind kind) {
  using K = InputState::EventKind;
  return kind == K::MouseDown || kind == K::MouseUp || kind == K::MouseMove;
}

// What keeps events in order: one finger, one key, or the whole mouse (buttons and pointer).
std::pair<int, int> OrderingTarget(const InputState::InputEvent& e) {
  if (IsTouchEvent(e.kind)) return {kFinger, e.id};
  if (IsMouseEvent(e.kind)) return {kMouse, 0};
  return {kKey, e.id};
}

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

}  // namespace

void InputState::Inject(const InputEvent& event) {
  Sync();  // so the event lands in the next frame, not in one already being shown
  pending_.push_back(event);
}

void InputState::Sync() {
  const int now = Engine::Current().time().frameCount;
  // With frame_ at 3, now at 10 and a tap queued, frame 4 shows Began, 5 shows Ended, 6 drops the
  // touch and is steady, and the rest are skipped.
  while (frame_ < now) {
    Advance();
    ++frame_;
    if (IsSteady()) frame_ = now;  // nothing more would change in the frames nobody saw
  }
}

bool InputState::IsSteady() const {
  if (!pending_.empty()) return false;
  for (const Touch& t : touches_) {
    if (t.phase != TouchPhase::Stationary) return false;
  }
  const auto transient = [](const Button& b) { return b.down || b.up; };
  return std::none_of(keys_.begin(), keys_.end(), transient) && std::none_of(mouse_.begin(), mouse_.end(), transient);
}

void InputState::Advance() {
  // Must come before the phases are reset, or a lifted touch would turn Stationary and stay
  // listed.
  std::erase_if(touches_, [](const Touch& t) { return IsOver(t.phase); });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2::Zero;
  }
  for (Button& b : keys_) b.down = b.up = false;
  for (Button& b : mouse_) b.down = b.up = false;

  std::vector<InputEvent> waiting;
  std::set<Target> transitioned;
  std::set<Target> blocked;
  for (const InputEvent& event : pending_) {
    const Target order = OrderingTarget(event);
    // A blocked target skips Apply altogether, so a mouse move queued after a delayed release
    // cannot overtake it.
    if (blocked.count(order) || !Apply(event, transitioned)) {
      blocked.insert(order);
      waiting.push_back(event);
    }
  }
  pending_ = std::move(waiting);
}

// True means the event is used up, even when it was ignored with a warning; false is kept for a
// second transition in the same frame.
bool InputState::Apply(const InputEvent& e, std::set<Target>& transitioned) {
  switch (e.kind) {
    case EventKind::TouchBegin: {
      const Target finger{kFinger, e.id};
      // Tested before the lookup because a finger that lifted this frame is still in touches_, and
      // beginning now would list it twice.
      if (transitioned.count(finger)) return false;
      if (Touch* t = FindTouch(e.id); t && !IsOver(t->phase)) {
        Log::WarningF("Input: finger {} began while already down; ignored", e.id);
        return true;
      }
      touches_.push_back(Touch{e.id, TouchPhase::Began, e.position, Vec2::Zero});
      transitioned.insert(finger);
      return true;
    }
    case EventKind::TouchMove: {
      Touch* t = FindTouch(e.id);
      if (!t || IsOver(t->phase)) {
        Log::WarningF("Input: finger {} moved while not down; ignored", e.id);
        return true;
      }
      if (e.position == t->position) return true;
      // A finger's first frame reports Began however far it moved; its delta starts next frame.
      if (t->phase != TouchPhase::Began) {
        // Adds up, so moves from 10 to 14 to 20 in one frame give a delta of 10.
        t->deltaPosition += e.position - t->position;
        t->phase = TouchPhase::Moved;
      }
      t->position = e.position;
      return true;
    }
    case EventKind::TouchEnd:
    case EventKind::TouchCancel: {
      const Target finger{kFinger, e.id};
      if (transitioned.count(finger)) return false;
      Touch* t = FindTouch(e.id);
      if (!t || IsOver(t->phase)) {
        Log::WarningF("Input: finger {} lifted while not down; ignored", e.id);
        return true;
      }
      t->phase = e.kind == EventKind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
      transitioned.insert(finger);
      return true;
    }
    case EventKind::KeyDown:
    case EventKind::KeyUp:
      // The id is used as an index unchecked; whoever injects must keep it in range.
      return Press(keys_[static_cast<std::size_t>(e.id)], {kKey, e.id}, e.kind == EventKind::KeyDown, transitioned);
    case EventKind::MouseDown:
    case EventKind::MouseUp: {
      const bool pressed = e.kind == EventKind::MouseDown;
      // A press that has to wait returns before the pointer moves, so both show in the same frame.
      // A repeated press still moves the pointer.
      if (!Press(mouse_[static_cast<std::size_t>(e.id)], {kMouseButton, e.id}, pressed, transitioned)) return false;
      if (e.movesPointer) mousePosition_ = e.position;
      return true;
    }
    case EventKind::MouseMove:
      mousePosition_ = e.position;
      return true;
  }
  return true;
}

bool InputState::Press(Button& button, Target target, bool pressed, std::set<Target>& transitioned) {
  // Comes before the transition test so that a repeat is dropped at once: with down, down, up in
  // one frame, just the up waits.
  if (button.held == pressed) return true;  // a repeat of the state it is in
  if (transitioned.count(target)) return false;
  button.held = pressed;
  (pressed ? button.down : button.up) = true;
  transitioned.insert(target);
  return true;
}

Touch* InputState::FindTouch(int fingerId) {
  // One touch per finger: a finger that ended begins again no earlier than the next frame.
  const auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
  return it == touches_.end() ? nullptr : &*it;
}

const std::vector<Touch>& InputState::touches() {
  Sync();
  return touches_;
}

Vector2 InputState::mousePosition() {
  Sync();
  return mousePosition_;
}

bool InputState::MouseButton(int button, bool& down, bool& up) {
  Sync();
  down = up = false;
  if (button < 0 || button >= kMouseButtons) return false;
  const Button& b = mouse_[static_cast<std::size_t>(button)];
  down = b.down;
  up = b.up;
  return b.held;
}

bool InputState::Key(KeyCode key, bool& down, bool& up) {
  Sync();
  down = up = false;
  // A negative key turns into a huge index and fails the same range test.
  const auto i = static_cast<std::size_t>(key);
  if (i >= keys_.size()) return false;
  down = keys_[i].down;
  up = keys_[i].up;
  return keys_[i].held;
}

bool InputState::AnyHeld(bool& anyDown) {
  Sync();
  anyDown = false;
  bool held = false;
  const auto visit = [&](const Button& b) {
    held = held || b.held;
    anyDown = anyDown || b.down;
  };
  std::for_each(keys_.begin(), keys_.end(), visit);
  std::for_each(mouse_.begin(), mouse_.end(), visit);
  return held;
}

}  // namespace engine
