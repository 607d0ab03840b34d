#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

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

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z) {
  return (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u) ^
         (static_cast<std::uint32_t>(z) * 83492791u);
}

}  // namespace

float Broadphase::ChooseCellSize(const std::vector<Bounds>& boxes) {
  // Twice the median of each box's largest edge: a typical box then covers one or two cells per
  // axis, and a few huge ones do not coarsen the grid for everyone. Filing a box under a cell
  // costs more than comparing two boxes in it, so cells as small as the typical box (which then
  // straddles two or three per axis) are slower overall.
  std::vector<float>& sizes = sizes_;
  sizes.clear();
  for (const Bounds& b : boxes) {
    const float edge = 2.0f * std::max({b.extents.x, b.extents.y, b.extents.z});
    if (std::isfinite(edge)) sizes.push_back(edge);
  }
  if (sizes.empty()) return 1.0f;
  const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
  std::nth_element(sizes.begin(), middle, sizes.end());
  return *middle > 1e-3f ? 2.0f * *middle : 1.0f;
}

Broadphase::Cell Broadphase::CellOf(const Vector3& point) const {
  const Vector3 p = point - origin_;
  return {ToCellCoordinate(p.x, inverseCellSize_), ToCellCoordinate(p.y, inverseCellSize_),
          ToCellCoordinate(p.z, inverseCellSize_)};
}

void Broadphase::FindPairs(const std::vector<Bounds>& boxes, std::vector<IndexPair>& pairs,
                           std::span<const std::uint8_t> wanted) {
  if (boxes.size() < 2) return;
  const auto isWanted = [&](std::uint32_t i) { return wanted.empty() || wanted[i] != 0; };
  cellSize_ = ChooseCellSize(boxes);
  inverseCellSize_ = 1.0f / cellSize_;
  // The grid starts at the lowest corner of the boxes it files, so a flat level (all at z = 0,
  // say) is one layer of cells thick instead of straddling a cell border. Huge boxes are left
  // out, or one far-reaching zone would push the origin away and cost precision.
  const float fileable = cellSize_ * 4.0f;
  origin_ = Vector3(std::numeric_limits<float>::max());
  for (const Bounds& b : boxes) {
    const Vector3 min = b.min();
    if (IsFinite(min) && IsFinite(b.max()) && std::max({b.extents.x, b.extents.y, b.extents.z}) * 2.0f <= fileable) {
      origin_ = glm::min(origin_, min);
    }
  }
  if (!IsFinite(origin_)) origin_ = Vector3(0.0f);

  // File each box under the cells it covers.
  entries_.clear();
  large_.clear();
  isLarge_.assign(boxes.size(), 0);
  lowCells_.resize(boxes.size());
  for (std::uint32_t i = 0; i < boxes.size(); ++i) {
    // A box with a NaN in it intersects nothing; it joins the huge ones rather than the grid.
    const Vector3 min = boxes[i].min();
    const Vector3 max = boxes[i].max();
    const bool finite = IsFinite(min) && IsFinite(max);
    const Cell lo = finite ? CellOf(min) : Cell{0, 0, 0};
    const Cell hi = finite ? CellOf(max) : Cell{0, 0, 0};
    lowCells_[i] = lo;
    const std::int64_t count =
        (std::int64_t{hi.x} - lo.x + 1) * (std::int64_t{hi.y} - lo.y + 1) * (std::int64_t{hi.z} - lo.z + 1);
    if (!finite || count > kMaxCellsPerBox) {
      large_.push_back(i);
      isLarge_[i] = 1;
      continue;
    }
    for (std::int32_t x = lo.x; x <= hi.x; ++x) {
      for (std::int32_t y = lo.y; y <= hi.y; ++y) {
        for (std::int32_t z = lo.z; z <= hi.z; ++z) entries_.push_back({{x, y, z}, i});
      }
    }
  }

  // Group the entries by bucket (a counting sort: linear, and the same order every run).
  const std::uint32_t bucketCount = std::bit_ceil(static_cast<std::uint32_t>(entries_.size() + 1));
  const std::uint32_t mask = bucketCount - 1;
  bucketStart_.assign(bucketCount + 1, 0);
  entryBuckets_.resize(entries_.size());
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const Cell& c = entries_[k].cell;
    entryBuckets_[k] = Hash(c.x, c.y, c.z) & mask;
    ++bucketStart_[entryBuckets_[k] + 1];
  }
  for (std::uint32_t b = 0; b < bucketCount; ++b) bucketStart_[b + 1] += bucketStart_[b];
  bucketed_.resize(entries_.size());
  fill_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
  // Wanted boxes first in each bucket, so each is compared with the entries after it only; where
  // they went is noted, so the comparisons visit no bucket without a wanted box.
  wantedPlaces_.clear();
  for (const bool filingWanted : {true, false}) {
    for (std::size_t k = 0; k < entries_.size(); ++k) {
      if (isWanted(entries_[k].index) != filingWanted) continue;
      const std::uint32_t bucket = entryBuckets_[k];
      if (filingWanted) wantedPlaces_.push_back({fill_[bucket], bucketStart_[bucket + 1]});
      bucketed_[fill_[bucket]++] = entries_[k];
    }
  }

  // Compare boxes sharing a cell; report each pair from its reference cell only.
  for (const auto& [p, end] : wantedPlaces_) {
    const Entry& first = bucketed_[p];
    for (std::uint32_t q = p + 1; q < end; ++q) {
      const Entry& second = bucketed_[q];
      if (!(second.cell == first.cell)) continue;  // another cell hashed into this bucket
      if (!boxes[first.index].Intersects(boxes[second.index])) continue;
      // The common part's lowest corner is the larger of the two lowest corners, and its
      // cell the larger of their cells (rounding down keeps the order).
      const Cell& a = lowCells_[first.index];
      const Cell& c = lowCells_[second.index];
      const Cell reference{std::max(a.x, c.x), std::max(a.y, c.y), std::max(a.z, c.z)};
      if (!(reference == first.cell)) continue;
      pairs.emplace_back(std::min(first.index, second.index), std::max(first.index, second.index));
    }
  }

  // Huge boxes against everything (a pair of two huge ones once).
  for (const std::uint32_t big : large_) {
    for (std::uint32_t j = 0; j < boxes.size(); ++j) {
      if (j == big || (isLarge_[j] && j < big) || (!isWanted(big) && !isWanted(j))) continue;
      if (boxes[big].Intersects(boxes[j])) pairs.emplace_back(std::min(big, j), std::max(big, j));
    }
  }
}

}  // namespace engine
