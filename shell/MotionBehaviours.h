#pragma once
// Small motions designers put on scene objects: a ball rolled by a moving beetle, spinning
// objects and UI elements, and an object that keeps a world orientation of no rotation.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

// Rolls `dungBall` as `dungBeetle` moves in the x-y plane: one turn per circumference travelled,
// about the horizontal axis across the move.
class DungBallRoller : public engine::Component {
  ENGINE_COMPONENT(DungBallRoller)
 public:
  static constexpr float kMinimumMove = 0.0001f;

  engine::Handle<engine::GameObject> dungBeetle;
  engine::Handle<engine::GameObject> dungBall;
  float ballDiameter = 0.16f;
  engine::Vector3 lastBeetlePosition{0.0f};
  float ballRadius = 0;  // half the diameter, set at the first frame

  void Fields(engine::FieldVisitor& f) override {
    f("dungBeetle", dungBeetle);
    f("dungBall", dungBall);
    f("ballDiameter", ballDiameter);
  }
  void Start() override;
  void Update() override;
};

// Spins about its own axes at `speed` degrees per second plus a sine wave, after all updates.
class Rotate : public engine::Component {
  ENGINE_COMPONENT(Rotate)
 public:
  float speed = 10;
  float sinWave = 0;         // amplitude of the speed wave
  float initialSinWave = 0;  // phase of the wave, radians
  bool initialRandom = false;
  float initial = 0;  // the random start angle drawn
  engine::Vector3 axis{0.0f, 1.0f, 0.0f};

  void Fields(engine::FieldVisitor& f) override {
    f("speed", speed);
    f("sinWave", sinWave);
    f("initialSinWave", initialSinWave);
    f("initialRandom", initialRandom);
    f("axis", axis);
  }
  void Start() override;
  void LateUpdate() override;
};

// Turns a UI element about its z axis each frame, smoothly or in steps of `_angle`.
class RotateUI : public engine::Component {
  ENGINE_COMPONENT(RotateUI)
 public:
  float _speed = 1;  // degrees per frame
  bool _cCW = false;
  bool _step = false;
  float _angle = 15;
  engine::Handle<engine::ui::RectTransform> _rectTransform;
  float totalAngle = 0;

  void Fields(engine::FieldVisitor& f) override {
    f("_speed", _speed);
    f("_cCW", _cCW);
    f("_step", _step);
    f("_angle", _angle);
  }
  void Start() override;
  void Update() override;
};

class BillBoard : public engine::Component {
  ENGINE_COMPONENT(BillBoard)
 public:
  void Update() override { transform().SetRotation(glm::identity<engine::Quaternion>()); }
};
