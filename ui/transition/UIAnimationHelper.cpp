/*
 * Advances one rate per property and turns the rates into a pose. Update first has Cache take the
 * rest pose if none is stored, then moves each tween's delay or rate, then lets Apply write the
 * pose, and last reports the end through isPlaying and the callback. Every pose is computed from
 * the stored rest pose, not from the previous frame, so errors do not add up. Stop rewinds the
 * rates and puts that rest pose back.
 */
#include "ui/transition/UIAnimationHelper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/flow/Time.h"

namespace Ferrowind::Cobrith::Transition {

namespace {

using LoopMode = UITweenData::LoopMode;
using PropertyType = UITweenData::PropertyType;

// Replaces shorter durations, so a duration of 0 does not divide by zero.
constexpr float kMinimumDuration = 0.01f;

bool IsPingPong(LoopMode loop) { return loop == LoopMode::PingPong || loop == LoopMode::DelayedPingPong; }

// Floor keeps negative values in range too: Wrap(-0.25, 1) is 0.75, where fmod would give -0.25.
float Wrap(float value, float length) { return value - length * std::floor(value / length); }

engine::Vector3 Blend(const engine::Vector3& rest, const UITweenData& tween, float v) {
  // From a rest value of 10 with a movement of 4, the target is 14 when relative and 4 when not.
  const engine::Vector3 target = tween.relative ? rest + tween.movement : tween.movement;
  return rest + v * (target - rest);  // no clamping: curves may overshoot
}

}  // namespace

void UIAnimationHelper::Play(PlayDirection dir, PlayMode mode, std::function<void()> callback, float delay) {
  const bool forward = dir == PlayDirection::Forward;
  // Puts the rates at the far end, so for a Once tween without a delay the next step passes the
  // limit and finishes it.
  if (mode == PlayMode::Skip) ResetTime(dir, forward ? 1.0f : 0.0f, 0.0f);
  else if (mode == PlayMode::Replay) ResetTime(dir, forward ? 0.0f : 1.0f, delay);
  // A callback still waiting from an earlier play is replaced, not run.
  onFinished = std::move(callback);
  playDirection = dir;
  isPlaying = true;
}

void UIAnimationHelper::Stop(bool withCallback) {
  isPlaying = false;
  ResetTime(PlayDirection::Forward, 0.0f, 0.0f);
  if (m_Backuped) {
    RestoreBackup();
    // The next animated frame then takes the pose it finds as the new rest pose, including any
    // change made while stopped.
    m_Backuped = false;
  }
  // Taken out before it runs, so a callback that starts a new play keeps the callback it sets
  // there.
  auto callback = std::exchange(onFinished, nullptr);
  if (withCallback && callback) callback();
}

void UIAnimationHelper::ResetTime(PlayDirection dir, float rate, float delay) {
  playDirection = dir;
  m_Rates.fill(rate);
  // The extra delay is a head start below zero: with 0.3 here and a tween delay of 0.2, the
  // counter climbs from -0.3 and the wait is 0.5 seconds.
  m_Delays.fill(-delay);
}

void UIAnimationHelper::AddOnFinished(std::function<void()> callback) {
  if (!callback) return;
  if (!onFinished) {
    onFinished = std::move(callback);
    return;
  }
  onFinished = [first = std::move(onFinished), then = std::move(callback)] {
    first();
    then();
  };
}

float UIAnimationHelper::RestartRate(LoopMode loop) const {
  if (playDirection == PlayDirection::Forward) return 0.0f;
  // Backwards play starts at the top of the range, which is 2 for the ping-pong loops.
  return IsPingPong(loop) ? 2.0f : 1.0f;
}

float UIAnimationHelper::Advance(const UITweenData& tween, LoopMode loop, float r, bool& finished) {
  const bool forward = playDirection == PlayDirection::Forward;
  float& delayed = m_Delays[static_cast<std::size_t>(tween.propertyType)];
  switch (loop) {
    case LoopMode::Once:
      // A rate of exactly 1 is not yet finished; the next step passes it. A clamped tween
      // oversteps again each frame, so it goes on counting as finished while longer tweens run.
      finished = finished && (r < 0.0f || r > 1.0f);
      return std::clamp(r, 0.0f, 1.0f);
    case LoopMode::Loop:
      return Wrap(r, 1.0f);
    case LoopMode::DelayedLoop:
      // With a tween delay, passing the end holds the end pose and zeroes the counter. Update then
      // waits the delay again and restarts the rate from RestartRate.
      if (forward && tween.delay > 0.0f) {
        if (r > 1.0f) {
          delayed = 0.0f;
          return 1.0f;
        }
      } else if (r < 0.0f) {
        delayed = 0.0f;
        return forward ? 1.0f : 0.0f;
      }
      return Wrap(r, 1.0f);
    case LoopMode::PingPong:
      return Wrap(r, 2.0f);
    case LoopMode::DelayedPingPong:
      if (tween.delay > 0.0f && (forward ? r > 2.0f : r < 0.0f)) {
        delayed = 0.0f;
        // Rates 0 and 2 give the same pose, so 0 holds it during the wait in either direction.
        return 0.0f;
      }
      return Wrap(r, 2.0f);
  }
  return r;
}

void UIAnimationHelper::Update(engine::GameObject& target, const std::vector<UITweenData>& datas, bool ignoreTimeScale,
                               bool evaluateReverse, bool onceOnly) {
  // Must precede Apply, or an already moved pose would be stored as the rest pose.
  Cache(target);
  // An empty set leaves this true, so it finishes on its first update and still runs the callback.
  bool finished = true;
  const float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
  const float direction = static_cast<float>(playDirection);
  for (const UITweenData& tween : datas) {
    const LoopMode loop = onceOnly ? LoopMode::Once : tween.loop;
    const auto p = static_cast<std::size_t>(tween.propertyType);
    float step = dt;
    // A counter that ResetTime put below zero passes this test even when tween.delay is 0, so the
    // extra delay also holds back tweens without one.
    if (m_Delays[p] < tween.delay) {
      m_Delays[p] += dt;
      if (m_Delays[p] < tween.delay) {
        finished = false;
        continue;
      }
      // The restart rate follows the loop in effect, so a set played once never starts a
      // ping-pong tween at its far end.
      m_Rates[p] = RestartRate(loop);
      step = dt + (m_Delays[p] - tween.delay);
    }
    // One looping tween is enough to keep the set from finishing, and its callback stays pending.
    finished = finished && loop == LoopMode::Once;
    // From rate 0.4, a step of 0.02 over a duration of 0.2 gives 0.5 forwards and 0.3 in reverse.
    const float r = m_Rates[p] + step * direction / std::max(tween.duration, kMinimumDuration);
    m_Rates[p] = Advance(tween, loop, r, finished);
  }
  Apply(datas, evaluateReverse);
  isPlaying = !finished;
  // The flag is set and the callback moved out before the call, so a callback may call Play
  // without having its new state overwritten here.
  if (finished && onFinished) std::exchange(onFinished, nullptr)();
}

void UIAnimationHelper::Apply(const std::vector<UITweenData>& datas, bool evaluateReverse) {
  engine::GameObject* object = m_Transform.Get();
  if (!object) return;
  engine::Transform& transform = object->transform();
  engine::ui::RectTransform* rect = m_Rect.Get();
  for (const UITweenData& tween : datas) {
    const float r = m_Rates[static_cast<std::size_t>(tween.propertyType)];
    // Rates 0, 0.5, 1, 1.5 and 2 give 0, 0.5, 1, 0.5 and 0.
    const float t = std::abs(std::clamp(Wrap(r + 1.0f, 2.0f), 0.0f, 2.0f) - 1.0f);  // 0..1..0 over 0..2
    const float v = evaluateReverse ? 1.0f - tween.curve.Evaluate(1.0f - t) : tween.curve.Evaluate(t);
    switch (tween.propertyType) {
      case PropertyType::Position:
        if (rect) rect->SetAnchoredPosition3D(Blend(position, tween, v));
        else transform.SetLocalPosition(Blend(position, tween, v));
        break;
      case PropertyType::Rotation:
        transform.SetEulerAngles(Blend(rotation, tween, v));
        break;
      case PropertyType::Scale:
        transform.SetLocalScale(Blend(scale, tween, v));
        break;
      case PropertyType::Size:
        if (rect) {
          const engine::Vector3 value = Blend(size, tween, v);
          rect->SetSizeDelta({value.x, value.y});
        }
        break;
      case PropertyType::Alpha:
        if (engine::ui::CanvasGroup* group = m_CanvasGroup.Get()) {
          const float target = tween.relative ? alpha + tween.movement.x : tween.movement.x;
          group->alpha = alpha + v * (target - alpha);
        }
        break;
      case PropertyType::Custom:
        // Nothing is written, but the rate still runs and counts towards the end of the set, so
        // such a tween can serve as a timer.
        break;
    }
  }
}

void UIAnimationHelper::Cache(engine::GameObject& target) {
  // The parts are looked up once: the helper stays bound to its first target, and a CanvasGroup
  // added later is not found.
  if (!m_Cached) {
    m_Cached = true;
    m_Transform = engine::Handle<engine::GameObject>(&target);
    m_Rect = engine::Handle<engine::ui::RectTransform>(target.GetComponent<engine::ui::RectTransform>());
    m_CanvasGroup = engine::Handle<engine::ui::CanvasGroup>(target.GetComponent<engine::ui::CanvasGroup>());
  }
  if (!m_Backuped) StoreBackup();
}

void UIAnimationHelper::StoreBackup() {
  engine::GameObject* object = m_Transform.Get();
  // m_Backuped stays false here, so the rest pose is not taken as stored.
  if (!object) return;
  const engine::Transform& transform = object->transform();
  if (const engine::ui::RectTransform* rect = m_Rect.Get()) {
    position = rect->anchoredPosition3D();
    size = {rect->sizeDelta().x, rect->sizeDelta().y, 0.0f};
  } else {
    position = transform.localPosition();
    size = engine::Vector3(0.0f);
  }
  rotation = transform.eulerAngles();
  scale = transform.localScale();
  if (const engine::ui::CanvasGroup* group = m_CanvasGroup.Get()) alpha = group->alpha;
  m_Backuped = true;
}

void UIAnimationHelper::RestoreBackup() {
  engine::GameObject* object = m_Transform.Get();
  if (!object) return;
  engine::Transform& transform = object->transform();
  if (engine::ui::RectTransform* rect = m_Rect.Get()) {
    rect->SetAnchoredPosition3D(position);
    rect->SetSizeDelta({size.x, size.y});
  } else {
    transform.SetLocalPosition(position);
  }
  transform.SetEulerAngles(rotation);
  transform.SetLocalScale(scale);
  if (engine::ui::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = alpha;
}

}  // namespace Ferrowind::Cobrith::Transition
