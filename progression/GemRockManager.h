#pragma once
// The gem rocks of the scene and the table of which ant slot has booked which rock. Booking keeps
// one rock per slot and one slot per rock; a rock that runs empty and a slot whose ant collapses
// lose their bookings. (The worker AI books nothing yet, so the table's entries stay empty in play.)

#include <vector>

#include "colony/AIAntPack.h"
#include "colony/AntsManager.h"
#include "colony/GemRock.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "progression/GemRockPack.h"

class GemRockManager : public engine::Component {
  ENGINE_COMPONENT(GemRockManager)
 public:
  struct GemRockPair {
    engine::Handle<GemRock> rock;
    engine::Handle<AIAntPack> slot;  // empty: not booked
  };

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<AntsManager> antsManager;        // the scene's registry (its Main when empty)
  std::vector<engine::Handle<GemRock>> gemRocks;  // every rock of the scene

  // ---- run time --------------------------------------------------------------------------------
  std::vector<GemRockPair> GemRockPairs;  // one entry per rock, in the order first seen

  void Fields(engine::FieldVisitor& f) override;

  // The scene's instance: the first, inactive ones included, cached.
  static GemRockManager* Main();

  // Once, from the scene set-up with the gem rooms of the scene: sets up every room, lists the
  // rocks (an empty rock loses its booking) and clears a worker slot's bookings when its ant
  // collapses.
  void Init(const std::vector<engine::Handle<GemRockPack>>& gemRockPacks);

  // `aiAnt` books `gem`. A rock booked by another slot changes hands and that slot chooses other
  // work; a rock `aiAnt` booked before is let go.
  void Booking(AIAntPack& aiAnt, GemRock& gem);
  // The rock `aiAnt` booked, if any, is let go.
  void ResetBooking(AIAntPack* aiAnt);
  // `gemRock`'s booking ends, on both sides.
  void ResetBooking(GemRock& gemRock);
  // `gemRock`'s booking ends and the slot that held it drops the rock's zone from its ant's work
  // list.
  void RemoveAntToGemRock(GemRock& gemRock);

  // The slot that booked `gemRock`; null when none did.
  AIAntPack* BookedBy(const GemRock& gemRock) const;

  // Design-time tool: the scene's registry and every rock below the manager.
  void AutoInit();

 private:
  GemRockPair& PairOf(GemRock& gemRock);
  GemRockPair* FindPair(const GemRock& gemRock);
  const GemRockPair* FindPair(const GemRock& gemRock) const;
  void ClearBookingsOf(AIAntPack& slot);
};
