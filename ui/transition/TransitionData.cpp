/*
 * Lists the stored fields of the transition data, chooses between a preset's list and the local
 * one, and converts states to and from JSON. One name table serves both directions of that
 * conversion.
 */
#include "ui/transition/TransitionData.h"

#include <array>
#include <string_view>
#include <utility>

namespace Ferrowind::Cobrith::Transition {

namespace {
// A state added to the enum needs a row here too, or reading rejects it and writing falls back to
// its number.
constexpr std::array<std::pair<std::string_view, State>, 5> kStateNames{{
    {"Show", State::Show},
    {"Idle", State::Idle},
    {"Hide", State::Hide},
    {"Press", State::Press},
    {"Click", State::Click},
}};
}  // namespace

void UITweenData::Fields(engine::FieldVisitor& f) {
  f("relative", relative);
  f("duration", duration);
  f("delay", delay);
  f("curve", curve);
  f("loop", loop);
  f("propertyType", propertyType);
  f("movement", movement);
}

const std::vector<UITweenData>& UIAnimationData::tweenDatas() const {
  // Only one level is followed: the preset's own list is returned directly, even if its data names
  // a further preset.
  if (const UIAnimationPreset* preset = m_Preset.Get()) return preset->data.m_TweenDatas;
  return m_TweenDatas;
}

void UIAnimationData::Fields(engine::FieldVisitor& f) {
  f("m_State", m_State);
  f("m_Preset", m_Preset);
  f("m_TweenDatas", m_TweenDatas);
}

const std::vector<UIAnimationData>& UITransitionData::animationDatas() const {
  if (const UITransitionPreset* preset = m_Preset.Get()) return preset->data.m_AnimationDatas;
  return m_AnimationDatas;
}

void UITransitionData::Fields(engine::FieldVisitor& f) {
  f("m_Preset", m_Preset);
  f("m_AnimationDatas", m_AnimationDatas);
}

}  // namespace Ferrowind::Cobrith::Transition

namespace engine {

using Ferrowind::Cobrith::Transition::kStateNames;
using Ferrowind::Cobrith::Transition::State;

void FieldCodec<State>::Read(const Json& j, State& v, FieldReadContext& c) {
  if (j.is_string()) {
    const auto text = j.get<std::string>();
    for (const auto& [name, state] : kStateNames) {
      // The match is exact, so "show" in lower case is refused.
      if (name == text) {
        v = state;
        return;
      }
    }
    c.Fail("unknown state '" + text + "' (Show, Idle, Hide, Press or Click)");
  }
  if (j.is_number_integer()) {
    const auto number = j.get<long long>();
    for (const auto& [name, state] : kStateNames) {
      // Flags cannot be combined: 16 gives Press, while 3 (Show plus Idle) is out of range.
      if (static_cast<long long>(state) == number) {
        v = state;
        return;
      }
    }
    c.Fail("state out of range: " + j.dump() + " (1, 2, 4, 16 or 32)");
  }
  c.Fail("expected a state name or its number");
}

void FieldCodec<State>::Write(Json& j, const State& v, FieldWriteContext&) {
  for (const auto& [name, state] : kStateNames) {
    if (state == v) {
      j = std::string(name);
      return;
    }
  }
  // Reached by a value with no name, such as the 0 of a transition in no state.
  j = static_cast<long long>(v);
}

}  // namespace engine
