/*
 * Records input calls as closures tagged with a frame number, then replays them into a running
 * engine. At sets the frame that later actions are filed under, Add stores them, and Play injects
 * a frame's actions before stepping so that the step shows them.
 */
#include "engine/input/InputScript.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace engine {

InputScript& InputScript::At(int frame) {
  // A negative frame becomes 0. At(5) alone makes the script 6 frames long, so At can add idle
  // frames at the end.
  frame_ = std::max(0, frame);
  length_ = std::max(length_, frame_ + 1);
  return *this;
}

InputScript& InputScript::Add(std::function<void()> inject) {
  actions_.push_back({frame_, std::move(inject)});
  length_ = std::max(length_, frame_ + 1);
  return *this;
}

InputScript& InputScript::TouchBegin(int fingerId, Vector2 position) {
  return Add([=] { Input::InjectTouchBegin(fingerId, position); });
}
InputScript& InputScript::TouchMove(int fingerId, Vector2 position) {
  return Add([=] { Input::InjectTouchMove(fingerId, position); });
}
InputScript& InputScript::TouchEnd(int fingerId) {
  return Add([=] { Input::InjectTouchEnd(fingerId); });
}
InputScript& InputScript::TouchCancel(int fingerId) {
  return Add([=] { Input::InjectTouchCancel(fingerId); });
}
InputScript& InputScript::KeyDown(KeyCode key) {
  return Add([=] { Input::InjectKeyDown(key); });
}
InputScript& InputScript::KeyUp(KeyCode key) {
  return Add([=] { Input::InjectKeyUp(key); });
}
InputScript& InputScript::MouseDown(int button, Vector2 position) {
  return Add([=] { Input::InjectMouseDown(button, position); });
}
InputScript& InputScript::MouseUp(int button, Vector2 position) {
  return Add([=] { Input::InjectMouseUp(button, position); });
}

int InputScript::frameCount() const { return length_; }

void InputScript::InjectFrame(int frame) const {
  // Scans the whole list, so At may go back to earlier frames; actions of one frame run in the
  // order they were added.
  for (const Action& a : actions_) {
    if (a.frame == frame) a.inject();
  }
}

void InputScript::Play(Engine& engine, float dt, const std::function<void(int frame)>& afterFrame) const {
  const int frames = frameCount();
  for (int frame = 0; frame < frames; ++frame) {
    // Injection goes to Engine::Current(), so engine has to be the current one here.
    InjectFrame(frame);
    engine.Step(dt);
    if (afterFrame) afterFrame(frame);
  }
}

}  // namespace engine
