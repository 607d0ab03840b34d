#pragma once
// Running layouts. The engine rebuilds, before the UI reads input and at the end of each frame,
// every layout whose inputs changed since its last rebuild: a controller's settings, its rect's
// size, which children take part (shown, hidden, added, removed, reordered), and for the groups
// that size children by their own sizes, those sizes. Rebuilding one starts at its layout root,
// the topmost of the layout groups directly above it, and lays out that whole subtree. Positions
// a group set stay until one of those inputs changes, so a child can be animated in between.
// Anything else a custom layout depends on is announced with SetDirty() or
// MarkLayoutForRebuild().

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Component;
}

namespace engine::ui {

class RectTransform;

// What a layout's result depends on, compared between frames.
class LayoutKey {
 public:
  void Add(float value);
  void Add(int value) { values_.push_back(static_cast<std::uint32_t>(value)); }
  void Add(bool value) { values_.push_back(value ? 1u : 0u); }
  void Add(ObjectId id) {
    values_.push_back(id.index);
    values_.push_back(id.generation);
  }
  // Empty again, keeping its room: the per-frame comparison reuses one key.
  void Clear() { values_.clear(); }
  bool operator==(const LayoutKey&) const = default;

 private:
  std::vector<std::uint32_t> values_;
};

namespace LayoutRebuilder {
// Lays out the subtree of `rect` now: horizontal inputs, horizontal layout, vertical inputs,
// vertical layout.
void ForceRebuildLayoutImmediate(RectTransform& rect);
// Rebuilds the layout root above `rect` at the next layout update.
void MarkLayoutForRebuild(RectTransform& rect);
// Rebuilds the layout of this controller (a layout group or fitter) at the next layout update.
void SetDirty(const Component& controller);
// The engine's per-frame step: rebuilds what changed or was marked; true when it laid any out.
// `settledSince`, when not 0, is a placement pass since which nothing a placement reads changed:
// the rects placed from then on are taken where they are.
bool RebuildChangedLayouts(std::uint64_t settledSince = 0);
}  // namespace LayoutRebuilder

}  // namespace engine::ui
