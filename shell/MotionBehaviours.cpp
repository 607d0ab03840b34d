/*
 * Turns scene objects frame by frame: a ball by the distance its beetle moved, an object at a
 * waving rate, and a UI element by a set amount. The ball relies on Start to record the beetle's
 * first position, from which Update measures. The spin is scaled by frame time; the UI turn is
 * not.
 */
#include "shell/MotionBehaviours.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/flow/Time.h"
#include "engine/math/Random.h"

void DungBallRoller::Start() {
  if (!dungBeetle || !dungBall) {
    engine::Log::ErrorF("DungBallRoller on '{}': {} not set", gameObject()->Path(),
                        !dungBeetle ? "dungBeetle" : "dungBall");
    SetEnabled(false);
    return;
  }
  lastBeetlePosition = dungBeetle.Get()->transform().position();
  ballRadius = ballDiameter * 0.5f;
}

void DungBallRoller::Update() {
  engine::GameObject* beetle = dungBeetle.Get();
  engine::GameObject* ball = dungBall.Get();
  if (!beetle || !ball) return;
  const engine::Vector3 position = beetle->transform().position();
  const engine::Vector3 move(position.x - lastBeetlePosition.x, position.y - lastBeetlePosition.y, 0.0f);
  const float distance = glm::length(move);
  // Dividing by a length at or near zero would give no usable axis.
  if (distance > kMinimumMove) {
    const engine::Vector3 rollAxis = glm::cross(move / distance, engine::Vector3(0.0f, 0.0f, 1.0f));
    // With the default diameter 0.16 the circumference is about 0.503, so a move of 0.126 turns
    // the ball by about -90 degrees.
    const float degrees = -360.0f * distance / (engine::Mathf::PI * ballDiameter);
    ball->transform().Rotate(rollAxis, degrees, engine::Space::World);
  }
  lastBeetlePosition = position;
}

void Rotate::Start() {
  if (!initialRandom) return;
  initial = static_cast<float>(engine::Random::Range(0, 360));
  transform().Rotate(engine::Vector3(0.0f, 1.0f, 0.0f), initial, engine::Space::Self);
}

void Rotate::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  const float rate = speed + sinWave * std::sin(engine::Time::time() + initialSinWave);
  transform().Rotate(axis * (dt * rate), engine::Space::Self);
}

void RotateUI::Start() {
  _rectTransform = engine::Handle<engine::ui::RectTransform>(GetComponent<engine::ui::RectTransform>());
}

void RotateUI::Update() {
  if (!_rectTransform) return;
  const engine::Vector3 z(0.0f, 0.0f, 1.0f);
  if (!_step) {
    transform().Rotate(z, _speed, engine::Space::Self);
    return;
  }
  // In step mode _speed only fills the count: speed 4 with angle 15 counts 4, 8, 12, 16, then
  // turns once by 15, and the extra 1 is dropped.
  totalAngle += _speed;
  const bool stepDue = _speed >= 0 ? totalAngle >= _angle : totalAngle <= _angle;
  if (!stepDue) return;
  transform().Rotate(z, _cCW ? _angle : -_angle, engine::Space::Self);
  totalAngle = 0;
}
