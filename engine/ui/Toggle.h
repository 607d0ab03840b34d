#pragma once
// An on/off switch, optionally one of a group where at most one is on.

#include <vector>

#include "engine/flow/Event.h"
#include "engine/flow/Reactive.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  ENGINE_COMPONENT(Toggle)
 public:
  Event<bool> onValueChanged;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  bool isOn() const { return isOn_; }
  // Tells onValueChanged when the value changes. In a group that allows no switch-off, the last
  // toggle on stays on; turning one on turns the others of its group off.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;

  // The current value at once, then every change.
  Observable<bool> OnValueChangedAsObservable();

 private:
  void Set(bool value, bool notify);

  bool isOn_ = false;
  Handle<ToggleGroup> group_;
};

class ToggleGroup : public Component {
  ENGINE_COMPONENT(ToggleGroup)
 public:
  bool allowSwitchOff = false;

  void Fields(FieldVisitor& f) override { f("allowSwitchOff", allowSwitchOff); }
  // Without allowSwitchOff, makes sure one toggle is on once the group has its members.
  void Start() override;

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  // Turns `toggle` on's partners off (telling each of them).
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  void SetAllTogglesOff(bool notify = true);

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace engine::ui
