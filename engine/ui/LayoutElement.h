#pragma once
// Layout sizes. An element reports minimum, preferred and flexible sizes per axis; controllers
// (layout groups, content size fitters) set rect sizes and positions from them. A rebuild runs
// the passes in this order: horizontal inputs (children before parents), horizontal layout
// (parents before children, a self-sizing controller before a group on the same object), then
// the same two for the vertical axis, so heights may depend on widths.

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class RectTransform;

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  // A negative value means "no opinion".
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  // Among elements on one object, the highest priority with an opinion wins.
  virtual int layoutPriority() const = 0;
};

// Sets sizes and positions: of its children (a layout group) or of its own rect (a fitter).
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  // Controllers that drive their own rect run before those that drive children.
  virtual bool controlsSelf() const { return false; }
  // Everything the result depends on; a change makes the engine rebuild the layout.
  virtual void AppendLayoutKey(LayoutKey& key) const = 0;
};

// Overrides the sizes an object reports, or takes it out of its parent's layout.
class LayoutElement : public Component, public ILayoutElement {
  ENGINE_COMPONENT(LayoutElement)
 public:
  bool ignoreLayout = false;
  float minWidthValue = -1.0f;
  float minHeightValue = -1.0f;
  float preferredWidthValue = -1.0f;
  float preferredHeightValue = -1.0f;
  float flexibleWidthValue = -1.0f;
  float flexibleHeightValue = -1.0f;
  int priority = 1;

  void Fields(FieldVisitor& f) override;

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return minWidthValue; }
  float preferredWidth() const override { return preferredWidthValue; }
  float flexibleWidth() const override { return flexibleWidthValue; }
  float minHeight() const override { return minHeightValue; }
  float preferredHeight() const override { return preferredHeightValue; }
  float flexibleHeight() const override { return flexibleHeightValue; }
  int layoutPriority() const override { return priority; }
};

namespace LayoutUtility {
// What the enabled layout elements of the object say (0 when none has an opinion). The preferred
// size is never below the minimum.
float GetMinSize(const RectTransform& rect, Axis axis);
float GetPreferredSize(const RectTransform& rect, Axis axis);
float GetFlexibleSize(const RectTransform& rect, Axis axis);
// Objects a parent's layout leaves out: hidden ones and those whose LayoutElement ignores layout.
bool IgnoresLayout(const RectTransform& rect);
}  // namespace LayoutUtility

}  // namespace engine::ui
