#pragma once
// The engine's input state: touches, mouse and keys as seen in the current frame, and the
// queue of injected events waiting for the next one. Game code reads it through Input::.
//
// Injected events are queued. The state moves on to a new frame the first time anything reads
// or injects input during (or after) that frame: then last frame's ended touches go, the others
// turn Stationary, down/up flags clear, and the queue is applied. A finger, key or mouse button
// makes at most one transition (down or up) per frame: a second one waits, with every later
// event of the same finger, key or mouse, for the following frame. So a tap injected in one go
// still shows Began one frame and Ended the next. Frames nobody looked at are caught up exactly,
// as if they had been seen. Events that make no sense (a finger moving or lifting that is not
// down, or going down twice) are ignored with a warning, logged when their frame is worked out.

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class InputState {
 public:
  static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

  enum class EventKind { TouchBegin, TouchMove, TouchEnd, TouchCancel, KeyDown, KeyUp, MouseDown, MouseUp, MouseMove };
  struct InputEvent {
    EventKind kind;
    int id = 0;  // finger, key or mouse button
    Vector2 position{0.0f};
    bool movesPointer = false;  // a mouse button event that also puts the pointer at position
  };

  // Queues an event for the next frame.
  void Inject(const InputEvent& event);

  // The state of the engine's current frame (caught up first).
  const std::vector<Touch>& touches();
  Vector2 mousePosition();
  bool MouseButton(int button, bool& down, bool& up);  // held; down and up flags out
  bool Key(KeyCode key, bool& down, bool& up);
  bool AnyHeld(bool& anyDown);
  // True the first time a name is reported unknown (so the warning is logged once).
  bool FirstUnknownKeyName(const std::string& name) { return unknownKeyNames_.insert(name).second; }

 private:
  struct Button {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  using Target = std::pair<int, int>;  // what one event acts on: (kind of device, which one)

  void Sync();
  void Advance();
  bool IsSteady() const;
  // Applies one event; false when it has to wait for the next frame.
  bool Apply(const InputEvent& event, std::set<Target>& transitioned);
  static bool Press(Button& button, Target target, bool pressed, std::set<Target>& transitioned);
  Touch* FindTouch(int fingerId);

  std::vector<InputEvent> pending_;
  std::vector<Touch> touches_;  // in the order the fingers went down
  std::array<Button, static_cast<std::size_t>(KeyCode::Count)> keys_{};
  std::array<Button, kMouseButtons> mouse_{};
  Vector2 mousePosition_{0.0f};
  int frame_ = 0;  // the engine frame this state describes
  std::set<std::string> unknownKeyNames_;
};

}  // namespace engine
