#pragma once
// Running layouts. The engine rebuilds, before the UI reads input and at the end of each frame,
// every layout whose inputs changed since its last rebuild: a controller's settings, its rect's
// size, which children take part (shown, hidden, added, removed, reordered), and for the groups
// that size children by their own sizes, those sizes. Rebuilding one starts at its layout root,
// the topmost of the layout groups directly above it, and lays out that whole subtree. Positions
// a group set stay until one of those inputs changes, so a child can be animated in between.
// Anything else a custom layout depends on is announced with SetDirty() or
// MarkLayoutForRebuild().

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Component;
}

namespace engine::ui {

class RectTransform;

// What a layout's result depends on, compared between frames. The rebuilder keeps the keys of
// all controllers in one list, and a frame's check compares each value as it is added against
// the one kept, building nothing.
class LayoutKey {
 public:
  void Add(float value) { Put(std::bit_cast<std::uint32_t>(value)); }
  void Add(int value) { Put(static_cast<std::uint32_t>(value)); }
  void Add(bool value) { Put(value ? 1u : 0u); }
  void Add(ObjectId id) {
    Put(id.index);
    Put(id.generation);
  }

 private:
  friend class LayoutKeyBook;
  // Out of line: one copy of it serves every Add of every layout's key.
  void Put(std::uint32_t value);

  std::vector<std::uint32_t> values_;  // while adding
  // While checking: the kept values still to meet, and whether one did not match.
  bool checking_ = false;
  bool differs_ = false;
  const std::uint32_t* next_ = nullptr;
  const std::uint32_t* end_ = nullptr;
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
