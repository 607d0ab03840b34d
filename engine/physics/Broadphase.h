#pragma once
// Uniform grid hashing over boxes kept filed between frames: finds the intersecting pairs that
// involve a box set since the last look. Each box sits in the grid cells it covers (cells about
// twice the size of a typical box); a box that moves within its cells is not filed again, and a
// box that was not set costs nothing. A pair is reported from one cell only: the one holding the
// lowest corner of the two boxes' common part. Boxes spanning very many cells (a huge zone) are
// compared with every other box instead. The grid is laid out again (cell size and origin) when
// the number of boxes has doubled or halved since, or too many cells lie empty.

#include <cstdint>
#include <deque>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/Bounds.h"

namespace engine {

class Broadphase {
 public:
  using IndexPair = std::pair<std::uint32_t, std::uint32_t>;

  // Files box `id` (ids are small and dense: they index a table) or moves it. A `wanted` box
  // pairs with any box; two boxes that are not wanted never pair, so a crowd of them costs no
  // comparisons among themselves.
  void Set(std::uint32_t id, const Bounds& box, bool wanted);
  // Takes box `id` out; it pairs with nothing until set again.
  void Erase(std::uint32_t id);

  // Appends every (i, j), i < j, of boxes filed now whose boxes intersect (touching included),
  // at least one wanted and at least one set since the last call; each once, in no particular
  // order.
  void TakeChangedPairs(std::vector<IndexPair>& pairs);

  // One look at a set of boxes from scratch: every intersecting (i, j), i < j, with at least one
  // box wanted (all are, without `wanted`), appended to `pairs` in no particular order.
  void FindPairs(const std::vector<Bounds>& boxes, std::vector<IndexPair>& pairs,
                 std::span<const std::uint8_t> wanted = {});

  // The cell edge of the current layout.
  float cellSize() const { return cellSize_; }

 private:
  struct Cell {
    std::int32_t x, y, z;
    bool operator==(const Cell&) const = default;
  };
  struct CellHash {
    std::size_t operator()(const Cell& c) const;
  };
  // The boxes filed under one cell, the wanted ones apart: one cache line, so that asking for
  // it brings what the pair search reads of it.
  struct alignas(64) CellList {
    Cell cell;
    std::vector<std::uint32_t> wanted;
    std::vector<std::uint32_t> others;
  };
  static_assert(sizeof(CellList) == 64, "a cell's list is one cache line");
  struct Record {
    Bounds box;
    Cell low{0, 0, 0};
    Cell high{0, 0, 0};
    std::vector<CellList*> cells;  // where it is filed, unless large
    bool present = false;
    bool wanted = false;
    bool large = false;  // compared with everything instead of filed
    bool filed = false;  // in the grid (or the large list) under the current layout
    bool changed = false;
  };

  // Whether CellOf gives the box's corners the cells they are filed under, told without
  // rounding down: true only when it surely does.
  bool StaysInCells(const Record& r, const Bounds& box) const;
  void Layout();
  void File(std::uint32_t id);
  void Unfile(std::uint32_t id);
  Cell CellOf(const Vector3& point) const;
  // The cells a box covers, and whether it counts as large (too many of them, or not finite).
  bool Covers(const Bounds& box, Cell& low, Cell& high) const;
  void PairsOf(std::uint32_t id, std::vector<IndexPair>& pairs) const;
  void Clear();

  float cellSize_ = 1;
  float inverseCellSize_ = 1;
  Vector3 origin_{0.0f};
  bool laidOut_ = false;
  std::size_t presentAtLayout_ = 0;
  std::size_t present_ = 0;
  std::size_t entryCount_ = 0;  // cell entries of the filed boxes

  std::vector<Record> records_;  // by id
  std::unordered_map<Cell, CellList*, CellHash> grid_;  // into cellLists_
  std::deque<CellList> cellLists_;  // a deque: records point into it, and it grows without moving
  std::vector<std::uint32_t> large_;
  std::vector<std::uint32_t> changed_;
  std::vector<float> sizes_;  // scratch
};

}  // namespace engine
