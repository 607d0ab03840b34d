/*
 * Moves an element and its children through the Show, Idle, Hide, Press and Click states. Each
 * request sets up the helper and then calls Prepare, which records the state and marks the
 * transition as playing; LateUpdate finds the tween set of that state and advances it. Show, Click
 * and a released press return to Idle through a finish callback, while Hide stays hidden. Show and
 * Hide reach the children through Cascade with staggered delays; Press and Click go straight down.
 * States wanted on enable wait in a list shared by the engine's transitions.
 */
#include "ui/transition/UITransition.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"

namespace Ferrowind::Cobrith::Transition {

namespace {
struct PendingEnables {
  std::vector<engine::Handle<UITransition>> transitions;
};
}  // namespace

void UITransition::StateOption::Fields(engine::FieldVisitor& f) {
  f("m_AdditionalDelay", m_AdditionalDelay);
  f("m_IgnoreParent", m_IgnoreParent);
  f("m_SortChildrenBy", m_SortChildrenBy);
  f("m_ChildDelaySequencial", m_ChildDelaySequencial);
}

std::vector<engine::Handle<UITransition>>& UITransition::m_DoOnNextUpdate() {
  return engine::Engine::Current().Statics<PendingEnables>().transitions;
}

void UITransition::Fields(engine::FieldVisitor& f) {
  Relatable::Fields(f);
  f("m_TransitionData", m_TransitionData);
  f("m_StateOnEnable", m_StateOnEnable);
  f("m_ShowStateOption", m_ShowStateOption);
  f("m_HideStateOption", m_HideStateOption);
}

void UITransition::Awake() {
  Relatable::Awake();
  m_Selectable = engine::Handle<engine::ui::Selectable>(GetComponent<engine::ui::Selectable>());
}

void UITransition::OnEnable() {
  // A transition with a parent is left to the parent's cascade, so only roots are queued.
  if (parent() || m_StateOnEnable == StateOnEnable::None) return;
  m_DoOnNextUpdate().emplace_back(this);
}

void UITransition::OnDisable() {
  std::erase(m_DoOnNextUpdate(), engine::Handle<UITransition>(this));
}

void UITransition::ApplyStateOnEnable() {
  switch (m_StateOnEnable) {
    case StateOnEnable::None: break;
    case StateOnEnable::Hide: Hide(PlayMode::Play, 0.0f, nullptr); break;
    case StateOnEnable::HideAlways: Hide(PlayMode::Replay, 0.0f, nullptr); break;
    case StateOnEnable::HideSkipped: Hide(PlayMode::Skip, 0.0f, nullptr); break;
    case StateOnEnable::Show: Show(PlayMode::Play, 0.0f, nullptr); break;
    case StateOnEnable::ShowAlways: Show(PlayMode::Replay, 0.0f, nullptr); break;
    case StateOnEnable::ShowSkipped: Show(PlayMode::Skip, 0.0f, nullptr); break;
  }
}

void UITransition::LateUpdate() {
  if (!m_DoOnNextUpdate().empty()) {
    // Whichever transition updates first serves the whole list. It is emptied before the loop
    // because applying a state reaches Prepare, which erases from that same list.
    for (const auto& pending : std::exchange(m_DoOnNextUpdate(), {})) {
      if (UITransition* transition = pending.Get()) transition->ApplyStateOnEnable();
    }
  }
  if (!isPlaying_) return;
  const auto& sets = m_TransitionData.animationDatas();
  const auto found = std::find_if(sets.begin(), sets.end(), [this](const UIAnimationData& d) { return d.m_State == state_; });
  // A state without a tween set goes back to the rest pose. The pending callback, ThenIdle
  // included, is dropped, and state_ stays as it is.
  if (found == sets.end()) {
    helper.Stop(false);
    isPlaying_ = false;
    return;
  }
  // Show's rate falls from 1 to 0, and mirroring makes its curve still read forwards in time: a
  // quarter of the way in, t is 0.75 and the blend is 1 - curve(0.25). Only Idle may loop; the
  // other states play once, so they can finish.
  helper.Update(*gameObject(), found->tweenDatas(), false, state_ == State::Show, state_ != State::Idle);
  // Finishing may have run Idle, which sets the helper playing again; reading the flag now keeps
  // the updates going.
  isPlaying_ = helper.isPlaying;
}

std::function<void()> UITransition::ThenIdle() {
  // Holds a handle, so a callback that outlives the transition does nothing.
  return [self = engine::Handle<UITransition>(this)] {
    if (UITransition* transition = self.Get()) transition->Idle();
  };
}

void UITransition::Show(PlayMode mode, float delay, std::function<void()> callback) {
  // In Play mode only a hidden transition is shown; a new one, in no state yet, is left alone.
  // Replay and Skip work from any state.
  if (mode == PlayMode::Play && state_ != State::Hide) return;
  const StateOption& option = m_ShowStateOption;
  // Puts the rest pose back first, so the new animation does not take a half-moved pose as its
  // rest.
  helper.Stop(false);
  // Reverse runs from the tween targets back to the rest pose. Play replaces the waiting callback
  // and Prepare appends to it, so this order is needed: the caller's callback runs after the
  // change to Idle.
  helper.Play(PlayDirection::Reverse, mode == PlayMode::Skip ? PlayMode::Skip : PlayMode::Replay, ThenIdle(),
              option.m_AdditionalDelay + delay);
  Prepare(State::Show, std::move(callback));
  Cascade(State::Show, mode, option);
}

void UITransition::Hide(PlayMode mode, float delay, std::function<void()> callback) {
  // Unlike Show, this lets a new transition through, since being in no state differs from Hide.
  if (mode == PlayMode::Play && state_ == State::Hide) return;
  const StateOption& option = m_HideStateOption;
  helper.Stop(false);
  helper.Play(PlayDirection::Forward, mode == PlayMode::Skip ? PlayMode::Skip : PlayMode::Replay, nullptr,
              option.m_AdditionalDelay + delay);
  Prepare(State::Hide, std::move(callback));
  Cascade(State::Hide, mode, option);
}

void UITransition::Idle() {
  state_ = State::Idle;
  // There is no Stop before this, so the stored rest pose stays in use.
  helper.Play(PlayDirection::Forward, PlayMode::Replay, nullptr, 0.0f);
  Prepare(State::Idle, nullptr);
}

void UITransition::Press(PlayDirection dir) {
  // The rates are kept: a press runs on from wherever the last animation left each property.
  if (dir == PlayDirection::Forward) {
    // A held press has nothing to follow it; the return to Idle is set up by the reverse press. A
    // callback still waiting from another state is dropped.
    helper.onFinished = nullptr;
  } else {
    helper.onFinished = ThenIdle();
  }
  helper.playDirection = dir;
  helper.isPlaying = true;
  Prepare(State::Press, nullptr);
  // Loops over a copy, so a change to m_Children during the calls cannot invalidate the iteration.
  for (const auto& child : std::vector(m_Children)) {
    if (UITransition* transition = child.Get()) transition->Press(dir);
  }
}

void UITransition::Click(std::function<void()> callback) {
  // A second click during a click does not restart the animation; its callback is added behind
  // those already waiting.
  if (state_ != State::Click) {
    state_ = State::Click;
    helper.Play(PlayDirection::Forward, PlayMode::Replay, ThenIdle(), 0.0f);
  }
  Prepare(State::Click, std::move(callback));
  for (const auto& child : std::vector(m_Children)) {
    if (UITransition* transition = child.Get()) transition->Click(nullptr);
  }
}

void UITransition::Prepare(State s, std::function<void()> callback) {
  state_ = s;
  helper.AddOnFinished(std::move(callback));
  isPlaying_ = true;
  // A direct request replaces the queued on-enable state, which would otherwise override it at the
  // next LateUpdate.
  std::erase(m_DoOnNextUpdate(), engine::Handle<UITransition>(this));
}

std::vector<UITransition*> UITransition::SortedChildren(StateOption::SortChildrenBy by) const {
  using Sort = StateOption::SortChildrenBy;
  std::vector<UITransition*> sorted;
  for (const auto& child : m_Children) {
    if (UITransition* transition = child.Get()) sorted.push_back(transition);
  }
  auto sortBy = [&sorted](auto key, bool descending) {
    std::stable_sort(sorted.begin(), sorted.end(), [&](const UITransition* a, const UITransition* b) {
      // Descending order swaps the operands instead of negating the result, so equal keys stay
      // equal and keep their registration order.
      return descending ? key(*b) < key(*a) : key(*a) < key(*b);
    });
  };
  auto sibling = [](const UITransition& t) { return t.transform().GetSiblingIndex(); };
  auto x = [](const UITransition& t) { return t.transform().position().x; };
  auto y = [](const UITransition& t) { return t.transform().position().y; };
  switch (by) {
    case Sort::None: break;
    case Sort::Hierarchy: sortBy(sibling, false); break;
    case Sort::HierarchyDesc: sortBy(sibling, true); break;
    case Sort::PositionX: sortBy(x, false); break;
    case Sort::PositionXDesc: sortBy(x, true); break;
    case Sort::PositionY: sortBy(y, false); break;
    case Sort::PositionYDesc: sortBy(y, true); break;
  }
  return sorted;
}

void UITransition::Cascade(State kind, PlayMode mode, const StateOption& option) {
  // Handles, not pointers: a child's show or hide may change the tree.
  std::vector<engine::Handle<UITransition>> order;
  for (UITransition* child : SortedChildren(option.m_SortChildrenBy)) order.emplace_back(child);
  // When skipping or unsorted, the children get no stagger and start together.
  const bool stepped = mode != PlayMode::Skip && option.m_SortChildrenBy != StateOption::SortChildrenBy::None;
  float delay = 0.0f;
  for (const auto& handle : order) {
    UITransition* child = handle.Get();
    if (!child) continue;
    const StateOption& own = kind == State::Show ? child->m_ShowStateOption : child->m_HideStateOption;
    float childDelay = 0.0f;
    // m_IgnoreParent affects the delay alone; the child still changes state. With a step of 0.1,
    // three children wait 0.1, 0.2 and 0.3; if the second ignores its parent, they wait 0.1, 0 and
    // 0.2.
    if (stepped && !own.m_IgnoreParent) {
      delay += option.m_ChildDelaySequencial;
      childDelay = delay;
    }
    // The mode is passed down, so in Play mode a child that is not hidden returns at once and its
    // own children are not reached through it.
    if (kind == State::Show) child->Show(mode, childDelay, nullptr);
    else child->Hide(mode, childDelay, nullptr);
  }
}

void UITransition::OnPointerClick(engine::ui::PointerEventData&) {
  if (m_Selectable) Click(nullptr);
}

void UITransition::OnPointerDown(engine::ui::PointerEventData&) {
  if (m_Selectable) Press(PlayDirection::Forward);
}

void UITransition::OnPointerUp(engine::ui::PointerEventData& eventData) {
  if (!m_Selectable) return;
  // A release still eligible for a click is left to Click, which takes over from Press, and one
  // during a drag is left to OnEndDrag.
  if (!eventData.dragging && !eventData.eligibleForClick && state_ == State::Press) Press(PlayDirection::Reverse);
}

void UITransition::OnEndDrag(engine::ui::PointerEventData& eventData) {
  if (!m_Selectable) return;
  if (!eventData.eligibleForClick && state_ == State::Press) Press(PlayDirection::Reverse);
}

}  // namespace Ferrowind::Cobrith::Transition
