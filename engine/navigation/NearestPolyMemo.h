#pragma once
// The last few answers of the nearest-polygon search, keyed by the exact bits asked and the mesh's
// version. The search is a pure function of the mesh and its inputs, so a hit is what searching
// again would find. Agents that reached a target but stand off its centre ask for it every frame,
// and many agents head for the same few targets.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include <DetourNavMesh.h>

#include "engine/math/Math.h"

namespace engine::nav {

class NearestPolyMemo {
 public:
  struct Key {
    Vector3 point{0.0f};
    Vector3 halfExtents{0.0f};
    unsigned short includeFlags = 0;
    unsigned short excludeFlags = 0;
    std::uint64_t meshVersion = 0;
  };

  // Whether the key was asked last with the same bits; a hit becomes the first entry.
  bool Find(const Key& key, dtPolyRef& ref, Vector3& nearest) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (!Same(entries_[i].key, key)) continue;
      std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                  entries_.begin() + static_cast<std::ptrdiff_t>(i + 1));
      ref = entries_[0].ref;
      nearest = entries_[0].nearest;
      return true;
    }
    return false;
  }
  // Keeps a found answer first, dropping the least recently used when full.
  void Keep(const Key& key, dtPolyRef ref, const Vector3& nearest) {
    count_ = std::min(count_ + 1, entries_.size());
    std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(count_ - 1),
                entries_.begin() + static_cast<std::ptrdiff_t>(count_));
    entries_[0] = Entry{key, ref, nearest};
  }

 private:
  struct Entry {
    Key key;
    dtPolyRef ref = 0;
    Vector3 nearest{0.0f};
  };
  static bool Same(const Key& a, const Key& b) {
    return a.meshVersion == b.meshVersion && a.includeFlags == b.includeFlags && a.excludeFlags == b.excludeFlags &&
           std::memcmp(&a.point, &b.point, sizeof(Vector3)) == 0 &&
           std::memcmp(&a.halfExtents, &b.halfExtents, sizeof(Vector3)) == 0;
  }

  // Four cover nearly every repeat of a colony's targets; more only lengthen a miss.
  std::array<Entry, 4> entries_{};
  std::size_t count_ = 0;
};

}  // namespace engine::nav
