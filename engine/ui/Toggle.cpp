/*
 * Keeps a switch's value and, through its group, the values of its partners. Toggles join their
 * group's list while enabled, and value changes pass through Set, which asks the group to turn the
 * others off or refuses to turn the last one off. Those partners change through Set as well, so
 * the new value has to be stored before the group is told.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::Fields(FieldVisitor& f) {
  Selectable::Fields(f);
  f("isOn", isOn_);
  f("group", group_);
}

void Toggle::OnEnable() {
  if (ToggleGroup* g = group()) g->Register(*this);
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group()) g->Unregister(*this);
}

void Toggle::SetGroup(ToggleGroup* group) {
  // Must come before group_ is replaced, since group() reads it. A toggle that is not active joins
  // the new group later, in OnEnable.
  if (ToggleGroup* old = this->group()) old->Unregister(*this);
  group_ = Handle<ToggleGroup>(group);
  if (group && isActiveAndEnabled()) {
    group->Register(*this);
    if (isOn_) group->NotifyToggleOn(*this);
  }
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  isOn_ = value;
  ToggleGroup* g = group();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    // Turning off the last toggle on is undone here; the comparison with value below then fails,
    // so no event is sent.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      g->NotifyToggleOn(*this, notify);
    }
  }
  if (notify && isOn_ == value) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndInteractable()) return;
  SetIsOn(!isOn_);
}

Observable<bool> Toggle::OnValueChangedAsObservable() {
  // The handle lets the observable outlive the toggle; subscribing after that completes at once.
  const Handle<Toggle> self(this);
  return Observable<bool>([self](Observer<bool> observer) -> Subscription {
    Toggle* toggle = self.Get();
    if (!toggle) {
      if (observer.onCompleted) observer.onCompleted();
      return {};
    }
    // Connected before the current value is sent, so a change made inside onNext is not missed.
    const Connection change = toggle->onValueChanged.Add([onNext = observer.onNext](bool value) {
      if (onNext) onNext(value);
    });
    if (observer.onNext) observer.onNext(toggle->isOn());
    return Subscription::Create([self, change] {
      if (Toggle* alive = self.Get()) alive->onValueChanged.Remove(change);
    });
  });
}

void ToggleGroup::Start() {
  if (!allowSwitchOff && !AnyTogglesOn()) {
    for (const Handle<Toggle>& h : toggles_) {
      if (Toggle* t = h.Get(); t && t->isActiveAndEnabled()) {
        // Listeners may change toggles_ during this call, so the loop must not go on after it.
        t->SetIsOn(true);
        break;
      }
    }
  }
}

void ToggleGroup::Register(Toggle& toggle) {
  // Prevents duplicates: registering again moves the toggle to the end.
  Unregister(toggle);
  toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  const Handle<Toggle> handle(&toggle);
  // Clears out handles of destroyed toggles as well.
  std::erase_if(toggles_, [&](const Handle<Toggle>& h) { return h == handle || !h; });
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (const Handle<Toggle>& h : toggles_) {
    if (Toggle* t = h.Get(); t && t->isOn()) on.push_back(t);
  }
  return on;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  // Works on a copy, because listeners may enable, disable or regroup toggles and so change
  // toggles_.
  const std::vector<Handle<Toggle>> members = toggles_;
  for (const Handle<Toggle>& h : members) {
    Toggle* t = h.Get();
    if (!t || t == &toggle) continue;
    if (notify) t->SetIsOn(false); else t->SetIsOnWithoutNotify(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool oldAllow = allowSwitchOff;
  // Without this, Set would turn the last toggle back on.
  allowSwitchOff = true;
  const std::vector<Handle<Toggle>> members = toggles_;
  for (const Handle<Toggle>& h : members) {
    if (Toggle* t = h.Get()) {
      if (notify) t->SetIsOn(false); else t->SetIsOnWithoutNotify(false);
    }
  }
  allowSwitchOff = oldAllow;
}

}  // namespace engine::ui
