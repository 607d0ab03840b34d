#pragma once
// Settings shared by a UI subtree. Groups multiply their alpha and AND their flags with the
// groups above them, up to and including the first one that ignores its parent groups. Disabled
// groups (or groups on hidden objects) count for nothing.

#include "engine/core/Component.h"
#include "engine/content/Fields.h"

namespace engine::ui {

class CanvasGroup : public Component {
  ENGINE_COMPONENT(CanvasGroup)
 public:
  float alpha = 1.0f;
  bool interactable = true;    // selectables below take no clicks when false
  bool blocksRaycasts = true;  // graphics below are not hit by pointer raycasts when false
  bool ignoreParentGroups = false;

  void Fields(FieldVisitor& f) override {
    f("alpha", alpha);
    f("interactable", interactable);
    f("blocksRaycasts", blocksRaycasts);
    f("ignoreParentGroups", ignoreParentGroups);
  }

  struct Combined {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // What the groups on `object` and above it say together.
  static Combined Effective(const GameObject& object);
};

}  // namespace engine::ui
