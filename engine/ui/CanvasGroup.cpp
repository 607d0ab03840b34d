/*
 * Folds the active groups from an object up through its parents into one result, starting from
 * neutral values.
 */
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

CanvasGroup::Combined CanvasGroup::Effective(const GameObject& object) {
  Combined combined;
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
      if (!group->isActiveAndEnabled()) continue;
      combined.alpha *= group->alpha;
      combined.interactable = combined.interactable && group->interactable;
      combined.blocksRaycasts = combined.blocksRaycasts && group->blocksRaycasts;
      stop = stop || group->ignoreParentGroups;
    }
    // Checked only after the object's whole group list, so siblings of the stopping group still
    // count, whatever their order.
    if (stop) break;
  }
  return combined;
}

}  // namespace engine::ui
