/*
 * Decides when each component callback runs and in which order. Activation marks a subtree active,
 * sorts its components by run order and then creation order, and runs Awake and OnEnable, which
 * queues Start. The update passes walk sorted lists and use bit masks to skip entries that are
 * paused or not ready. Since a callback may hide, destroy or add objects, work is held in handles
 * and state is checked again after calls. Destruction is queued, then flushed: callbacks first,
 * then retirement to the object table. Compact must drop the raw pointers before that table frees
 * the memory.
 */
#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// Kept out of the passes' loops: only a throwing callback comes here.
[[gnu::noinline, gnu::cold]] void LogThrown(const Component& component, const char* name, const char* what) {
  if (what) {
    Log::ErrorF("{}.{} on '{}' threw: {}", component.GetComponentType().name, name, component.gameObject()->Path(), what);
  } else {
    Log::ErrorF("{}.{} on '{}' threw an unknown exception", component.GetComponentType().name, name, component.gameObject()->Path());
  }
}

// Runs one callback; a throw is logged with the class and callback name, and the frame goes on.
template <class Call>
void Guarded(Component& component, const char* name, Call call) {
  try {
    call();
  } catch (const std::exception& e) {
    LogThrown(component, name, e.what());
  } catch (...) {
    LogThrown(component, name, nullptr);
  }
}

// InvokeCallback for a callback known where it is compiled: the pass calls it directly, without
// a member pointer to decode per component.
template <void (Component::*Callback)()>
void Invoke(Component& component, const char* name) {
  Guarded(component, name, [&] { (component.*Callback)(); });
}

}  // namespace

void InvokeCallback(Component& component, void (Component::*callback)(), const char* name) {
  Guarded(component, name, [&] { (component.*callback)(); });
}

// Finds the first index at or after `from` with neither skip bit set, or size() when there is
// none. Each word covers 64 entries: 70 starts in word 1 with its low 6 bits masked off, and if
// bit 9 is the lowest one left, the result is 64 + 9 = 73.
inline std::size_t Lifecycle::PassList::NextToRead(std::size_t from) const {
  // The last word's bits past the end read as dormant, so a search never stops there.
  const std::size_t words = skips.size();
  std::size_t w = from / 64;
  // Reached with an empty list, or when `from` is one past a list that fills its last word.
  if (w >= words) return size();
  std::uint64_t reads = ~(skips[w].paused | skips[w].dormant) & (~std::uint64_t{0} << (from % 64));
  while (reads == 0) {
    if (++w == words) return size();
    reads = ~(skips[w].paused | skips[w].dormant);
  }
  return w * 64 + static_cast<std::size_t>(std::countr_zero(reads));
}

// Any reason other than kPaused goes to the dormant mask. The masks are kept apart so that ending
// a pause does not wake an entry that is also dormant, and the other way round.
void Lifecycle::PassList::MarkAt(std::size_t index, std::uint8_t why, bool on) {
  SkipWord& word = skips[index / 64];
  std::uint64_t& bits = why == Entry::kPaused ? word.paused : word.dormant;
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  bits = on ? bits | bit : bits & ~bit;
}

void Lifecycle::PassList::Mark(const Component& component, int order, std::uint64_t seq, std::uint8_t why, bool on) {
  // The merged entries are in (order, seq) order; the pending ones in none yet.
  const auto it = std::lower_bound(keys.begin(), keys.end(), Key{order, seq}, [](const Key& a, const Key& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  const auto index = static_cast<std::size_t>(it - keys.begin());
  // The search gives only the place where the key would stand, so the component itself is compared
  // before its bit is touched.
  if (index < size() && components[index] == &component) {
    MarkAt(index, why, on);
    return;
  }
  for (Entry& e : pending) {
    if (e.component == &component) {
      e.Mark(why, on);
      return;
    }
  }
}

// Turns the merged part back into entries that carry their skip bits, so they can be moved without
// losing them. Pending entries are not included; only room for them is reserved.
std::vector<Lifecycle::Entry> Lifecycle::PassList::Unpacked() const {
  std::vector<Entry> entries;
  entries.reserve(size() + pending.size());
  for (std::size_t i = 0; i < size(); ++i) {
    const SkipWord& word = skips[i / 64];
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    Entry e{.order = keys[i].order, .seq = keys[i].seq, .component = components[i]};
    e.Mark(Entry::kPaused, (word.paused & bit) != 0);
    e.Mark(Entry::kDormant, (word.dormant & bit) != 0);
    entries.push_back(e);
  }
  return entries;
}

void Lifecycle::PassList::Assign(const std::vector<Entry>& entries) {
  const std::size_t count = entries.size();
  components.resize(count);
  keys.resize(count);
  skips.assign((count + 63) / 64, SkipWord{});
  // With 70 entries there are (70 + 63) / 64 = 2 words, and the second gets its bits from 6 up
  // set. A count that is a multiple of 64 has no spare bits to mark.
  if (count % 64 != 0) skips.back().dormant = ~std::uint64_t{0} << (count % 64);
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& e = entries[i];
    components[i] = e.component;
    keys[i] = Key{e.order, e.seq};
    MarkAt(i, Entry::kPaused, (e.passBy & Entry::kPaused) != 0);
    MarkAt(i, Entry::kDormant, (e.passBy & Entry::kDormant) != 0);
  }
}

// Sorts just the new entries and merges them into the ones already in order. Indexes shift here,
// so it must come before a pass takes its first index.
void Lifecycle::PassList::MergePending() {
  if (pending.empty()) return;
  const auto before = [](const Entry& a, const Entry& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; };
  std::sort(pending.begin(), pending.end(), before);
  std::vector<Entry> entries = Unpacked();
  const auto middle = static_cast<std::ptrdiff_t>(entries.size());
  entries.insert(entries.end(), pending.begin(), pending.end());
  std::inplace_merge(entries.begin(), entries.begin() + middle, entries.end(), before);
  pending.clear();
  Assign(entries);
}

void Lifecycle::PassList::Compact() {
  std::erase_if(pending, [](const Entry& e) { return e.component->IsDestroyed(); });
  // The usual case of no dead entry ends here, before the costly unpacking.
  if (std::none_of(components.begin(), components.end(), [](const Component* c) { return c->IsDestroyed(); })) return;
  std::vector<Entry> entries = Unpacked();
  std::erase_if(entries, [](const Entry& e) { return e.component->IsDestroyed(); });
  Assign(entries);
}

void Lifecycle::ComponentAdded(Component& component) {
  // The number comes first, because the entries below copy it as their tie-breaker and Mark later
  // searches by it.
  component.creationSeq_ = NextCreationSeq();
  const ComponentType& type = component.GetComponentType();
  Entry entry{.order = type.runOrder, .seq = component.creationSeq_, .component = &component};
  entry.Mark(Entry::kPaused, component.updatePaused_);
  // New entries go to the pending list, so a component added by a callback does not shift the
  // indexes of the pass that is running.
  if (type.hasUpdate) updates_.pending.push_back(entry);
  if (type.hasLateUpdate) lateUpdates_.pending.push_back(entry);
  missedSearches_.Created(component);
  classIndex_.Created(component);
}

void Lifecycle::CollectActivated(GameObject& object, std::vector<Component*>& out) {
  if (!object.activeSelf_ || object.IsDestroyed()) return;
  if (object.activeInHierarchy_) return;  // already active: its subtree is up to date
  // The whole subtree is marked before any callback runs, so an Awake sees its relatives' final
  // activity. A child with activeSelf off ends the walk there, and what lies below it stays
  // hidden.
  object.activeInHierarchy_ = true;
  for (Component* c : object.components_) out.push_back(c);
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) CollectActivated(*t.GetChild(i)->gameObject(), out);
}

void Lifecycle::CollectDeactivated(GameObject& object, std::vector<Component*>& out) {
  // A part that was already hidden is left out, since its components have been disabled before.
  if (!object.activeInHierarchy_) return;
  object.activeInHierarchy_ = false;
  for (Component* c : object.components_) out.push_back(c);
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) CollectDeactivated(*t.GetChild(i)->gameObject(), out);
}

void Lifecycle::SortByRunOrder(std::vector<Component*>& components) {
  // Each component's keys read once: comparing through GetComponentType would call it twice per
  // comparison, a different class's function nearly every time.
  struct Keyed {
    int order;
    std::uint64_t seq;
    Component* component;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(components.size());
  for (Component* c : components) keyed.push_back(Keyed{c->GetComponentType().runOrder, c->creationSeq_, c});
  // Creation order breaks ties: (order, seq) pairs (10, 5), (0, 9), (10, 2) become (0, 9), (10,
  // 2), (10, 5).
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) components[i] = keyed[i].component;
}

// Takes each component through Awake and OnEnable before the next one's turn, so a later
// component's Awake may run after an earlier one's OnEnable. The caller's list is sorted in place.
void Lifecycle::AwakeAndEnable(std::vector<Component*>& components) {
  SortByRunOrder(components);
  // Handles, since a callback may destroy what comes later in the list.
  std::vector<Handle<Component>> handles(components.begin(), components.end());
  for (const Handle<Component>& handle : handles) {
    Component* c = handle.Get();
    if (!c || !c->gameObject()->activeInHierarchy()) continue;
    if (!c->awoken_) {
      // Set before the call, so Awake runs once even when it throws or causes another activation.
      c->awoken_ = true;
      InvokeCallback(*c, &Component::Awake, "Awake");
      // Awake may have destroyed the component or hidden its object; OnEnable then waits for a
      // later activation.
      if (!handle || !c->gameObject()->activeInHierarchy()) continue;
    }
    if (c->enabled_) EnableOne(*c);
  }
}

void Lifecycle::EnableOne(Component& c) {
  if (c.enabledCalled_) return;
  // Set before the callback: an OnEnable that hides its own object is then matched by an
  // OnDisable, and a nested enable does not call it twice.
  c.enabledCalled_ = true;
  WakeEntries(c);
  QueueStart(c);
  InvokeCallback(c, &Component::OnEnable, "OnEnable");
}

void Lifecycle::DisableOne(Component& c) {
  // OnDisable runs only to match an earlier OnEnable, so hiding an object whose component is
  // switched off calls nothing.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  InvokeCallback(c, &Component::OnDisable, "OnDisable");
}

void Lifecycle::WakeEntries(Component& c) {
  // The flag spares a search of both lists for components that no pass has set aside. An entry
  // woken too early does no harm: the next pass finds it not ready and marks it again.
  if (!c.dormantInPasses_) return;
  c.dormantInPasses_ = false;
  const ComponentType& type = c.GetComponentType();
  if (type.hasUpdate) updates_.Mark(c, type.runOrder, c.creationSeq_, Entry::kDormant, false);
  if (type.hasLateUpdate) lateUpdates_.Mark(c, type.runOrder, c.creationSeq_, Entry::kDormant, false);
}

void Lifecycle::QueueStart(Component& c) {
  // Keeps a component that is switched off and on again before its Start from being queued twice.
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(Entry{.order = c.GetComponentType().runOrder, .seq = c.creationSeq_, .component = &c});
}

void Lifecycle::Activate(const std::vector<GameObject*>& roots) {
  std::vector<Component*> activated;
  for (GameObject* root : roots) {
    GameObject* parent = root->parent();
    // Below a hidden parent nothing can become active; the root is collected when that parent is
    // shown.
    if (parent && !parent->activeInHierarchy_) continue;
    CollectActivated(*root, activated);
  }
  // Components of all the roots are sorted together, so run order holds across objects and not
  // just within each.
  AwakeAndEnable(activated);
}

void Lifecycle::SetActive(GameObject& object, bool active) {
  if (object.activeSelf_ == active) return;
  // Recorded even in limbo or below a hidden parent, where it takes effect at a later activation.
  object.activeSelf_ = active;
  if (object.inLimbo_ || object.IsDestroyed()) return;
  GameObject* parent = object.parent();
  if (parent && !parent->activeInHierarchy_) return;  // the hierarchy's state does not change
  if (active) Activate({&object}); else Deactivate(object);
}

void Lifecycle::Deactivate(GameObject& object) {
  std::vector<Component*> deactivated;
  CollectDeactivated(object, deactivated);
  SortByRunOrder(deactivated);
  std::vector<Handle<Component>> handles(deactivated.begin(), deactivated.end());
  for (const Handle<Component>& handle : handles) {
    if (Component* c = handle.Get()) DisableOne(*c);
  }
}

void Lifecycle::HierarchyChanged(GameObject& object) {
  if (object.inLimbo_ || object.IsDestroyed()) return;
  GameObject* parent = object.parent();
  // An object with activeSelf on that moves from a shown parent to a hidden one gets false here
  // while activeInHierarchy_ is still true, and so is deactivated.
  const bool now = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
  if (now == object.activeInHierarchy_) return;
  if (now) Activate({&object}); else Deactivate(object);
}

void Lifecycle::SetEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  GameObject& object = *c.gameObject();
  if (object.inLimbo_ || c.IsDestroyed() || !object.activeInHierarchy_) return;
  if (enabled) {
    // A callback of the same activation may enable this component before its own turn. Awake then
    // runs here, and AwakeAndEnable finds awoken_ set and does not repeat it.
    if (!c.awoken_) {
      c.awoken_ = true;
      InvokeCallback(c, &Component::Awake, "Awake");
    }
    // Read again, since Awake may have switched the component off.
    if (c.enabled_) EnableOne(c);
  } else {
    DisableOne(c);
  }
}

void Lifecycle::SetUpdatePaused(Component& c, bool paused) {
  const ComponentType& type = c.GetComponentType();
  if (!type.hasUpdate) return;
  updates_.Mark(c, type.runOrder, c.creationSeq_, Entry::kPaused, paused);
}

void Lifecycle::RunStarts() {
  if (startQueue_.empty()) return;
  // Starts queued during this pass wait for the next frame.
  std::vector<Entry> batch = std::move(startQueue_);
  startQueue_.clear();
  std::stable_sort(batch.begin(), batch.end(),
                   [](const Entry& a, const Entry& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; });
  std::vector<Handle<Component>> handles;
  handles.reserve(batch.size());
  for (const Entry& e : batch) handles.emplace_back(e.component);
  for (const Handle<Component>& handle : handles) {
    Component* c = handle.Get();
    if (!c) continue;
    // Cleared before the checks below, or a component found hidden now could not be queued again
    // when it is next enabled.
    c->startQueued_ = false;
    if (c->started_) continue;
    if (!c->isActiveAndEnabled()) continue;  // queued again when it is next enabled
    // Set for classes without a Start too, because RunPass calls no component before started_ is
    // true. Entries that earlier passes set aside are woken with it.
    c->started_ = true;
    WakeEntries(*c);
    if (c->GetComponentType().hasStart) InvokeCallback(*c, &Component::Start, "Start");
  }
}

template <void (Component::*Callback)()>
void Lifecycle::RunPass(PassList& list, const char* name) {
  list.MergePending();
  const std::size_t count = list.size();  // what is added during the pass runs next frame
  // The components lie apart in memory: asking for the one read a few reads ahead lets its load
  // overlap the callbacks that run meanwhile. Only a hint: callbacks may pause or wake entries.
  constexpr int kAhead = 8;
  std::size_t i = list.NextToRead(0);
  std::size_t ahead = i;
  // Moves `ahead` eight readable entries past `i`: with nothing skipped they stand at 8 and 0, and
  // then advance together.
  for (int k = 0; k < kAhead && ahead < count; ++k) ahead = list.NextToRead(ahead + 1);
  // The skip bits are read again after every callback: one may pause or wake a later entry.
  for (; i < count; i = list.NextToRead(i + 1)) {
    if (ahead < count) {
      const Component* next = list.components[ahead];
      __builtin_prefetch(next);
      __builtin_prefetch(&next->started_);
      ahead = list.NextToRead(ahead + 1);
    }
    Component* c = list.components[i];
    if (c->IsDestroyed() || !c->started_ || !c->enabledCalled_) {
      // Most such stay so for many frames (objects kept hidden, pools): later passes leave them
      // unread until their start or enabling wakes them. A destroyed one never wakes.
      list.MarkAt(i, Entry::kDormant, true);
      // Tells WakeEntries that there is a bit to clear; without it the entry would stay skipped
      // after the component is started or enabled.
      c->dormantInPasses_ = true;
      continue;
    }
    Invoke<Callback>(*c, name);
  }
}

void Lifecycle::RunUpdates() { RunPass<&Component::Update>(updates_, "Update"); }
void Lifecycle::RunLateUpdates() { RunPass<&Component::LateUpdate>(lateUpdates_, "LateUpdate"); }

void Lifecycle::QueueDestroy(Object& object) {
  if (object.IsDestroyed()) return;
  if (auto* g = dynamic_cast<GameObject*>(&object)) {
    // A second request for the same object is dropped here. A component may be queued twice, but
    // its second handle reads as empty once the first has been handled.
    if (g->pendingDestroy_) return;
    g->pendingDestroy_ = true;
  }
  destroyQueue_.emplace_back(&object);
}

void Lifecycle::FlushDestroyQueue() {
  // Destroy callbacks may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty()) {
    // The batch is moved out, so requests made by the callbacks collect in the emptied queue for
    // the next turn instead of growing the list being walked.
    std::vector<Handle<Object>> batch = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (const Handle<Object>& handle : batch) {
      Object* object = handle.Get();
      if (!object) continue;
      if (auto* g = dynamic_cast<GameObject*>(object)) DestroyNow(*g);
      else if (auto* c = dynamic_cast<Component*>(object)) DestroyNow(*c);
      else table_.Retire(object);
    }
  }
}

void Lifecycle::DestroyNow(Component& c) {
  if (c.IsDestroyed()) return;
  Handle<Component> handle(&c);
  DisableOne(c);
  // A component that never awoke, because its object was never shown, gets no OnDestroy.
  if (c.awoken_ && handle) InvokeCallback(c, &Component::OnDestroy, "OnDestroy");
  // Looked at again after the callbacks, so a component they already destroyed is not retired
  // twice.
  if (c.IsDestroyed()) return;
  c.destroySource_.Cancel();
  std::erase(c.gameObject()->components_, &c);
  table_.Retire(&c);
}

// Works in rounds over the object's components: every OnDisable, then every OnDestroy, then the
// cancelling of tokens, and retirement last. So in OnDestroy the sibling components can still be
// reached, though already disabled.
void Lifecycle::DestroyNow(GameObject& object) {
  if (object.IsDestroyed()) return;
  object.pendingDestroy_ = true;
  Transform& t = object.transform();
  // Children first, each with its whole subtree.
  while (t.childCount() > 0) {
    // The loop ends because destroying a child unlinks it from this transform in RetireTree.
    GameObject* child = t.GetChild(t.childCount() - 1)->gameObject();
    DestroyNow(*child);
  }
  std::vector<Component*> components = object.components_;
  std::vector<Handle<Component>> handles(components.begin(), components.end());
  for (const auto& h : handles) {
    if (Component* c = h.Get()) DisableOne(*c);
  }
  for (const auto& h : handles) {
    Component* c = h.Get();
    if (c && c->awoken_) InvokeCallback(*c, &Component::OnDestroy, "OnDestroy");
  }
  if (object.IsDestroyed()) return;
  // Cleared only after the callbacks, which therefore still see a shown object as active.
  object.activeInHierarchy_ = false;
  for (const auto& h : handles) {
    if (Component* c = h.Get()) c->destroySource_.Cancel();
  }
  object.destroySource_.Cancel();
  RetireTree(object);
}

// Takes a subtree out of the hierarchy and hands it to the table without running any callback;
// those are the caller's duty.
void Lifecycle::RetireTree(GameObject& object) {
  Transform& t = object.transform();
  while (t.childCount() > 0) RetireTree(*t.GetChild(t.childCount() - 1)->gameObject());
  // Done while the scene and parent links are intact, since both tell whether a scene lists this
  // object as a root.
  if (object.scene_ && !object.parent()) object.scene_->RemoveRoot(&object);
  object.scene_ = nullptr;
  object.inLimbo_ = true;  // so unlinking below is no hierarchy change anyone hears of
  if (t.parent()) t.SetParent(nullptr, false);
  for (Component* c : object.components_) table_.Retire(c);
  object.components_.clear();
  table_.Retire(&object);
}

// Meant for trees still in limbo, whose components have had no Awake to answer with OnDisable or
// OnDestroy. On a placed object those callbacks would be lost.
void Lifecycle::DiscardUnplaced(GameObject& object) { RetireTree(object); }

// Run it between passes, as it shifts the indexes they use, and before the retired memory is
// freed, as it reads IsDestroyed through raw pointers.
void Lifecycle::Compact() {
  updates_.Compact();
  lateUpdates_.Compact();
  std::erase_if(startQueue_, [](const Entry& e) { return e.component->IsDestroyed(); });
  if (table_.HasRetired()) classIndex_.Compact();  // nothing died since the last free otherwise
}

}  // namespace engine
