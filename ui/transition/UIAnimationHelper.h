#pragma once
// Plays one tween set on an element against its rest pose. Tweens of one set that animate the
// same property share one progress (rate) and one delay counter. A rate runs 0..1 (0..2 for the
// ping-pong loops); the pose is the rest pose moved towards each tween's target by its curve.
//
// The rest pose is taken at the first animated frame after a Stop and put back by the next Stop.

#include <array>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/transition/TransitionData.h"

namespace Ferrowind::Cobrith::Transition {

class UIAnimationHelper {
 public:
  std::array<float, UITweenData::PropertyCount> m_Rates{};
  std::array<float, UITweenData::PropertyCount> m_Delays{};

  // The rest pose.
  engine::Vector3 position{0.0f};
  engine::Vector3 rotation{0.0f};  // world Euler angles
  engine::Vector3 scale{1.0f};
  engine::Vector3 size{0.0f};  // the UI size in x and y
  float alpha = 1.0f;
  bool m_Backuped = false;

  PlayDirection playDirection = PlayDirection::Forward;
  bool isPlaying = false;
  // Runs once when the playing set finishes, then is cleared.
  std::function<void()> onFinished;

  // Skip jumps to the end of `dir`, Replay starts from its beginning after `delay`, Play goes on
  // from where the rates are (the delay is not used).
  void Play(PlayDirection dir, PlayMode mode, std::function<void()> callback, float delay);
  // Stops, rewinds and puts the rest pose back; runs the pending callback only when asked.
  void Stop(bool withCallback);
  void ResetTime(PlayDirection dir, float rate, float delay);
  // Adds `callback` after whatever is already waiting for the end.
  void AddOnFinished(std::function<void()> callback);

  // One frame of the set on `target`. onceOnly plays every tween once, whatever its loop;
  // evaluateReverse mirrors the curves.
  void Update(engine::GameObject& target, const std::vector<UITweenData>& datas, bool ignoreTimeScale,
              bool evaluateReverse, bool onceOnly);
  // Writes the pose the current rates give.
  void Apply(const std::vector<UITweenData>& datas, bool evaluateReverse);
  // Finds the element's parts on first use and takes the rest pose when none is stored.
  void Cache(engine::GameObject& target);
  void StoreBackup();
  void RestoreBackup();

 private:
  engine::Handle<engine::GameObject> m_Transform;
  engine::Handle<engine::ui::RectTransform> m_Rect;
  engine::Handle<engine::ui::CanvasGroup> m_CanvasGroup;
  bool m_Cached = false;

  // The rate a tween restarts from once its delay has run out.
  float RestartRate(UITweenData::LoopMode loop) const;
  // The next rate from `rate`, by loop mode; may restart the property's delay.
  float Advance(const UITweenData& tween, UITweenData::LoopMode loop, float rate, bool& finished);
};

}  // namespace Ferrowind::Cobrith::Transition
