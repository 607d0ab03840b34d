#pragma once
// Designed animations of a UI element for its states: appear (Show), rest (Idle), disappear
// (Hide), press and click. Transitions form a tree along the object hierarchy: showing or hiding
// one shows or hides its descendants too, one after the other in a chosen order with a fixed step.
//
// Show plays its set backwards (from the offset pose to the rest pose, the curve mirrored) and
// then idles; Hide plays forwards and stays in its hidden pose (the object stays active). Press
// and Click follow pointer events when the element is a selectable control. Only the Idle set
// may loop; the others play once, on scaled time, after all frame updates.
//
// A root transition applies its state-on-enable in the first late update after it is enabled.

#include <functional>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "ui/transition/Relatable.h"
#include "ui/transition/TransitionData.h"
#include "ui/transition/UIAnimationHelper.h"

namespace Ferrowind::Cobrith::Transition {

class UITransition : public Relatable<UITransition>,
                     public engine::ui::IPointerClickHandler,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IPointerUpHandler,
                     public engine::ui::IInitializePotentialDragHandler,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
  ENGINE_COMPONENT(UITransition)
 public:
  enum class StateOnEnable { None, Hide, HideAlways, HideSkipped, Show, ShowAlways, ShowSkipped };

  struct StateOption {
    enum class SortChildrenBy { None, Hierarchy, HierarchyDesc, PositionX, PositionXDesc, PositionY, PositionYDesc };

    float m_AdditionalDelay = 0.0f;
    bool m_IgnoreParent = false;  // takes no step of the parent's cascade
    SortChildrenBy m_SortChildrenBy = SortChildrenBy::None;
    float m_ChildDelaySequencial = 0.0f;  // seconds per child

    void Fields(engine::FieldVisitor& f);
  };

  UITransitionData m_TransitionData;
  UIAnimationHelper helper;
  StateOnEnable m_StateOnEnable = StateOnEnable::None;
  StateOption m_ShowStateOption;
  StateOption m_HideStateOption;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  State state() const { return state_; }
  bool isPlaying() const { return isPlaying_; }
  bool isShow() const { return state_ != State::Hide; }
  engine::ui::Selectable* selectable() const { return m_Selectable.Get(); }

  void Show() { Show(PlayMode::Play, 0.0f, nullptr); }
  void Hide() { Hide(PlayMode::Play, 0.0f, nullptr); }
  // Play mode acts only from Hide (Show) or when not in Hide (Hide).
  void Show(PlayMode mode, float delay, std::function<void()> callback);
  void Hide(PlayMode mode, float delay, std::function<void()> callback);
  void Idle();
  void Press(PlayDirection dir);
  void Click(std::function<void()> callback);

  void OnPointerClick(engine::ui::PointerEventData& eventData) override;
  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  void OnPointerUp(engine::ui::PointerEventData& eventData) override;
  void OnEndDrag(engine::ui::PointerEventData& eventData) override;
  void OnDrag(engine::ui::PointerEventData&) override {}
  void OnBeginDrag(engine::ui::PointerEventData&) override {}
  void OnInitializePotentialDrag(engine::ui::PointerEventData&) override {}

  // The root transitions waiting to apply their state-on-enable, in the order they were enabled.
  static std::vector<engine::Handle<UITransition>>& m_DoOnNextUpdate();

 private:
  void Prepare(State s, std::function<void()> callback);
  void Cascade(State kind, PlayMode mode, const StateOption& option);
  void ApplyStateOnEnable();
  // Idles this transition if it still exists.
  std::function<void()> ThenIdle();
  std::vector<UITransition*> SortedChildren(StateOption::SortChildrenBy by) const;

  engine::Handle<engine::ui::Selectable> m_Selectable;
  State state_{};
  bool isPlaying_ = false;
};

}  // namespace Ferrowind::Cobrith::Transition

ENGINE_ENUM(Ferrowind::Cobrith::Transition::UITransition::StateOnEnable, "None", "Hide", "HideAlways", "HideSkipped",
            "Show", "ShowAlways", "ShowSkipped");
ENGINE_ENUM(Ferrowind::Cobrith::Transition::UITransition::StateOption::SortChildrenBy, "None", "Hierarchy",
            "HierarchyDesc", "PositionX", "PositionXDesc", "PositionY", "PositionYDesc");
