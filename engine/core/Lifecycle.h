#pragma once
// Calls components back in the engine's fixed order: activation (Awake, OnEnable), Start,
// Update, LateUpdate, deactivation (OnDisable) and destruction (OnDestroy), each pass sorted by
// (class run order, creation order).

#include <cstdint>
#include <vector>

#include "engine/core/ClassIndex.h"
#include "engine/core/Handle.h"
#include "engine/core/MissedSearches.h"

namespace engine {

class Component;
class GameObject;
class ObjectTable;

class Lifecycle {
 public:
  explicit Lifecycle(ObjectTable& table) : table_(table) {}

  void ComponentAdded(Component& component);
  // Brings a subtree whose objects became active in the hierarchy to life.
  void Activate(const std::vector<GameObject*>& roots);
  void SetActive(GameObject& object, bool active);
  // After a re-parent: shows or hides the subtree when its activity in the hierarchy changed.
  void HierarchyChanged(GameObject& object);
  // Awake (once) and OnEnable of components whose objects are active, in run order.
  void AwakeAndEnable(std::vector<Component*>& components);
  void SetEnabled(Component& component, bool enabled);
  // Marks the component's Update entry, so the pass skips it without reading the component.
  void SetUpdatePaused(Component& component, bool paused);

  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();

  void QueueDestroy(Object& object);
  // Destroys what was queued, and what their destroy callbacks queued in turn.
  void FlushDestroyQueue();
  // Runs the disable and destroy callbacks of a subtree at once and retires it.
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);
  // Drops objects built but never placed (a content load that failed); no callbacks.
  void DiscardUnplaced(GameObject& object);
  // Drops list entries of retired components; call before freeing memory.
  void Compact();

  std::uint64_t NextCreationSeq() { return ++creationSeq_; }
  // Grows whenever a component (or object) is created: nothing new exists while it stands still.
  std::uint64_t LastCreationSeq() const { return creationSeq_; }
  // Told of every component created here and every tree placed in a scene.
  MissedSearches& missedSearches() { return missedSearches_; }
  // Every live component, by the classes searches asked for.
  ClassIndex& classIndex() { return classIndex_; }

 private:
  struct Entry {
    static constexpr std::uint8_t kPaused = 1;  // SetUpdatePaused
    // Found not to run (not started, disabled or destroyed) and passed by unread since, until
    // WakeEntries: only its start or its enabling can make it run again.
    static constexpr std::uint8_t kDormant = 2;
    int order;
    // Why a pass skips it (none: it reads the component); a merged entry keeps it as its skip bits.
    std::uint8_t passBy = 0;
    std::uint64_t seq;
    Component* component;
    void Mark(std::uint8_t why, bool on) {
      passBy = static_cast<std::uint8_t>(on ? passBy | why : passBy & ~why);
    }
  };
  // A pass's entries in (order, seq) order, kept apart by what reads them: each frame the pass
  // reads the skip bits, 64 entries a word, and the pointers of those it runs; the sort keys only
  // merging and searching read.
  struct PassList {
    struct Key {
      int order;
      std::uint64_t seq;
    };
    // Bit i % 64 of word i / 64 is entry i's, set while the pass skips it for that reason.
    struct SkipWord {
      std::uint64_t paused = 0;
      std::uint64_t dormant = 0;
    };
    std::vector<Component*> components;
    std::vector<SkipWord> skips;
    std::vector<Key> keys;
    std::vector<Entry> pending;  // added since the last pass; merged at the next one
    std::size_t size() const { return components.size(); }
    // The first entry at or after `from` that the pass does not skip, size() when none. Inline:
    // the pass asks twice per component it runs.
    [[gnu::always_inline]] inline std::size_t NextToRead(std::size_t from) const;
    void MarkAt(std::size_t index, std::uint8_t why, bool on);
    // Marks the entry of `component` wherever it is (merged or pending); nothing when it has none.
    void Mark(const Component& component, int order, std::uint64_t seq, std::uint8_t why, bool on);
    void MergePending();
    // Drops the entries of destroyed components.
    void Compact();

   private:
    std::vector<Entry> Unpacked() const;
    void Assign(const std::vector<Entry>& entries);
  };

  static void SortByRunOrder(std::vector<Component*>& components);
  void CollectActivated(GameObject& object, std::vector<Component*>& out);
  void CollectDeactivated(GameObject& object, std::vector<Component*>& out);
  void Deactivate(GameObject& object);
  void EnableOne(Component& component);
  void DisableOne(Component& component);
  void QueueStart(Component& component);
  // Lets the passes read a component they found not to run again: it may run now.
  void WakeEntries(Component& component);
  template <void (Component::*Callback)()>
  void RunPass(PassList& list, const char* name);
  void RetireTree(GameObject& object);

  ObjectTable& table_;
  PassList updates_;
  PassList lateUpdates_;
  std::vector<Entry> startQueue_;
  std::vector<Handle<Object>> destroyQueue_;
  std::uint64_t creationSeq_ = 0;
  MissedSearches missedSearches_;
  ClassIndex classIndex_;
};

// Calls one component callback, logging (with class and callback name) whatever it throws.
void InvokeCallback(Component& component, void (Component::*callback)(), const char* name);

}  // namespace engine
