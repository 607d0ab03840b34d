#pragma once
// A component that keeps parent and child links to the nearest components of its own kind T up
// the object hierarchy, so a tree of them can act together. The children list is in order of
// registration. With ignoreHierarchy the parent is the designer-set permanent parent instead.

#include <algorithm>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace Ferrowind::Cobrith::Transition {

template <class T>
class Relatable : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override {
    f("m_PermanentParent", m_PermanentParent);
    f("m_IgnoreHierarchy", m_IgnoreHierarchy);
  }

  void Awake() override { OnTransformParentChanged(); }
  void OnDestroy() override { SetParent(nullptr); }

  void OnTransformParentChanged() override {
    T* newParent = nullptr;
    if (m_IgnoreHierarchy) {
      newParent = m_PermanentParent.Get();
    } else {
      m_PermanentParent.Reset();
      newParent = NearestAncestor();
    }
    SetParent(newParent);
  }

  void SetParent(T* newParent) {
    T* current = m_RuntimeParent.Get();
    if (newParent != current && newParent != Self()) {
      if (current) {
        auto& siblings = current->m_Children;
        std::erase_if(siblings, [this](const engine::Handle<T>& h) { return !h || h.Get() == Self(); });
      }
      m_RuntimeParent = engine::Handle<T>(newParent);
    }
    if (T* parent = m_RuntimeParent.Get()) {
      auto& siblings = parent->m_Children;
      const bool listed = std::any_of(siblings.begin(), siblings.end(),
                                      [this](const engine::Handle<T>& h) { return h.Get() == Self(); });
      if (!listed) siblings.emplace_back(Self());
    }
  }

  T* parent() const { return m_RuntimeParent.Get(); }
  const std::vector<engine::Handle<T>>& children() const { return m_Children; }
  bool ignoreHierarchy() const { return m_IgnoreHierarchy; }
  void SetIgnoreHierarchy(bool value) {
    if (value == m_IgnoreHierarchy) return;
    m_IgnoreHierarchy = value;
    OnTransformParentChanged();
  }

  engine::Handle<T> m_PermanentParent;

 protected:
  engine::Handle<T> m_RuntimeParent;
  std::vector<engine::Handle<T>> m_Children;
  bool m_IgnoreHierarchy = false;

 private:
  T* Self() { return static_cast<T*>(this); }

  T* NearestAncestor() const {
    for (engine::GameObject* o = gameObject()->parent(); o; o = o->parent()) {
      if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
  }
};

}  // namespace Ferrowind::Cobrith::Transition
