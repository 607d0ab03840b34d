#pragma once
// The designer data of UI transitions: one tween per animated property, grouped into the tween
// set of one state, grouped into the sets of one element. Sets may come from shared preset assets.

#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/CurveField.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/math/Math.h"

namespace Ferrowind::Cobrith::Transition {

// A transition's states are flags; a new transition is in none of them (0).
enum class State { Show = 1, Idle = 2, Hide = 4, Press = 16, Click = 32 };
enum class PlayDirection { Reverse = -1, Forward = 1 };
enum class PlayMode {
  Play,    // act only when the state really changes
  Replay,  // restart from the beginning
  Skip,    // jump to the end
};

struct UITweenData {
  enum class LoopMode { Once, Loop, DelayedLoop, PingPong, DelayedPingPong };
  enum class PropertyType { Position, Rotation, Scale, Size, Alpha, Custom };
  static constexpr int PropertyCount = 6;

  bool relative = true;  // movement is an offset from the rest pose
  float duration = 0.2f;
  float delay = 0.0f;
  engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  LoopMode loop = LoopMode::Once;
  PropertyType propertyType = PropertyType::Custom;
  engine::Vector3 movement{0.0f};

  void Fields(engine::FieldVisitor& f);
};

class UIAnimationPreset;

struct UIAnimationData {
  State m_State = State::Show;
  engine::ResourceRef<UIAnimationPreset> m_Preset;
  std::vector<UITweenData> m_TweenDatas;

  // The preset's tweens when a preset is named, else these.
  const std::vector<UITweenData>& tweenDatas() const;
  void Fields(engine::FieldVisitor& f);
};

class UITransitionPreset;

struct UITransitionData {
  engine::ResourceRef<UITransitionPreset> m_Preset;
  std::vector<UIAnimationData> m_AnimationDatas;

  // The preset's sets when a preset is named, else these.
  const std::vector<UIAnimationData>& animationDatas() const;
  void Fields(engine::FieldVisitor& f);
};

class UIAnimationPreset : public engine::Asset {
  ENGINE_ASSET(UIAnimationPreset)
 public:
  UIAnimationData data;
  void Fields(engine::FieldVisitor& f) override { f("data", data); }
};

class UITransitionPreset : public engine::Asset {
  ENGINE_ASSET(UITransitionPreset)
 public:
  UITransitionData data;
  void Fields(engine::FieldVisitor& f) override { f("data", data); }
};

}  // namespace Ferrowind::Cobrith::Transition

// States are read by name or by their flag value (1, 2, 4, 16, 32).
template <>
struct engine::FieldCodec<Ferrowind::Cobrith::Transition::State> {
  static void Read(const Json& j, Ferrowind::Cobrith::Transition::State& v, FieldReadContext& c);
  static void Write(Json& j, const Ferrowind::Cobrith::Transition::State& v, FieldWriteContext& c);
};

ENGINE_ENUM(Ferrowind::Cobrith::Transition::UITweenData::LoopMode, "Once", "Loop", "DelayedLoop", "PingPong",
            "DelayedPingPong");
ENGINE_ENUM(Ferrowind::Cobrith::Transition::UITweenData::PropertyType, "Position", "Rotation", "Scale", "Size",
            "Alpha", "Custom");
