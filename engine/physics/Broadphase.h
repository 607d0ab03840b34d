#pragma once
// Uniform grid hashing: finds every pair of overlapping boxes. Each box goes into the grid cells
// it covers (cells about twice the size of a typical box), cells are hashed into buckets, and only
// boxes sharing a cell are compared. A pair is reported from one cell only: the one holding the
// lowest corner of the two boxes' common part. For boxes spread over a level at a steady
// density the work grows linearly with their number (plus the number of close pairs). Boxes
// spanning very many cells (a huge zone) are compared with every other box instead.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/physics/Bounds.h"

namespace engine {

class Broadphase {
 public:
  using IndexPair = std::pair<std::uint32_t, std::uint32_t>;

  // Appends to `pairs` every (i, j), i < j, whose boxes intersect (touching included), in no
  // particular order. With `wanted` (one flag per box), only pairs with at least one wanted box
  // are looked at: a crowd of boxes that never interact among themselves costs no comparisons.
  void FindPairs(const std::vector<Bounds>& boxes, std::vector<IndexPair>& pairs,
                 std::span<const std::uint8_t> wanted = {});

  // The cell edge used by the last call.
  float cellSize() const { return cellSize_; }

 private:
  struct Cell {
    std::int32_t x, y, z;
    bool operator==(const Cell&) const = default;
  };
  struct Entry {
    Cell cell;
    std::uint32_t index;
  };

  float ChooseCellSize(const std::vector<Bounds>& boxes);
  Cell CellOf(const Vector3& point) const;

  float cellSize_ = 1;
  float inverseCellSize_ = 1;
  Vector3 origin_{0.0f};
  // Scratch, kept between calls to reuse memory.
  std::vector<Entry> entries_;
  std::vector<Entry> bucketed_;
  std::vector<std::uint32_t> bucketStart_;
  std::vector<std::uint32_t> fill_;
  std::vector<std::uint32_t> entryBuckets_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> wantedPlaces_;  // (position, its bucket's end)
  std::vector<std::uint32_t> large_;
  std::vector<char> isLarge_;
  std::vector<Cell> lowCells_;
  std::vector<float> sizes_;
};

}  // namespace engine
