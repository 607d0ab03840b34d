/*
 * Switches a panel between its states, either through an animator parameter or by playing the
 * state's animation directly.
 */
#include "progression/UpgradePanel.h"

#include <fmt/format.h>

#include <stdexcept>

void UpgradePanel::Fields(engine::FieldVisitor& f) {
  f("animator", animator);
  f("imgIcon", imgIcon);
  f("tmpName", tmpName);
}

int UpgradePanel::AnmIDState() {
  static const int id = engine::Animator::StringToHash("State");
  return id;
}

const char* UpgradePanel::StateName(State state) {
  switch (state) {
    case State::Disable: return "UGPanel_Disable";
    case State::Begin: return "UGPanel_Begin";
    case State::Enable: return "UGPanel_Enable";
  }
  // Reached only by an integer cast to State; SetState turns the null into its exception.
  return nullptr;
}

void UpgradePanel::SetState(State state, bool isFastAnimation) {
  engine::Animator* target = animator.Get();
  if (!isFastAnimation) {
    if (target) target->SetInteger(AnmIDState(), static_cast<int>(state));
    return;
  }
  // Looked up before the animator is tested, so a bad state throws even when the panel is hidden.
  const char* stateName = StateName(state);
  if (!stateName) {
    throw std::invalid_argument(
        fmt::format("UpgradePanel.SetState on '{}': argument 'state' is {}, not a panel state (0 to 2)", gameObject()->Path(),
                    static_cast<int>(state)));
  }
  if (target && target->gameObject()->activeInHierarchy()) target->Play(stateName, 0, 1.0f);
}
