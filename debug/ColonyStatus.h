#pragma once
// What a designer follows while the colony runs by itself: the ants of each type by state, the
// food store, the queen and what keeps her from rising, the eggs laid and hatched since the
// status was first taken, and what else holds progress: the unlock areas ready to dig, the
// enemies, the wave and the upgrade menu (the game stands still while it is open), and the gems
// the debug play of rewarded ads has granted.

#include <nlohmann/json_fwd.hpp>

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

  // Why the queen eats or not, the first that applies: the tutorial's lock, no free ant slot for
  // her next egg, every threshold of her line reached, enough experience for her next level
  // (she waits for her egg to go), else she eats.
  enum class QueenState { None, Locked, NoFreeSlot, Max, Full, Eating };

  // The registered unlock areas. Ready ones (not coming soon) are what the worker ants can dig.
  struct UnlockCounts {
    int ready = 0;
    int sandLeft = 0;  // in the ready ones
    int completed = 0;
    int total = 0;
  };

  // The registered enemies by mode.
  struct EnemyCounts {
    int alive = 0;        // fighting
    int dead = 0;         // a body the ants butcher
    int carcass = 0;      // a body the ants take food from
    int hidden = 0;       // waiting to be spawned again
    int carcassFood = 0;  // food shown in the carcasses: the next wave waits while there is much
  };

  // The upgrade menu: open or not, and whether the game stands still meanwhile.
  struct MenuState {
    bool open = false;
    bool paused = false;  // the time scale is 0
  };

  struct WaveState {
    int level = 0;         // the number of the wave most recently started; 0 before the first
    bool running = false;  // starting, or one of its enemies alive or being butchered
  };

  std::array<AntCounts, kWorkerTypeCount> ants{};  // by WorkerType value; Player stays empty
  int foodShown = 0;     // food items on the store's stock points
  int foodOverflow = 0;  // counted beyond them
  int queenLevel = 0;    // as shown: level-ups + 1
  int queenExp = 0;
  int queenNextExp = 0;  // her next threshold
  int eggsWaiting = 0;   // in her box
  QueenState queenState = QueenState::None;
  std::optional<UnlockCounts> unlocks;  // none without an unlock manager
  std::optional<EnemyCounts> enemies;   // none without an enemy registry
  std::optional<WaveState> wave;        // none without a wave manager
  std::optional<MenuState> menu;        // none without an upgrade menu
  std::optional<int> gemsGranted;       // through rewarded ads; none without their debug play
  std::optional<int> tutorialPhase;     // the saved phase; none without a tutorial
  int eggsLaid = 0;
  int eggsHatched = 0;

  // One line: "work 3/8 (idle 1, walking 1, working 1, down 0) | ... | food 10+95 | queen 2 exp
  // 9/13 eggs 0 full | unlock ready 1 sand 12 done 2/9 | enemies alive 1 dead 0 carcass 0 food 0
  // hidden 1 | wave 2 running | menu open, game paused | gems granted 4 | laid 1 hatched 1"; the
  // parts of a missing manager or debug play, and the menu's while it is closed, left out.
  std::string Line() const;
  // The same fields as one JSON object; a missing manager's part is null.
  nlohmann::ordered_json Json() const;
};

const char* QueenStateName(ColonyStatus::QueenState state);
// The name of an ant type in the status: "player", "work", "battle", "feeders".
const char* WorkerTypeLabel(WorkerType type);
// The name of a gem kind in the debug notes: "bronze", "iron", "diamond", "emerald", "amethyst".
const char* GemTypeLabel(GemType type);

// Takes the status of the active colony; none when the scene has no colony registry. The first
// call in an engine remembers the queen's level-ups and the hatched ants as the base of the
// laid and hatched counts.
std::optional<ColonyStatus> TakeColonyStatus();
