#pragma once
// Frame time of the current engine. Scaled time stands still while the time scale is 0.

namespace engine {

struct TimeState {
  float deltaTime = 0;          // scaled frame time
  float unscaledDeltaTime = 0;  // frame time as given to Step
  float timeScale = 1;
  double time = 0;              // scaled time since start
  double unscaledTime = 0;      // unscaled time since start
  double realtimeSinceStartup = 0;
  int frameCount = 0;
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is cut to this (hitches, debugger stops)
};

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float timeScale();
void SetTimeScale(float scale);  // negative values are taken as 0
float time();
float unscaledTime();
float realtimeSinceStartup();
int frameCount();
}  // namespace Time

}  // namespace engine

namespace engine {
// Which clock a timer, tween or wait runs on.
enum class TimeBase {
  Scaled,    // game time: stops while the game is paused or slowed
  Unscaled,  // real frame time, e.g. for menus shown while the game is paused
};
}  // namespace engine
