/*
 * Maps a saved phase number to its scene switches, to whether it is played, and to a printable
 * name. No state is kept. The enum's underlying type is fixed to int, so a number without a phase
 * can still be cast and falls to the default branches. The two switches and the name table list
 * the phases separately, so a new phase has to be considered in each.
 */
#include "tutorial/TutorialPhase.h"

#include <array>

namespace {
using P = TutorialPhase;

// Indexed by the enum's integer value, not by order of play: Phase0_A_SecondRoom is 19 and so
// follows PhaseLast at 18. A missing entry would shift the later names and leave a null pointer at
// the end.
constexpr std::array<const char*, 22> kNames = {
    "Phase0TutorialEntry",       "Phase1FoodRoom",
    "Phase2GemRoom",             "Phase3GetGem",
    "Phase4Wait10Seconds",       "Phase5ToEmptyItems",
    "Phase6Butcher",             "Phase7ToFoodBox",
    "Phase8Queen",               "Phase9Egg",
    "Phase10NewAnt",             "Phase11Upgrade",
    "Phase12UpgradeStatePlayer", "Phase12UpgradeStateCombat",
    "Phase12UpgradeStateMining", "Phase12UpgradeStateFeeding",
    "Phase13StartWave",          "Phase14WaitForWaveClear",
    "PhaseLast",                 "Phase0_A_SecondRoom",
    "Phase10_A_WaitForUnlock_Upgrade", "Phase10_A_WaitForUnlock_Review",
};
}  // namespace

PhaseTail TailOf(TutorialPhase phase) {
  //                                emitters timer  wave   locked upgrade gem
  switch (phase) {
    case P::Phase0TutorialEntry:
    case P::Phase0_A_SecondRoom:
    case P::Phase1FoodRoom:
    case P::Phase4Wait10Seconds:
    case P::Phase6Butcher: return {false, false, false, true, true, true};
    case P::Phase7ToFoodBox:
    case P::Phase8Queen:
    case P::Phase9Egg:
    case P::Phase10NewAnt: return {false, false, true, true, true, true};
    case P::Phase10_A_WaitForUnlock_Review: return {false, false, true, false, true, true};
    case P::Phase10_A_WaitForUnlock_Upgrade: return {false, true, true, false, true, true};
    case P::Phase2GemRoom:
    case P::Phase3GetGem: return {false, true, true, false, true, false};
    case P::Phase11Upgrade:
    case P::Phase12UpgradeStatePlayer: return {false, true, true, false, false, false};
    // Phases 5 and 13 to 18, and numbers without a phase such as 100, get the member defaults:
    // emitters, timer and wave on, nothing locked.
    default: return {};
  }
}

bool IsPlayedPhase(int value) {
  switch (static_cast<P>(value)) {
    case P::Phase0TutorialEntry:
    case P::Phase0_A_SecondRoom:
    case P::Phase1FoodRoom:
    case P::Phase4Wait10Seconds:
    case P::Phase6Butcher:
    case P::Phase7ToFoodBox:
    case P::Phase8Queen:
    case P::Phase9Egg:
    case P::Phase10NewAnt:
    case P::Phase10_A_WaitForUnlock_Review:
    case P::Phase10_A_WaitForUnlock_Upgrade:
    case P::Phase2GemRoom:
    case P::Phase3GetGem:
    case P::Phase11Upgrade:
    case P::Phase12UpgradeStatePlayer:
    case P::PhaseLast: return true;
    default: return false;
  }
}

std::string PhaseName(int value) {
  if (value >= 0 && value < static_cast<int>(kNames.size())) return kNames[static_cast<std::size_t>(value)];
  return std::to_string(value);
}
