/*
 * Free functions that pass reads and injections to the InputState of the current engine, keeping
 * no state of their own. A read returns what that state shows for the engine's current frame; an
 * injection packs its arguments into an InputEvent and queues it. Key codes and mouse buttons are
 * range-checked here before they are queued, because InputState uses them as array indexes without
 * looking again. Finger ids go through unchecked, since touches are found by searching.
 */
#include "engine/input/Input.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"

namespace engine::Input {

namespace {

using Kind = InputState::EventKind;

InputState& State() { return Engine::Current().Statics<InputState>(); }

std::optional<KeyCode> NamedKey(std::string_view name) {
  const auto key = KeyCodeFromName(name);
  // The set behind FirstUnknownKeyName holds names as they were typed, so "Foo" and "foo" are each
  // warned about once. A known name never reaches it.
  if (!key && State().FirstUnknownKeyName(std::string(name))) Log::WarningF("Input: unknown key name '{}'", name);
  return key;
}

// Shuts out None as well as Count, so slot 0 of the key array is never pressed through here.
bool IsKey(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }

void InjectKey(Kind kind, KeyCode key) {
  if (!IsKey(key)) {
    Log::WarningF("Input: key {} cannot be pressed; ignored", static_cast<int>(key));
    return;
  }
  State().Inject({kind, static_cast<int>(key), {}});
}

// An absent position is queued as zero with movesPointer false, which keeps a click without a
// position apart from one at (0, 0).
void InjectButton(Kind kind, int button, std::optional<Vector2> position) {
  if (button < 0 || button >= InputState::kMouseButtons) {
    Log::WarningF("Input: there is no mouse button {}; ignored", button);
    return;
  }
  State().Inject({kind, button, position.value_or(Vec2::Zero), position.has_value()});
}

}  // namespace

int touchCount() { return static_cast<int>(State().touches().size()); }

Touch GetTouch(int index) {
  const auto& all = State().touches();
  // With two touches, 0 and 1 pass while -1 and 2 throw.
  if (index < 0 || index >= static_cast<int>(all.size())) {
    throw std::out_of_range("Input::GetTouch(" + std::to_string(index) + ") with " + std::to_string(all.size()) +
                            " touches");
  }
  return all[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& touches() { return State().touches(); }

Vector2 mousePosition() { return State().mousePosition(); }

bool GetMouseButton(int button) {
  bool down = false, up = false;
  return State().MouseButton(button, down, up);
}
bool GetMouseButtonDown(int button) {
  bool down = false, up = false;
  State().MouseButton(button, down, up);
  return down;
}
bool GetMouseButtonUp(int button) {
  bool down = false, up = false;
  State().MouseButton(button, down, up);
  return up;
}

bool GetKey(KeyCode key) {
  bool down = false, up = false;
  return State().Key(key, down, up);
}
bool GetKeyDown(KeyCode key) {
  bool down = false, up = false;
  State().Key(key, down, up);
  return down;
}
bool GetKeyUp(KeyCode key) {
  bool down = false, up = false;
  State().Key(key, down, up);
  return up;
}

bool GetKey(std::string_view name) {
  const auto key = NamedKey(name);
  // *key is a KeyCode, so this picks the overload above instead of calling itself; an unknown name
  // stops at the null test and reads as up.
  return key && GetKey(*key);
}
bool GetKeyDown(std::string_view name) {
  const auto key = NamedKey(name);
  return key && GetKeyDown(*key);
}
bool GetKeyUp(std::string_view name) {
  const auto key = NamedKey(name);
  return key && GetKeyUp(*key);
}

bool anyKey() {
  bool anyDown = false;
  return State().AnyHeld(anyDown);
}
bool anyKeyDown() {
  bool anyDown = false;
  State().AnyHeld(anyDown);
  return anyDown;
}

void InjectTouchBegin(int fingerId, Vector2 position) { State().Inject({Kind::TouchBegin, fingerId, position}); }
void InjectTouchMove(int fingerId, Vector2 position) { State().Inject({Kind::TouchMove, fingerId, position}); }
void InjectTouchEnd(int fingerId) { State().Inject({Kind::TouchEnd, fingerId, {}}); }
void InjectTouchCancel(int fingerId) { State().Inject({Kind::TouchCancel, fingerId, {}}); }
void InjectKeyDown(KeyCode key) { InjectKey(Kind::KeyDown, key); }
void InjectKeyUp(KeyCode key) { InjectKey(Kind::KeyUp, key); }
void InjectMouseMove(Vector2 position) { State().Inject({Kind::MouseMove, 0, position}); }
void InjectMouseDown(int button) { InjectButton(Kind::MouseDown, button, std::nullopt); }
void InjectMouseUp(int button) { InjectButton(Kind::MouseUp, button, std::nullopt); }
void InjectMouseDown(int button, Vector2 position) { InjectButton(Kind::MouseDown, button, position); }
void InjectMouseUp(int button, Vector2 position) { InjectButton(Kind::MouseUp, button, position); }

}  // namespace engine::Input
