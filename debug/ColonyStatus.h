#pragma once
// What a designer follows while the colony runs by itself: the ants of each type by state, the
// food store, the queen, and the eggs laid and hatched since the status was first taken.

#include <array>
#include <optional>
#include <string>

#include "data/ColonyTypes.h"

struct ColonyStatus {
  struct AntCounts {
    int slots = 0;
    int hatched = 0;    // slots whose ant has a level (hatching ones included)
    int idle = 0;       // hatched, no target and no work
    int walking = 0;    // on the way to a target work space
    int working = 0;    // admitted to a work space
    int collapsed = 0;  // out of hit points, waiting for food
  };

  std::array<AntCounts, kWorkerTypeCount> ants{};  // by WorkerType value; Player stays empty
  int foodShown = 0;     // food items on the store's stock points
  int foodOverflow = 0;  // counted beyond them
  int queenLevel = 0;    // as shown: level-ups + 1
  int queenExp = 0;
  int queenNextExp = 0;  // her next threshold
  int eggsWaiting = 0;   // in her box
  int eggsLaid = 0;
  int eggsHatched = 0;

  // One line: "work 3/8 (idle 1, walking 1, working 1, down 0) | ... | food 10+95 | queen 2 exp
  // 9/13 eggs 0 | laid 1 hatched 1".
  std::string Line() const;
};

// Takes the status of the active colony; none when the scene has no colony registry. The first
// call in an engine remembers the queen's level-ups and the hatched ants as the base of the
// laid and hatched counts.
std::optional<ColonyStatus> TakeColonyStatus();
