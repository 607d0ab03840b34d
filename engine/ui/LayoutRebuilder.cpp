#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <bit>
#include <map>

#include "engine/core/Engine.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void LayoutKey::Add(float value) { values_.push_back(std::bit_cast<std::uint32_t>(value)); }

namespace {

struct RebuildState {
  std::map<ObjectId, LayoutKey> keys;  // per controller, as of its last rebuild
  std::vector<Handle<RectTransform>> marked;
  LayoutKey current;  // a controller's key as it is now, compared with the one kept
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

LayoutKey KeyOf(Component& controller) {
  LayoutKey key;
  ComponentCast<ILayoutController>(&controller)->AppendLayoutKey(key);
  return key;
}

const LayoutKey& CurrentKeyOf(Component& controller, LayoutKey& key) {
  key.Clear();
  ComponentCast<ILayoutController>(&controller)->AppendLayoutKey(key);
  return key;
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
  const std::vector<Component*> controllers = UiSystem::Get().layoutControllers.Items();
  std::vector<RectTransform*> roots;
  auto addRoot = [&](RectTransform& rect) {
    RectTransform* root = LayoutRoot(rect);
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  };
  for (const Handle<RectTransform>& marked : std::exchange(state.marked, {})) {
    if (RectTransform* rect = marked.Get()) addRoot(*rect);
  }
  // Reading the keys places rects and changes nothing else, so each rect is placed once for all.
  std::size_t live = 0;
  bool keysChanged = false;
  {
    const RectTransform::PlacementPass pass(settledSince);
    for (Component* controller : controllers) {
      if (!controller->isActiveAndEnabled()) continue;
      ++live;
      const auto it = state.keys.find(controller->InstanceId());
      const bool same = it != state.keys.end() && it->second == CurrentKeyOf(*controller, state.current);
      if (same) continue;
      keysChanged = true;
      if (auto* rect = controller->GetComponent<RectTransform>()) addRoot(*rect);
    }
  }
  // Nothing laid out and every key as kept: nothing to write down.
  if (roots.empty() && !keysChanged && live == state.keys.size()) return false;
  for (RectTransform* root : roots) ForceRebuildLayoutImmediate(*root);

  // Keep what each layout now depends on; forget controllers that are gone.
  std::map<ObjectId, LayoutKey> keys;
  for (Component* controller : controllers) {
    if (!controller->IsDestroyed() && controller->isActiveAndEnabled()) keys[controller->InstanceId()] = KeyOf(*controller);
  }
  state.keys = std::move(keys);
  return !roots.empty();
}

void LayoutRebuilder::SetDirty(const Component& controller) { State().keys.erase(controller.InstanceId()); }

}  // namespace engine::ui
