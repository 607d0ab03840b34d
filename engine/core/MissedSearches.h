#pragma once
// Searches for a component class that found none, remembered until one of that class (or a
// subclass) can be found: created, or placed in a scene. Asking again and again for a service
// the scene lacks then costs nothing, however many other components come and go.

#include <cstddef>
#include <vector>

namespace engine {

class Component;
class GameObject;

class MissedSearches {
 public:
  // Whether a component is of the class a slot is for.
  using Matches = bool (*)(const Component&);

  // One slot per class; the same `matches` gives the same slot.
  std::size_t SlotFor(Matches matches);
  void Remember(std::size_t slot) { SetMissed(slot, true); }
  void Forget(std::size_t slot) { SetMissed(slot, false); }
  bool Remembered(std::size_t slot) const { return slots_[slot].missed; }

  // A component that was created, or the tree of an object placed in a scene: forgets the misses
  // of their classes.
  void Created(const Component& component);
  void Placed(const GameObject& root);

 private:
  struct Slot {
    Matches matches;
    bool missed;
  };
  void SetMissed(std::size_t slot, bool missed);

  std::vector<Slot> slots_;
  std::size_t missedCount_ = 0;
};

template <class T>
bool IsOfClass(const Component& component) {
  return dynamic_cast<const T*>(&component) != nullptr;
}

}  // namespace engine
