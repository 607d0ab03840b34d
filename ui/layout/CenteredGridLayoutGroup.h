#pragma once
// A grid that picks a near-square column count for its children (one row when they all fit
// across) and centres an incomplete last row.

#include "engine/ui/GridLayoutGroup.h"

namespace Vostrane::UI {

class CenteredGridLayoutGroup : public engine::ui::GridLayoutGroup {
  ENGINE_COMPONENT(CenteredGridLayoutGroup)
 public:
  bool _alignLastRow = true;

  void Fields(engine::FieldVisitor& f) override;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  // Fixes the column count: all children in one row when they fit, else the count from the
  // square root down whose rows and columns differ least.
  void UpdateColumnCount();
  // Moves the children of an incomplete last row right by half the width they leave empty.
  void AlignLastRow();
};

// The column count for n cells when `fit` of them fit across (at least 1 is assumed to fit).
int CenteredColumnCount(int n, int fit);

}  // namespace Vostrane::UI
