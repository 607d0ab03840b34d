/*
 * Turns one finger on a UI surface into a virtual stick and click events. Awake hangs the press,
 * drag and release handlers on the surface. The press records the finger's id, the time and the
 * start point; drag and release look that finger up again and do nothing if it is gone. Points are
 * handled in units of the screen's short side, made by PosToViewPort and turned back by
 * ViewPortToPos. Main finds the instance marked isMain, and SetActive switches its surface on or
 * off.
 */
#include "shell/InputManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/Find.h"
#include "engine/flow/Time.h"
#include "engine/camera/Camera.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"

using engine::Vector2;
using engine::Vector3;

namespace {

Vector2 ScreenSize() {
  return {static_cast<float>(engine::Device::screenWidth()), static_cast<float>(engine::Device::screenHeight())};
}

// The floor of 1 keeps the divisions by this value from hitting zero on a screen without size.
float ShortSide(Vector2 screen) { return std::max(1.0f, std::min(screen.x, screen.y)); }

const engine::Touch* FindTouch(int fingerId) {
  for (const engine::Touch& touch : engine::Input::touches()) {
    if (touch.fingerId == fingerId) return &touch;
  }
  return nullptr;
}

void MoveTo(const engine::Handle<engine::ui::Image>& image, Vector2 pixel) {
  if (engine::ui::Image* target = image.Get()) {
    const float z = target->transform().position().z;
    target->transform().SetPosition({pixel.x, pixel.y, z});
  }
}

void Show(const engine::Handle<engine::ui::Image>& image, bool visible) {
  if (engine::ui::Image* target = image.Get()) target->gameObject()->SetActive(visible);
}

}  // namespace

void InputManager::Fields(engine::FieldVisitor& f) {
  f("ring", ring);
  f("stick", stick);
  f("eventTrigger", eventTrigger);
  f("maxDistance", maxDistance);
  f("isRingView", isRingView);
  f("isMain", isMain);
  f("lockHorizontal", lockHorizontal);
  f("lockVertical", lockVertical);
}

void InputManager::Awake() {
  ShowStick(false);
  WireSurface();
}

void InputManager::Start() {
  const Vector2 screen = ScreenSize();
  // The longer side gets 1: a 1920 by 1080 screen gives 1 and 0.5625.
  const float longSide = std::max(screen.x, screen.y);
  _widthScale = screen.x / longSide;
  _heightScale = screen.y / longSide;
}

void InputManager::WireSurface() {
  // The surface's press, drag and release reach the three handlers for as long as this lives.
  engine::ui::EventTrigger* surface = eventTrigger.Get();
  if (!surface) return;
  const auto add = [&](engine::ui::EventTriggerType type, void (InputManager::*handler)()) {
    engine::ui::EventTrigger::Entry entry;
    entry.eventID = type;
    entry.callback.Add([this, handler](engine::ui::PointerEventData&) { (this->*handler)(); }, destroyToken());
    surface->triggers.push_back(std::move(entry));
  };
  add(engine::ui::EventTriggerType::PointerDown, &InputManager::TouchEnter);
  add(engine::ui::EventTriggerType::Drag, &InputManager::TouchStay);
  add(engine::ui::EventTriggerType::PointerUp, &InputManager::TouchExit);
}

InputManager* InputManager::Main() {
  auto& cache = engine::Engine::Current().Statics<engine::MainCache<InputManager>>();
  // The handle comes up empty once the cached instance is destroyed, and the search runs again.
  if (InputManager* cached = cache.instance.Get()) return cached;
  for (InputManager* candidate : engine::FindObjectsOfType<InputManager>(true)) {
    if (candidate->isMain) {
      cache.instance = engine::Handle<InputManager>(candidate);
      return candidate;
    }
  }
  return nullptr;
}

Vector2 InputManager::PosToViewPort(Vector2 pos) {
  const Vector2 screen = ScreenSize();
  // The main camera covers the whole screen; without one the screen itself is the viewport.
  Vector2 viewport = pos / screen;
  if (const engine::Camera* camera = engine::Camera::main()) {
    viewport = Vector2(camera->ScreenToViewportPoint(Vector3(pos, 0.0f)));
  }
  // Both axes are divided by the same side, so a distance means the same in either direction and
  // maxDistance describes a circle. Without a camera, pixel (540, 960) on a 1080 by 1920 screen is
  // viewport (0.5, 0.5) and comes out as (0.5, 0.889).
  const float s = ShortSide(screen);
  return {viewport.x * screen.x / s, viewport.y * screen.y / s};
}

Vector2 InputManager::ViewPortToPos(Vector2 point) {
  const Vector2 screen = ScreenSize();
  const float s = ShortSide(screen);
  const Vector2 viewport{point.x * s / screen.x, point.y * s / screen.y};
  if (const engine::Camera* camera = engine::Camera::main()) {
    return Vector2(camera->ViewportToScreenPoint(Vector3(viewport, 0.0f)));
  }
  return viewport * screen;
}

void InputManager::TouchEnter() {
  if (!SurfaceEnabled()) return;
  // Restarted before the touch count is looked at: a press beside other fingers still counts.
  StartTime = engine::Time::time();
  const std::vector<engine::Touch>& touches = engine::Input::touches();
  // Only a finger that is alone on the screen is taken on; otherwise the earlier TargetID and
  // start point stay.
  if (touches.size() != 1) return;
  const engine::Touch touch = touches.front();
  TargetID = touch.fingerId;
  const Vector2 p = LockAxes(touch.position);
  // PrevVP starts at the press point, so the first drag reports its step from there.
  StartVP = PrevVP = PosToViewPort(p);
  if (isRingView) ShowStick(true);
  MoveTo(ring, p);
  MoveTo(stick, p);
  OnTouchEnter(StartVP, Vector2(0.0f), StartVP, p, 0.0f);
}

void InputManager::TouchStay() {
  if (!SurfaceEnabled()) return;
  const float t = engine::Time::time();
  const engine::Touch* found = FindTouch(TargetID);
  if (!found) return;
  const engine::Touch touch = *found;
  // The ring stands where the finger went down.
  const engine::ui::Image* ringImage = ring.Get();
  const Vector2 r = ringImage ? PosToViewPort(Vector2(ringImage->transform().position())) : StartVP;
  const Vector2 q = PosToViewPort(LockAxes(touch.position));
  Vector2 d = q - r;
  // Shortens the pull to maxDistance and keeps its direction: with a limit of 0.1, (0.3, 0.4) has
  // length 0.5 and becomes (0.06, 0.08). A zero pull never passes the test, so Normalized is not
  // given one.
  if (engine::Vec2::SqrMagnitude(d) > maxDistance * maxDistance) d = engine::Vec2::Normalized(d) * maxDistance;
  const Vector2 c = r + d;
  const Vector2 knobPixel = ViewPortToPos(c);
  MoveTo(stick, knobPixel);
  // The second argument is the step since the previous drag, so PrevVP may only move on after this
  // call.
  OnTouchStay(StartVP, c - PrevVP, c, knobPixel, t - StartTime);
  PrevVP = c;
}

void InputManager::TouchExit() {
  if (!SurfaceEnabled()) return;
  const float t = engine::Time::time();
  const engine::Touch* found = FindTouch(TargetID);
  if (!found) return;
  const engine::Touch touch = *found;
  const Vector2 rawPixel = touch.position;
  // Taken from the raw pixel, before the axis locks, because OnClick reports where the finger
  // really was.
  const Vector2 v = PosToViewPort(rawPixel);
  ShowStick(false);
  const Vector2 p = LockAxes(rawPixel);
  const Vector2 c = PosToViewPort(p);
  const float heldFor = t - StartTime;
  // Unlike in TouchStay, the travel is not cut to maxDistance here.
  OnTouchExit(StartVP, c - StartVP, c, p, heldFor);
  const Vector2 moved = c - StartVP;
  // A click must be shorter than ClickTime and may move up to and including ClickDistance. The
  // travel is measured after the axis locks, so sliding along a locked axis does not spoil a
  // click.
  if (heldFor < ClickTime && engine::Vec2::SqrMagnitude(moved) <= ClickDistance * ClickDistance) OnClick(v, rawPixel);
  OnTouchExitOneShot.InvokeSwapped();
}

void InputManager::SetActive(bool flag) {
  engine::ui::EventTrigger* surface = eventTrigger.Get();
  if (!surface) return;
  // Read before the switch below, so OnDisable runs only when an enabled surface is turned off and
  // not on repeated calls with false.
  const bool wasEnabled = surface->enabled();
  surface->gameObject()->SetActive(flag);
  surface->SetEnabled(flag);
  if (wasEnabled && !flag) OnDisable();
}

bool InputManager::IsActive() const { return SurfaceEnabled(); }

void InputManager::SetIsActive(bool value) {
  // Changes the enabled flag alone: unlike SetActive, it leaves the surface's object as it is and
  // does not call OnDisable.
  if (engine::ui::EventTrigger* surface = eventTrigger.Get()) surface->SetEnabled(value);
}

bool InputManager::SurfaceEnabled() const {
  const engine::ui::EventTrigger* surface = eventTrigger.Get();
  // A missing surface counts as disabled, which makes all three touch handlers return at once.
  return surface && surface->enabled();
}

Vector2 InputManager::LockAxes(Vector2 pixel) const {
  // A locked axis is pinned to pixel 0 on press, drag and release alike, so the travel between
  // them along that axis is zero.
  if (lockHorizontal) pixel.x = 0;
  if (lockVertical) pixel.y = 0;
  return pixel;
}

void InputManager::ShowStick(bool visible) const {
  Show(ring, visible);
  Show(stick, visible);
}
