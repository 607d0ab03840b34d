#pragma once
// Sizes its own rect to the minimum or preferred size its layout elements report (typically a
// layout group on the same object), per axis, keeping the anchors.

#include "engine/ui/LayoutElement.h"

namespace engine::ui {

class ContentSizeFitter : public Component, public ILayoutController {
  ENGINE_COMPONENT(ContentSizeFitter)
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void Fields(FieldVisitor& f) override {
    f("horizontalFit", horizontalFit);
    f("verticalFit", verticalFit);
  }
  void OnEnable() override;
  void OnDisable() override;

  void SetLayoutHorizontal() override { Fit(Axis::Horizontal, horizontalFit); }
  void SetLayoutVertical() override { Fit(Axis::Vertical, verticalFit); }
  bool controlsSelf() const override { return true; }
  void AppendLayoutKey(LayoutKey& key) const override;

  void SetDirty() const { LayoutRebuilder::SetDirty(*this); }

 private:
  void Fit(Axis axis, FitMode mode);
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::ContentSizeFitter::FitMode, "Unconstrained", "MinSize", "PreferredSize");
