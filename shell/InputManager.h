#pragma once
// One finger on the screen turned into the events that steer the player ant: press, drag and
// release on a full-screen touch surface, a virtual stick (a ring where the finger went down and
// a knob that follows it within reach), taps as clicks, and the global input lock.
//
// Points are in short-side units: the shorter screen side spans 0..1, the longer one
// 0..(long / short). Pixels are screen pixels from the lower-left corner; times are seconds of
// scaled game time.

#include <functional>

#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/math/Math.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"

class InputManager : public engine::Component {
  ENGINE_COMPONENT(InputManager)
 public:
  using Vector2 = engine::Vector2;
  using TouchMethod = std::function<void(Vector2 startPoint, Vector2 offsetFromStart, Vector2 currentPoint,
                                         Vector2 currentPixel, float offsetTime)>;
  using ClickMethod = std::function<void(Vector2 currentPoint, Vector2 currentPixel)>;

  // A press reaches its click rule only when it is released sooner than this (seconds) ...
  static constexpr float ClickTime = 0.3f;
  // ... and no further than this from the press point (short-side units).
  static constexpr float ClickDistance = 0.05f;

  engine::Handle<engine::ui::Image> ring;   // marks where the finger went down
  engine::Handle<engine::ui::Image> stick;  // the knob that follows the finger
  // The touch surface; its enabled state is the input state.
  engine::Handle<engine::ui::EventTrigger> eventTrigger;
  float maxDistance = 0.2f;  // the stick's reach, short-side units
  bool isRingView = false;
  bool isMain = true;
  bool lockHorizontal = false;  // reported points and pixels have x = 0 (the click keeps it)
  bool lockVertical = false;    // the same for y
  float _widthScale = 1;        // screen width / longer side, set at the first frame
  float _heightScale = 1;       // screen height / longer side

  float StartTime = 0;        // game time of the last press
  Vector2 StartVP{0.0f};      // the press point
  Vector2 PrevVP{0.0f};       // the point of the previous press or drag step
  int TargetID = 0;           // the finger being tracked

  engine::Event<Vector2, Vector2, Vector2, Vector2, float> OnTouchEnter;
  engine::Event<Vector2, Vector2, Vector2, Vector2, float> OnTouchStay;
  engine::Event<Vector2, Vector2, Vector2, Vector2, float> OnTouchExit;
  engine::Event<Vector2, Vector2> OnClick;
  // Input was switched off: stop whatever the finger was doing.
  engine::Event<> OnDisable;
  // Called at the next release, then cleared; one added meanwhile waits for the release after.
  engine::OneShotEvent<> OnTouchExitOneShot;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void Start() override;

  // The cached instance; else the first one with isMain set in the loaded scenes (inactive ones
  // included), cached; null when there is none.
  static InputManager* Main();

  // Screen pixel to short-side units, through the main camera's viewport.
  static Vector2 PosToViewPort(Vector2 pos);
  // Short-side units back to a screen pixel.
  static Vector2 ViewPortToPos(Vector2 point);

  // The touch surface's press, drag and release handlers (wired to it at creation).
  void TouchEnter();
  void TouchStay();
  void TouchExit();

  // The global input lock: shows or hides the touch surface and enables or disables it. Turning
  // an enabled surface off raises OnDisable; turning it on raises nothing.
  void SetActive(bool flag);
  // Only the surface's enabled state: no show or hide, no OnDisable.
  bool IsActive() const;
  void SetIsActive(bool value);

  Vector2 TransformVector(Vector2 vel) const { return {vel.x * _widthScale, vel.y * _heightScale}; }
  Vector2 InvertVector(Vector2 vel) const { return {vel.x / _widthScale, vel.y / _heightScale}; }

 private:
  bool SurfaceEnabled() const;
  Vector2 LockAxes(Vector2 pixel) const;
  void ShowStick(bool visible) const;
  void WireSurface();
};
