#pragma once
// Touches, mouse and keys of the current engine, as seen in the current frame.
//
// The app (and tests) inject what the device reports; game code reads it. Whatever is injected
// becomes visible at the next frame, to everything that runs in it (scene loading's Awake and
// OnEnable, triggers, Start, Update, tasks, tweens, LateUpdate, end-of-frame), and stays the
// same for the whole frame: injected between two Steps, it shows throughout the next Step;
// injected during a frame, it shows from the frame after. Between Steps, reads give the state
// of the frame that last ran.
//
// Phases: a touch begun reports Began for its first frame, then Moved or Stationary (did it
// move since the last frame); the frame it lifts it is still listed, Ended (or Canceled), and
// the frame after it is gone. Down and Up flags of keys and mouse buttons last exactly one
// frame. A finger, key or button changes state at most once per frame: a begin and an end
// injected together show on two frames. Mouse and touches are independent.

#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine::Input {

int touchCount();
// Throws std::out_of_range when index is not below touchCount().
Touch GetTouch(int index);
// Valid until the next frame or injection.
const std::vector<Touch>& touches();

// Screen pixels, origin bottom-left.
Vector2 mousePosition();
// Buttons: 0 left, 1 right, 2 middle; others read as up.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);

bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
// By name (see KeyCodeFromName); an unknown name reads as up and is warned about once.
bool GetKey(std::string_view name);
bool GetKeyDown(std::string_view name);
bool GetKeyUp(std::string_view name);
// Any key or mouse button held / pressed this frame.
bool anyKey();
bool anyKeyDown();

// ---- injection: takes effect at the next frame
void InjectTouchBegin(int fingerId, Vector2 position);
void InjectTouchMove(int fingerId, Vector2 position);
void InjectTouchEnd(int fingerId);
void InjectTouchCancel(int fingerId);
void InjectKeyDown(KeyCode key);
void InjectKeyUp(KeyCode key);
void InjectMouseMove(Vector2 position);
void InjectMouseDown(int button);
void InjectMouseUp(int button);
// The pointer moves there when the press or release shows.
void InjectMouseDown(int button, Vector2 position);
void InjectMouseUp(int button, Vector2 position);

}  // namespace engine::Input
