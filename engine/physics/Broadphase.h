#pragma once
// Uniform grid hashing over boxes kept filed between frames: finds the intersecting pairs that
// involve a box set since the last look. Each box sits in the grid cells it covers (cells about
// twice the size of a typical box); a box that moves within its cells is not filed again, and a
// box that was not set costs nothing. A pair is reported from one cell only: the one holding the
// lowest corner of the two boxes' common part. Boxes spanning very many cells (a huge zone) are
// compared with every other box instead. The grid is laid out again (cell size and origin) when
// the number of boxes has doubled or halved since, or too many cells lie empty.
//
// A few boxes are not filed in a grid at all: each set box is compared with every box of a
// dense table, four or eight at a time. Reading that table costs fewer cache lines and mispredicted
// branches than the cells, their lists and the records behind them, while the boxes are few.
// The way is chosen at each layout; a count leaving its range lays the boxes out anew.

#include <cstddef>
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

  // Up to this many boxes are compared in a dense table instead of filed in a grid.
  static constexpr std::size_t kDenseAtMost = 192;

  // Whether this processor compares eight boxes at a time (AVX) rather than four.
  static bool WideComparesAvailable();

  // `denseAtMost` moves the border between the two ways (0: always a grid); `wideCompares`
  // asks for eight boxes at a time in the dense table, where the processor can.
  explicit Broadphase(std::size_t denseAtMost = kDenseAtMost, bool wideCompares = WideComparesAvailable())
      : denseAtMost_(denseAtMost), wideCompares_(wideCompares && WideComparesAvailable()) {}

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

  // The cell edge of the current layout (a grid's only).
  float cellSize() const { return cellSize_; }
  // Whether the current layout compares boxes in a dense table rather than a grid.
  bool dense() const { return dense_; }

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
  // What a set and the pair search read of every box, apart from its grid filing, so that
  // in a dense layout a box's set and search read a table of a few lines.
  struct State {
    std::uint32_t place = 0;  // in its dense group, while filed there
    bool present = false;
    bool wanted = false;
    bool large = false;  // compared with everything instead of filed
    bool filed = false;  // in the grid (or the large list, or a dense group) under the current layout
    bool changed = false;
  };
  struct Record {
    // While filed in a dense group the box is kept there only (this one is brought up to date
    // when the layout changes).
    Bounds box;
    Cell low{0, 0, 0};
    Cell high{0, 0, 0};
    std::vector<CellList*> cells;  // where it is filed in a grid, unless large
  };
  // Eight boxes of a dense group, each value of the eight side by side, so that one comparison
  // takes four or eight of them. A lane past the group's end holds a box that touches nothing.
  struct alignas(32) Eight {
    static constexpr std::uint32_t kLanes = 8;
    float centerX[kLanes], centerY[kLanes], centerZ[kLanes];
    float extentX[kLanes], extentY[kLanes], extentZ[kLanes];
  };
  // The dense table's boxes of one kind (wanted or not), packed: a box leaving it is replaced by
  // the last.
  struct DenseGroup {
    std::vector<Eight> eights;
    std::vector<std::uint32_t> ids;  // by place
  };

  // Whether CellOf gives the box's corners the cells they are filed under, told without
  // rounding down: true only when it surely does.
  bool StaysInCells(const Record& r, const Bounds& box) const;
  static Bounds DenseBox(const DenseGroup& group, std::uint32_t place);
  void Layout();
  void LayOutGrid();  // the cell size and origin
  void File(std::uint32_t id);
  void Unfile(std::uint32_t id);
  Cell CellOf(const Vector3& point) const;
  // The cells a box covers, and whether it counts as large (too many of them, or not finite).
  bool Covers(const Bounds& box, Cell& low, Cell& high) const;
  void PairsOf(std::uint32_t id, std::vector<IndexPair>& pairs) const;
  void DensePairsOf(std::uint32_t id, std::vector<IndexPair>& pairs) const;
  void PutDense(std::uint32_t place, DenseGroup& group, const Bounds& box);
  void Clear();

  std::size_t denseAtMost_;
  bool wideCompares_;
  bool dense_ = false;
  DenseGroup denseWanted_;
  DenseGroup denseOthers_;

  float cellSize_ = 1;
  float inverseCellSize_ = 1;
  Vector3 origin_{0.0f};
  bool laidOut_ = false;
  std::size_t presentAtLayout_ = 0;
  std::size_t present_ = 0;
  std::size_t entryCount_ = 0;  // cell entries of the filed boxes

  std::vector<State> states_;  // by id
  std::vector<Record> records_;  // by id
  std::unordered_map<Cell, CellList*, CellHash> grid_;  // into cellLists_
  std::deque<CellList> cellLists_;  // a deque: records point into it, and it grows without moving
  std::vector<std::uint32_t> large_;
  std::vector<std::uint32_t> changed_;
  std::vector<float> sizes_;  // scratch
};

}  // namespace engine
