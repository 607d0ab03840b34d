#pragma once
// A keyed table that keeps its entries in slots: a new entry takes the slot freed most recently
// (else a new slot at the end), and the table is read in slot order. So after removals a new
// entry does not simply come last; readers that break ties by order see exactly this order.
// Emptying the table forgets its slots, so the next entry is first again.

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

template <class Key, class Value>
class SlotTable {
 public:
  int Count() const { return count_; }
  bool Contains(const Key& key) const { return SlotOf(key).has_value(); }

  Value* Find(const Key& key) {
    const std::optional<std::size_t> slot = SlotOf(key);
    return slot ? &slots_[*slot]->second : nullptr;
  }
  const Value* Find(const Key& key) const { return const_cast<SlotTable*>(this)->Find(key); }

  // False, changing nothing, when the key is already in the table.
  bool Add(const Key& key, Value value) {
    if (Contains(key)) return false;
    if (freed_.empty()) {
      slots_.emplace_back(std::in_place, key, std::move(value));
    } else {
      slots_[freed_.back()].emplace(key, std::move(value));
      freed_.pop_back();
    }
    ++count_;
    return true;
  }

  // False when the key is not in the table.
  bool Remove(const Key& key) {
    const std::optional<std::size_t> slot = SlotOf(key);
    if (!slot) return false;
    slots_[*slot].reset();
    freed_.push_back(*slot);
    --count_;
    return true;
  }

  void Clear() {
    slots_.clear();
    freed_.clear();
    count_ = 0;
  }

  // Calls visit(key, value) for every entry, in slot order.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (const auto& slot : slots_) {
      if (slot) visit(slot->first, slot->second);
    }
  }

 private:
  std::optional<std::size_t> SlotOf(const Key& key) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i] && slots_[i]->first == key) return i;
    }
    return std::nullopt;
  }

  std::vector<std::optional<std::pair<Key, Value>>> slots_;
  std::vector<std::size_t> freed_;  // the most recently freed slot last
  int count_ = 0;
};
