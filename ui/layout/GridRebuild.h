#pragma once
// Lays a grid out at once, then every ancestor that sizes itself to its content, up to the root,
// so a size the grid just changed reaches them in the same call.

#include "engine/ui/GridLayoutGroup.h"

namespace Vostrane::UI {

void RebuildWithFittingAncestors(engine::ui::GridLayoutGroup& grid);

// The number of children of the grid's object, laid out or not.
int ChildCount(const engine::ui::GridLayoutGroup& grid);

}  // namespace Vostrane::UI
