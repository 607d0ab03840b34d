/*
 * Keeps one missed flag per class matcher and a count of the set flags, so creating or placing
 * components costs one comparison while no search is missed.
 */
#include "engine/core/MissedSearches.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

// Slots are never removed, so an index stays valid.
std::size_t MissedSearches::SlotFor(Matches matches) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].matches == matches) return i;
  }
  slots_.push_back({matches, false});
  return slots_.size() - 1;
}

void MissedSearches::SetMissed(std::size_t slot, bool missed) {
  Slot& s = slots_[slot];
  // Only a real change may move missedCount_; remembering a miss twice must count once.
  if (s.missed == missed) return;
  s.missed = missed;
  if (missed) {
    ++missedCount_;
  } else {
    --missedCount_;
  }
}

void MissedSearches::Created(const Component& component) {
  if (missedCount_ == 0) return;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].missed && slots_[i].matches(component)) SetMissed(i, false);
  }
}

void MissedSearches::Placed(const GameObject& root) {
  if (missedCount_ == 0) return;
  root.VisitTree(true, [this](const GameObject& object) {
    for (const Component* component : object.components()) Created(*component);
    return missedCount_ > 0;
  });
}

}  // namespace engine
