#pragma once
// A rock of one kind of gem in a gem room. It holds a saved number of gems; every completed work
// in its zone moves one gem into the player's saved counter of that kind (a worker ant pays 10
// hit points for it, the player ant nothing). An emptied rock closes its zone and fills up again
// RespawnTime seconds of game time later.
//
// The rock attaches itself to its zone once and never again, so the zone must keep its work at
// completion (spread, or isDontAutoRemove).

#include <vector>

#include "colony/IWork.h"
#include "colony/WorkSpace.h"
#include "data/ColonyTypes.h"
#include "data/LevelValue.h"
#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "engine/flow/Tween.h"
#include "engine/animation/Animator.h"

class DataManager;
class Worker;

class GemRock : public engine::Component, public IWork {
  ENGINE_COMPONENT(GemRock)
 public:
  using GemType = ::GemType;

  static constexpr float RespawnTime = 120.0f;  // scaled seconds from running empty to full again

  // ---- designer fields -------------------------------------------------------------------------
  std::vector<engine::Handle<engine::Animator>> skins;  // one per gem type, in GemType order
  engine::Handle<LevelValue> gemCount;  // gems left; its default is the full stock (not up-only)
  engine::Handle<WorkSpace> myWorkSpace;  // the mining zone
  float effectDelay = 0.5f;               // real seconds from a mined gem to its effect
  GemType gemType = GemType::Bronze;

  // ---- run time --------------------------------------------------------------------------------
  engine::Tween DoEffectDelay;  // the pending gem effect
  engine::Tween DoRespawn;      // the pending refill
  engine::Event<GemRock&> OnUpdateWork;  // the rock became minable: at start with gems, after every refill
  engine::Event<GemRock&> OnEmptyGem;    // the rock ran empty (or was mined while empty)

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;

  // Mines one gem for `beginWorker`.
  void ICompleteAction(Worker& beginWorker) override;
  // An empty rock closes and starts its refill.
  void CheckNextWork();
  // Closes the zone (dropping its ants) and schedules the refill, replacing a pending one.
  void RepairStart();
  // The shown skin's "GemCount" parameter.
  void SetAnimation(int value);
  void SetType(GemType gem) { gemType = gem; }

  // ---- read only -------------------------------------------------------------------------------
  LevelValue* GemCount() const { return gemCount.Get(); }
  WorkSpace* MyWorkSpace() const { return myWorkSpace.Get(); }
  // Shown in the scene with gems left.
  bool IsActive() const;
  // The skin of the rock's gem type; null when the list has none for it.
  engine::Animator* SkinAnimator() const;
  // The effect of a mined gem: the gem type + 1; 1 for a type outside the five.
  int EffectNumber() const;
  // The saved counter of `type` in `data`; null for a type outside the five.
  static LevelValue* CounterOf(const DataManager& data, GemType type);

  // ---- design-time key tools (no effect on play) -----------------------------------------------
  // The gem count takes the rock's scene path as its key.
  void AutoInit();
  void ReplacePath(const std::string& from, const std::string& to);

  static int GemCountId();  // "GemCount"

 private:
  int Gems() const;
  void Refill();
  void PlayGemEffect();
};
