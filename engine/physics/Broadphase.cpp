#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace engine {

namespace {

// Beyond this many cells a box is cheaper to compare with everything than to file everywhere.
constexpr std::int64_t kMaxCellsPerBox = 64;

// floor(value * inverseCellSize), kept in range; without a libm call, since it runs per box.
std::int32_t ToCellCoordinate(float value, float inverseCellSize) {
  const float scaled = std::clamp(value * inverseCellSize, -2.0e9f, 2.0e9f);
  const auto truncated = static_cast<std::int32_t>(scaled);
  return static_cast<float>(truncated) > scaled ? truncated - 1 : truncated;
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float LargestEdge(const Bounds& b) { return 2.0f * std::max({b.extents.x, b.extents.y, b.extents.z}); }

// Bounds::Intersects without its early outs, and with an absolute value that compiles to no
// branch.
bool Touch(const Bounds& a, const Bounds& b) {
  const Vector3 distance = b.center - a.center;
  const Vector3 reach = a.extents + b.extents;
  // Joined as ints: the three tests are all made, with no branch between them.
  const int x = std::abs(distance.x) - reach.x <= 0.0f;
  const int y = std::abs(distance.y) - reach.y <= 0.0f;
  const int z = std::abs(distance.z) - reach.z <= 0.0f;
  return (x & y & z) != 0;
}

// Calls `visit` for every entry of `cells` and maybe some twice, four at a time with no branch
// inside the four.
template <class Cells, class Visit>
void ForEachFourCells(const Cells& cells, Visit visit) {
  const std::size_t count = cells.size();
  if (count == 0) return;
  const std::size_t last = count - 1;
  for (std::size_t i = 0; i < count; i += 4) {
    visit(cells[i]);
    visit(cells[std::min(i + 1, last)]);
    visit(cells[std::min(i + 2, last)]);
    visit(cells[std::min(i + 3, last)]);
  }
}

// A box in no lane's reach: NaN compares false.
constexpr Bounds kNoBox{Vector3(std::numeric_limits<float>::quiet_NaN()), Vector3(0.0f)};

// Bit k of the answer: whether Touch(box, other) holds for lane k of eights[0, count) (at most
// 8 of them), the other being that lane's box: the same sums, differences and comparisons,
// four or eight lanes at a time. |other - box| - (box's extent + other's) <= 0 on each axis;
// a NaN compares false.
template <class Eight>
std::uint64_t TouchingLanes(const Eight* eights, std::size_t count, const Bounds& box) {
  std::uint64_t hits = 0;
#if defined(__SSE2__)
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 zero = _mm_setzero_ps();
  const __m128 x = _mm_set1_ps(box.center.x);
  const __m128 y = _mm_set1_ps(box.center.y);
  const __m128 z = _mm_set1_ps(box.center.z);
  const __m128 ex = _mm_set1_ps(box.extents.x);
  const __m128 ey = _mm_set1_ps(box.extents.y);
  const __m128 ez = _mm_set1_ps(box.extents.z);
  const auto in = [&](const float* centers, const float* extents, __m128 center, __m128 extent) {
    const __m128 distance = _mm_and_ps(_mm_sub_ps(_mm_load_ps(centers), center), magnitude);
    return _mm_cmple_ps(_mm_sub_ps(distance, _mm_add_ps(extent, _mm_load_ps(extents))), zero);
  };
  for (std::size_t k = 0; k < count; ++k) {
    const Eight& e = eights[k];
    for (std::size_t half = 0; half < Eight::kLanes; half += 4) {
      const __m128 all = _mm_and_ps(_mm_and_ps(in(e.centerX + half, e.extentX + half, x, ex),
                                               in(e.centerY + half, e.extentY + half, y, ey)),
                                    in(e.centerZ + half, e.extentZ + half, z, ez));
      hits |= static_cast<std::uint64_t>(_mm_movemask_ps(all)) << (k * Eight::kLanes + half);
    }
  }
#else
  for (std::size_t k = 0; k < count; ++k) {
    const Eight& e = eights[k];
    for (std::size_t lane = 0; lane < Eight::kLanes; ++lane) {
      const Bounds other{{e.centerX[lane], e.centerY[lane], e.centerZ[lane]},
                         {e.extentX[lane], e.extentY[lane], e.extentZ[lane]}};
      if (Touch(box, other)) hits |= std::uint64_t{1} << (k * Eight::kLanes + lane);
    }
  }
#endif
  return hits;
}

#if defined(__x86_64__) || defined(__i386__)
#define ENGINE_WIDE_COMPARES 1
// TouchingLanes eight lanes at a time: the same operations on wider registers, so the same bits.
template <class Eight>
__attribute__((target("avx"))) std::uint64_t TouchingLanesWide(const Eight* eights, std::size_t count,
                                                               const Bounds& box) {
  std::uint64_t hits = 0;
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256 zero = _mm256_setzero_ps();
  const __m256 x = _mm256_set1_ps(box.center.x);
  const __m256 y = _mm256_set1_ps(box.center.y);
  const __m256 z = _mm256_set1_ps(box.center.z);
  const __m256 ex = _mm256_set1_ps(box.extents.x);
  const __m256 ey = _mm256_set1_ps(box.extents.y);
  const __m256 ez = _mm256_set1_ps(box.extents.z);
  for (std::size_t k = 0; k < count; ++k) {
    const Eight& e = eights[k];
    const __m256 dx = _mm256_and_ps(_mm256_sub_ps(_mm256_load_ps(e.centerX), x), magnitude);
    const __m256 dy = _mm256_and_ps(_mm256_sub_ps(_mm256_load_ps(e.centerY), y), magnitude);
    const __m256 dz = _mm256_and_ps(_mm256_sub_ps(_mm256_load_ps(e.centerZ), z), magnitude);
    const __m256 inX = _mm256_cmp_ps(_mm256_sub_ps(dx, _mm256_add_ps(ex, _mm256_load_ps(e.extentX))), zero, _CMP_LE_OS);
    const __m256 inY = _mm256_cmp_ps(_mm256_sub_ps(dy, _mm256_add_ps(ey, _mm256_load_ps(e.extentY))), zero, _CMP_LE_OS);
    const __m256 inZ = _mm256_cmp_ps(_mm256_sub_ps(dz, _mm256_add_ps(ez, _mm256_load_ps(e.extentZ))), zero, _CMP_LE_OS);
    hits |= static_cast<std::uint64_t>(_mm256_movemask_ps(_mm256_and_ps(_mm256_and_ps(inX, inY), inZ)))
            << (k * Eight::kLanes);
  }
  return hits;
}
#endif

// Calls `touch(place)` for every box of `eights` that Touch(box, it) finds touching, in place
// order. The answers of up to 64 boxes are gathered in one word first, so the comparisons run
// with no call or data-dependent branch among them.
template <class Eight, class Visit>
void ForEachTouching(const std::vector<Eight>& eights, const Bounds& box, bool wide, Visit touch) {
  constexpr std::size_t kEightsPerWord = 64 / Eight::kLanes;
  for (std::size_t first = 0; first < eights.size(); first += kEightsPerWord) {
    const std::size_t count = std::min(eights.size() - first, kEightsPerWord);
#if defined(ENGINE_WIDE_COMPARES)
    std::uint64_t hits = wide ? TouchingLanesWide(eights.data() + first, count, box)
                              : TouchingLanes(eights.data() + first, count, box);
#else
    static_cast<void>(wide);
    std::uint64_t hits = TouchingLanes(eights.data() + first, count, box);
#endif
    for (; hits != 0; hits &= hits - 1) {
      touch(static_cast<std::uint32_t>(first * Eight::kLanes + static_cast<std::size_t>(std::countr_zero(hits))));
    }
  }
}

void EraseOne(std::vector<std::uint32_t>& ids, std::uint32_t id) {
  const auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return;
  *it = ids.back();
  ids.pop_back();
}

}  // namespace

bool Broadphase::WideComparesAvailable() {
#if defined(ENGINE_WIDE_COMPARES)
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return available;
#else
  return false;
#endif
}

std::size_t Broadphase::CellHash::operator()(const Cell& c) const {
  return (static_cast<std::uint32_t>(c.x) * 73856093u) ^ (static_cast<std::uint32_t>(c.y) * 19349663u) ^
         (static_cast<std::uint32_t>(c.z) * 83492791u);
}

Broadphase::Cell Broadphase::CellOf(const Vector3& point) const {
  const Vector3 p = point - origin_;
  return {ToCellCoordinate(p.x, inverseCellSize_), ToCellCoordinate(p.y, inverseCellSize_),
          ToCellCoordinate(p.z, inverseCellSize_)};
}

bool Broadphase::StaysInCells(const Record& r, const Bounds& box) const {
  // Scaled as CellOf scales it, a corner lies in cell k when k <= scaled < k + 1. Each filed k
  // came out of CellOf, so it is a float exactly (below 2^24 any integer is; above, the scaled
  // value it came from was one), and where k + 1 rounds, the range holds k alone or nothing.
  // A NaN or an infinity is in no range. Plain & keeps it free of branches.
  const auto in = [](const Vector3& scaled, const Cell& cell) {
    const Vector3 low(static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z));
    const Vector3 high = low + 1.0f;
    return (scaled.x >= low.x) & (scaled.x < high.x) & (scaled.y >= low.y) & (scaled.y < high.y) &
           (scaled.z >= low.z) & (scaled.z < high.z);
  };
  return in((box.min() - origin_) * inverseCellSize_, r.low) & in((box.max() - origin_) * inverseCellSize_, r.high);
}

bool Broadphase::Covers(const Bounds& box, Cell& low, Cell& high) const {
  // A box with a NaN in it intersects nothing; it joins the huge ones rather than the grid.
  const Vector3 min = box.min();
  const Vector3 max = box.max();
  if (!IsFinite(min) || !IsFinite(max)) {
    low = high = Cell{0, 0, 0};
    return true;
  }
  low = CellOf(min);
  high = CellOf(max);
  const std::int64_t count = (std::int64_t{high.x} - low.x + 1) * (std::int64_t{high.y} - low.y + 1) *
                             (std::int64_t{high.z} - low.z + 1);
  return count > kMaxCellsPerBox;
}

// ---- filing -------------------------------------------------------------------------------------

void Broadphase::Set(std::uint32_t id, const Bounds& box, bool wanted) {
  if (id >= states_.size()) {
    states_.resize(id + 1);
    records_.resize(id + 1);
  }
  State& s = states_[id];
  if (!s.present) {
    s.present = true;
    ++present_;
  }
  if (!s.changed) {
    s.changed = true;
    changed_.push_back(id);
  }
  if (laidOut_ && s.filed && s.wanted == wanted) {
    if (dense_) {
      PutDense(s.place, wanted ? denseWanted_ : denseOthers_, box);
      return;
    }
    // Moving within the same cells (what most moves are) leaves the filing as it is; the
    // corners are checked against the cells they were in before they are worked out anew.
    Record& r = records_[id];
    if (!s.large && StaysInCells(r, box)) {
      r.box = box;
      return;
    }
    Cell low;
    Cell high;
    const bool large = Covers(box, low, high);
    if (large == s.large && low == r.low && high == r.high) {
      r.box = box;
      return;
    }
  }
  Unfile(id);
  records_[id].box = box;
  s.wanted = wanted;
  if (laidOut_) File(id);
}

void Broadphase::Erase(std::uint32_t id) {
  if (id >= states_.size() || !states_[id].present) return;
  Unfile(id);
  states_[id].present = false;
  --present_;
}

void Broadphase::File(std::uint32_t id) {
  State& s = states_[id];
  Record& r = records_[id];
  s.filed = true;
  if (dense_) {
    s.large = false;
    DenseGroup& group = s.wanted ? denseWanted_ : denseOthers_;
    s.place = static_cast<std::uint32_t>(group.ids.size());
    group.ids.push_back(id);
    if (s.place % Eight::kLanes == 0) {
      group.eights.emplace_back();
      for (std::uint32_t lane = 1; lane < Eight::kLanes; ++lane) PutDense(s.place + lane, group, kNoBox);
    }
    PutDense(s.place, group, r.box);
    return;
  }
  s.large = Covers(r.box, r.low, r.high);
  if (s.large) {
    large_.push_back(id);
    return;
  }
  for (std::int32_t x = r.low.x; x <= r.high.x; ++x) {
    for (std::int32_t y = r.low.y; y <= r.high.y; ++y) {
      for (std::int32_t z = r.low.z; z <= r.high.z; ++z) {
        const Cell cell{x, y, z};
        const auto [place, added] = grid_.try_emplace(cell, nullptr);
        if (added) place->second = &cellLists_.emplace_back(CellList{cell, {}, {}});
        CellList& list = *place->second;
        (s.wanted ? list.wanted : list.others).push_back(id);
        r.cells.push_back(&list);
      }
    }
  }
  entryCount_ += r.cells.size();
}

void Broadphase::Unfile(std::uint32_t id) {
  State& s = states_[id];
  if (!s.filed) return;
  s.filed = false;
  Record& r = records_[id];
  if (dense_) {
    // The box leaves its group for its record; the last box of the group takes the place, and
    // its lane past the new end touches nothing.
    DenseGroup& group = s.wanted ? denseWanted_ : denseOthers_;
    r.box = DenseBox(group, s.place);
    const auto last = static_cast<std::uint32_t>(group.ids.size() - 1);
    if (s.place != last) {
      const std::uint32_t moved = group.ids[last];
      group.ids[s.place] = moved;
      states_[moved].place = s.place;
      PutDense(s.place, group, DenseBox(group, last));
    }
    group.ids.pop_back();
    if (last % Eight::kLanes == 0) {
      group.eights.pop_back();
    } else {
      PutDense(last, group, kNoBox);
    }
    return;
  }
  if (s.large) {
    EraseOne(large_, id);
    return;
  }
  for (CellList* list : r.cells) EraseOne(s.wanted ? list->wanted : list->others, id);
  entryCount_ -= r.cells.size();
  r.cells.clear();
}

Bounds Broadphase::DenseBox(const DenseGroup& group, std::uint32_t place) {
  const Eight& f = group.eights[place / Eight::kLanes];
  const std::uint32_t lane = place % Eight::kLanes;
  return {{f.centerX[lane], f.centerY[lane], f.centerZ[lane]}, {f.extentX[lane], f.extentY[lane], f.extentZ[lane]}};
}

void Broadphase::PutDense(std::uint32_t place, DenseGroup& group, const Bounds& box) {
  Eight& f = group.eights[place / Eight::kLanes];
  const std::uint32_t lane = place % Eight::kLanes;
  f.centerX[lane] = box.center.x;
  f.centerY[lane] = box.center.y;
  f.centerZ[lane] = box.center.z;
  f.extentX[lane] = box.extents.x;
  f.extentY[lane] = box.extents.y;
  f.extentZ[lane] = box.extents.z;
}

void Broadphase::Layout() {
  // The boxes kept in dense groups go back to their records first.
  for (std::uint32_t id = 0; id < states_.size(); ++id) {
    State& s = states_[id];
    if (dense_ && s.filed) records_[id].box = DenseBox(s.wanted ? denseWanted_ : denseOthers_, s.place);
    s.filed = false;
    records_[id].cells.clear();
  }
  grid_.clear();
  cellLists_.clear();
  large_.clear();
  denseWanted_ = {};
  denseOthers_ = {};
  entryCount_ = 0;
  laidOut_ = true;
  presentAtLayout_ = present_;
  dense_ = present_ <= denseAtMost_;
  if (!dense_) LayOutGrid();
  for (std::uint32_t id = 0; id < states_.size(); ++id) {
    if (states_[id].present) File(id);
  }
}

void Broadphase::LayOutGrid() {
  // Twice the median of each box's largest edge: a typical box then covers one or two cells per
  // axis, and a few huge ones do not coarsen the grid for everyone. Filing a box under a cell
  // costs more than comparing two boxes in it, so cells as small as the typical box (which then
  // straddles two or three per axis) are slower overall.
  sizes_.clear();
  for (std::uint32_t id = 0; id < records_.size(); ++id) {
    const Bounds& box = records_[id].box;
    if (states_[id].present && std::isfinite(LargestEdge(box))) sizes_.push_back(LargestEdge(box));
  }
  cellSize_ = 1.0f;
  if (!sizes_.empty()) {
    const auto middle = sizes_.begin() + static_cast<std::ptrdiff_t>(sizes_.size() / 2);
    std::nth_element(sizes_.begin(), middle, sizes_.end());
    if (*middle > 1e-3f) cellSize_ = 2.0f * *middle;
  }
  inverseCellSize_ = 1.0f / cellSize_;
  // The grid starts at the lowest corner of the boxes it files, so a flat level (all at z = 0,
  // say) is one layer of cells thick instead of straddling a cell border. Huge boxes are left
  // out, or one far-reaching zone would push the origin away and cost precision.
  const float fileable = cellSize_ * 4.0f;
  origin_ = Vector3(std::numeric_limits<float>::max());
  for (std::uint32_t id = 0; id < records_.size(); ++id) {
    const Bounds& box = records_[id].box;
    if (states_[id].present && IsFinite(box.min()) && IsFinite(box.max()) && LargestEdge(box) <= fileable) {
      origin_ = glm::min(origin_, box.min());
    }
  }
  if (!IsFinite(origin_)) origin_ = Vector3(0.0f);
}

// ---- pairs --------------------------------------------------------------------------------------

void Broadphase::PairsOf(std::uint32_t id, std::vector<IndexPair>& pairs) const {
  const State& s = states_[id];
  const Record& r = records_[id];
  // Two changed boxes find each other (at least one is wanted, so each looks where the other
  // is filed): the pair is reported from the lower id only.
  const auto report = [&](std::uint32_t other) {
    if (!states_[other].changed || id < other) pairs.emplace_back(std::min(id, other), std::max(id, other));
  };
  if (s.large) {
    for (std::uint32_t j = 0; j < records_.size(); ++j) {
      const State& o = states_[j];
      if (j != id && o.present && (s.wanted || o.wanted) && r.box.Intersects(records_[j].box)) report(j);
    }
    return;
  }
  for (const CellList* list : r.cells) {
    const auto scan = [&](const std::vector<std::uint32_t>& ids) {
      for (const std::uint32_t j : ids) {
        if (j == id) continue;
        const Record& o = records_[j];
        // The common part's lowest corner is the larger of the two lowest corners, and its
        // cell the larger of their cells (rounding down keeps the order).
        const Cell reference{std::max(r.low.x, o.low.x), std::max(r.low.y, o.low.y), std::max(r.low.z, o.low.z)};
        if (!(reference == list->cell) || !Touch(r.box, o.box)) continue;
        report(j);
      }
    };
    scan(list->wanted);
    if (s.wanted) scan(list->others);
  }
  for (const std::uint32_t j : large_) {
    if ((s.wanted || states_[j].wanted) && r.box.Intersects(records_[j].box)) report(j);
  }
}

void Broadphase::DensePairsOf(std::uint32_t id, std::vector<IndexPair>& pairs) const {
  const State& s = states_[id];
  const Bounds box = DenseBox(s.wanted ? denseWanted_ : denseOthers_, s.place);
  // As PairsOf: a pair of two changed boxes is reported from the lower id.
  const auto scan = [&](const DenseGroup& group) {
    ForEachTouching(group.eights, box, wideCompares_, [&](std::uint32_t place) {
      const std::uint32_t other = group.ids[place];
      if (other != id && (!states_[other].changed || id < other)) {
        pairs.emplace_back(std::min(id, other), std::max(id, other));
      }
    });
  };
  scan(denseWanted_);
  if (s.wanted) scan(denseOthers_);
}

void Broadphase::TakeChangedPairs(std::vector<IndexPair>& pairs) {
  const bool grewOrShrank = present_ > 2 * presentAtLayout_ + 16 || 2 * present_ + 16 < presentAtLayout_;
  const bool mostlyEmpty = grid_.size() > 4 * entryCount_ + 1024;  // boxes left many cells behind
  // Out of the dense range, or well inside it (so that a count about the border does not lay
  // the boxes out again and again).
  const bool otherWay = dense_ ? present_ > denseAtMost_ : 2 * present_ < denseAtMost_;
  if (!laidOut_ || grewOrShrank || mostlyEmpty || otherWay) Layout();
  if (dense_) {
    for (const std::uint32_t id : changed_) {
      if (states_[id].present) DensePairsOf(id, pairs);
    }
    for (const std::uint32_t id : changed_) states_[id].changed = false;
    changed_.clear();
    return;
  }
  // What PairsOf reads lies behind three pointers: the record's cell list, each cell, each
  // cell's boxes. Each is asked for a stage ahead of the next, so the loads overlap. The
  // stages take four cells at a time without a test per cell (a prefetch of an empty list's
  // data, or of a cell asked for twice, costs nothing), so how many cells a box covers is
  // rarely guessed wrong.
  constexpr std::size_t kCellsAhead = 15;
  constexpr std::size_t kListsAhead = 10;
  constexpr std::size_t kIdsAhead = 5;
  const std::size_t count = changed_.size();
  for (std::size_t k = 0; k < count; ++k) {
    if (k + kCellsAhead < count) __builtin_prefetch(records_[changed_[k + kCellsAhead]].cells.data());
    if (k + kListsAhead < count) {
      ForEachFourCells(records_[changed_[k + kListsAhead]].cells, [](const CellList* list) { __builtin_prefetch(list); });
    }
    if (k + kIdsAhead < count) {
      ForEachFourCells(records_[changed_[k + kIdsAhead]].cells,
                       [](const CellList* list) { __builtin_prefetch(list->wanted.data()); });
    }
    const std::uint32_t id = changed_[k];
    if (states_[id].present) PairsOf(id, pairs);
  }
  for (const std::uint32_t id : changed_) states_[id].changed = false;
  changed_.clear();
}

void Broadphase::Clear() {
  states_.clear();
  records_.clear();
  grid_.clear();
  cellLists_.clear();
  large_.clear();
  denseWanted_ = {};
  denseOthers_ = {};
  changed_.clear();
  laidOut_ = false;
  dense_ = false;
  present_ = 0;
  presentAtLayout_ = 0;
  entryCount_ = 0;
}

void Broadphase::FindPairs(const std::vector<Bounds>& boxes, std::vector<IndexPair>& pairs,
                           std::span<const std::uint8_t> wanted) {
  Clear();
  for (std::uint32_t i = 0; i < boxes.size(); ++i) Set(i, boxes[i], wanted.empty() || wanted[i] != 0);
  TakeChangedPairs(pairs);
}

}  // namespace engine
