#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void LayoutKey::Put(std::uint32_t value) {
  if (!checking_) {
    values_.push_back(value);
  } else if (next_ != end_ && *next_ == value) {
    ++next_;
  } else {
    differs_ = true;
    next_ = end_;
  }
}

// The controllers' keys as of their last rebuild, one after another in one list, in the order
// the controllers were kept: a frame's check walks them in that order too.
class LayoutKeyBook {
 public:
  struct Entry {
    ObjectId id;
    std::uint32_t begin;
    std::uint32_t end;
  };

  void Keep(ObjectId id, const ILayoutController& controller) {
    const auto begin = static_cast<std::uint32_t>(kept_.values_.size());
    controller.AppendLayoutKey(kept_);
    entries_.push_back({id, begin, static_cast<std::uint32_t>(kept_.values_.size())});
  }
  // The entry of `id`, looked for first at `cursor`, which moves past the one found; or null.
  const Entry* Find(ObjectId id, std::size_t& cursor) const {
    if (cursor < entries_.size() && entries_[cursor].id == id) return &entries_[cursor++];
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].id == id) {
        cursor = i + 1;
        return &entries_[i];
      }
    }
    return nullptr;
  }
  // Whether the controller's key as it is now is the one kept in `entry`.
  bool Same(Entry entry, const ILayoutController& controller) {
    probe_.checking_ = true;
    probe_.differs_ = false;
    probe_.next_ = kept_.values_.data() + entry.begin;
    probe_.end_ = kept_.values_.data() + entry.end;
    controller.AppendLayoutKey(probe_);
    return !probe_.differs_ && probe_.next_ == probe_.end_;
  }
  void Forget(ObjectId id) {
    std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
  }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
  LayoutKey kept_;
  LayoutKey probe_;
};

namespace {

struct RebuildState {
  LayoutKeyBook keys;  // per controller, as of its last rebuild
  std::vector<Handle<RectTransform>> marked;
};

RebuildState& State() { return Engine::Current().Statics<RebuildState>(); }

bool HasLayoutGroup(const GameObject& object) {
  for (LayoutGroup* group : object.GetComponents<LayoutGroup>()) {
    if (group->isActiveAndEnabled()) return true;
  }
  return false;
}

RectTransform* LayoutRoot(RectTransform& rect) {
  RectTransform* root = &rect;
  for (GameObject* o = rect.gameObject()->parent(); o && HasLayoutGroup(*o); o = o->parent()) {
    if (auto* r = o->GetComponent<RectTransform>()) root = r;
  }
  return root;
}

void CollectPreOrder(RectTransform& rect, std::vector<RectTransform*>& out) {
  if (!rect.gameObject()->activeInHierarchy()) return;
  out.push_back(&rect);
  const Transform& t = rect.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    if (auto* child = t.GetChild(i)->gameObject()->GetComponent<RectTransform>()) CollectPreOrder(*child, out);
  }
}

template <class Interface>
std::vector<Interface*> Enabled(const RectTransform& rect) {
  std::vector<Interface*> found;
  for (Component* c : rect.gameObject()->components()) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* i = ComponentCast<Interface>(c)) found.push_back(i);
  }
  return found;
}

void CalculateInputs(const std::vector<RectTransform*>& order, Axis axis) {
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    for (ILayoutElement* element : Enabled<ILayoutElement>(**it)) {
      if (axis == Axis::Horizontal) element->CalculateLayoutInputHorizontal();
      else element->CalculateLayoutInputVertical();
    }
  }
}

void SetLayouts(const std::vector<RectTransform*>& order, Axis axis) {
  for (RectTransform* rect : order) {
    auto controllers = Enabled<ILayoutController>(*rect);
    std::stable_partition(controllers.begin(), controllers.end(),
                          [](const ILayoutController* c) { return c->controlsSelf(); });
    for (ILayoutController* controller : controllers) {
      if (axis == Axis::Horizontal) controller->SetLayoutHorizontal();
      else controller->SetLayoutVertical();
    }
  }
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  std::vector<RectTransform*> order;
  CollectPreOrder(rect, order);
  if (order.empty()) return;
  CalculateInputs(order, Axis::Horizontal);
  SetLayouts(order, Axis::Horizontal);
  CalculateInputs(order, Axis::Vertical);
  SetLayouts(order, Axis::Vertical);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
  State().marked.emplace_back(&rect);
}

bool LayoutRebuilder::RebuildChangedLayouts(std::uint64_t settledSince) {
  RebuildState& state = State();
  const EnabledList<Component>& enabled = UiSystem::Get().layoutControllers;
  std::vector<RectTransform*> roots;
  auto addRoot = [&](RectTransform& rect) {
    RectTransform* root = LayoutRoot(rect);
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  };
  if (!state.marked.empty()) {
    for (const Handle<RectTransform>& marked : std::exchange(state.marked, {})) {
      if (RectTransform* rect = marked.Get()) addRoot(*rect);
    }
  }
  // Reading the keys places rects and changes nothing else (no controller comes or goes), so each
  // rect is placed once for all and the list can be walked in place.
  std::size_t live = 0;
  bool keysChanged = false;
  {
    const RectTransform::PlacementPass pass(settledSince);
    std::size_t cursor = 0;
    enabled.ForEachLive([&](Component& controller) {
      if (!controller.isActiveAndEnabled()) return;
      ++live;
      const LayoutKeyBook::Entry* kept = state.keys.Find(controller.InstanceId(), cursor);
      if (kept && state.keys.Same(*kept, *ComponentCast<ILayoutController>(&controller))) return;
      keysChanged = true;
      if (auto* rect = controller.GetComponent<RectTransform>()) addRoot(*rect);
    });
  }
  // Nothing laid out and every key as kept: nothing to write down.
  if (roots.empty() && !keysChanged && live == state.keys.size()) return false;
  const std::vector<Component*> controllers = enabled.Items();
  for (RectTransform* root : roots) ForceRebuildLayoutImmediate(*root);

  // Keep what each layout now depends on; forget controllers that are gone.
  LayoutKeyBook keys;
  for (Component* controller : controllers) {
    if (!controller->IsDestroyed() && controller->isActiveAndEnabled()) {
      keys.Keep(controller->InstanceId(), *ComponentCast<ILayoutController>(controller));
    }
  }
  state.keys = std::move(keys);
  return !roots.empty();
}

void LayoutRebuilder::SetDirty(const Component& controller) { State().keys.Forget(controller.InstanceId()); }

}  // namespace engine::ui
