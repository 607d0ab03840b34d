#pragma once
// What the queen asks of the colony registry and of analytics: how many ant slots there are and
// whether any waits for an ant, where surplus food goes, and who hears of a level-up. The colony
// registry fills these in for its scene; tests set them directly.
//
// A hook left empty means no registry is there to ask: a slot is free, the slot count is
// unknown (the start-up clamp is skipped), and nobody hears of level-ups.

#include <functional>

#include "engine/core/Engine.h"

struct QueenServices {
  // Whether some ant slot's ant is not active yet: where a new egg can hatch.
  std::function<bool()> anyFreeAntSlot;
  // Every ant slot of the colony, active or not.
  std::function<int()> antSlotCount;
  // Puts `count` food items into the colony's food store (its saved item string).
  std::function<void(int count)> addOverflowFood;
  // A level-up, as the level code of her new level in this world (level + world index x 1000).
  std::function<void(int levelCode)> reportLevelUp;

  static QueenServices& Current() { return engine::Engine::Current().Statics<QueenServices>(); }
};
