/*
 * Forces layout from the grid outwards, and supplies the child count the grids size themselves by.
 */
#include "ui/layout/GridRebuild.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Vostrane::UI {

void RebuildWithFittingAncestors(engine::ui::GridLayoutGroup& grid) {
  if (engine::ui::RectTransform* rect = grid.rectTransform()) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  // Goes from the nearest parent up, so each outer fitter measures inner ones that are already
  // resized. Ancestors without a fitter are skipped, not a reason to stop.
  for (engine::GameObject* o = grid.gameObject()->parent(); o; o = o->parent()) {
    if (!o->GetComponent<engine::ui::ContentSizeFitter>()) continue;
    if (auto* rect = o->GetComponent<engine::ui::RectTransform>()) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  }
}

int ChildCount(const engine::ui::GridLayoutGroup& grid) { return grid.transform().childCount(); }

}  // namespace Vostrane::UI
