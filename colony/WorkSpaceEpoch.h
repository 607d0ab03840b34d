#pragma once
// The number a work space's kept answers are checked against. It moves on whenever many ants
// may have changed at once: after each navigation step (the crowd changed every speed), at each
// frame's end and when a work space is destroyed (handles of destroyed objects went empty).
// Changes of a single ant between those points reach the work spaces concerned directly.

#include <cstdint>

class WorkSpaceEpoch {
 public:
  // The current number; the first call in an engine starts the counting there.
  static std::uint64_t Current();
  static void Advance();
};
