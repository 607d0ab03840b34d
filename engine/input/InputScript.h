#pragma once
// Input laid out over frames, for tests and demos:
//
//   InputScript script;
//   script.At(0).TouchBegin(0, {100, 200});
//   script.At(3).TouchMove(0, {140, 200}).At(5).TouchEnd(0);
//   script.Play(engine, 1.0f / 60, [&](int frame) { /* look at frame's input */ });
//
// Frame n's actions are injected just before the script's n-th Step, so they are visible
// during that Step.

#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

class Engine;

class InputScript {
 public:
  // The actions that follow belong to this frame (0 is the first frame played); the script
  // lasts at least to this frame.
  InputScript& At(int frame);
  InputScript& TouchBegin(int fingerId, Vector2 position);
  InputScript& TouchMove(int fingerId, Vector2 position);
  InputScript& TouchEnd(int fingerId);
  InputScript& TouchCancel(int fingerId);
  InputScript& KeyDown(KeyCode key);
  InputScript& KeyUp(KeyCode key);
  InputScript& MouseDown(int button, Vector2 position);
  InputScript& MouseUp(int button, Vector2 position);

  // One past the last frame named by At or holding an action.
  int frameCount() const;
  void InjectFrame(int frame) const;
  // For each frame: injects it, steps the engine by dt, then calls afterFrame(frame).
  void Play(Engine& engine, float dt, const std::function<void(int frame)>& afterFrame = {}) const;

 private:
  InputScript& Add(std::function<void()> inject);

  struct Action {
    int frame;
    std::function<void()> inject;
  };
  std::vector<Action> actions_;
  int frame_ = 0;
  int length_ = 0;
};

}  // namespace engine
