#pragma once
// The colony registry: every ant slot of the scene's rooms by the type of its ant, the
// re-plan requests per ant type that colony events raise and that are served in one batch per
// frame, the collapsed ants with the feeder booked for each, ant counts, the food store and
// the upgrade buffs. Ant bodies' loose parts (avatars, gauges, feeding spots) are parented under
// its object.

#include <map>
#include <utility>
#include <vector>

#include "data/ColonyTypes.h"
#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"

class AIAntPack;
class AntRoom;
class ItemBox;
class WorkSpace;
class Worker;

class AntsManager : public engine::Component {
  ENGINE_COMPONENT(AntsManager)
 public:
  using WorkerType = ::WorkerType;

  // A collapsed ant waiting for food and the feeder booked to bring it (empty until one is).
  struct HungryAnt {
    engine::Handle<Worker> ant;
    engine::Handle<Worker> feeder;
  };

  static constexpr float FirstRequestDelay = 3.0f;  // real seconds after start: every known type re-plans

  // ---- designer fields -------------------------------------------------------------------------
  std::vector<engine::Handle<AntRoom>> antRooms;

  // ---- run time --------------------------------------------------------------------------------
  std::vector<HungryAnt> hungryAnts;  // in the order they collapsed
  // The re-plan flag of each type, in the order of each type's first request.
  std::vector<std::pair<WorkerType, bool>> AiUpdateRequestFlags;
  std::map<WorkerType, std::vector<engine::Handle<AIAntPack>>> aiPackTypes;  // in registration order

  engine::Event<> OnAnyAntHungryChange;  // a collapsed ant was added or removed
  engine::Event<> OnAnyChangeFoodBox;    // the item box of any room changed
  engine::Event<> OnAnyAIAntToBattle;    // a slot ant was admitted to a fighting zone
  engine::Event<> OnAnyAntAIUpdate;      // after the slots of one type re-planned

  // The first instance in the scene, inactive ones included.
  static AntsManager* Main();

  void Fields(engine::FieldVisitor& f) override;
  // Wires the rooms it lists and registers their slots, applies the upgrade buffs and answers
  // the queen's and the player's questions.
  void Awake() override;
  // Listens to the queen: whatever order the scene creates her and the registry in, both exist
  // by now.
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  // ---- re-planning ------------------------------------------------------------------------------
  void AIUpdateRequest(WorkerType type);
  // Raises the flag of every type requested before; others stay without one.
  void AIUpdateRequestAll();
  void UpdateAI(WorkerType type);
  bool IsAIUpdateRequested(WorkerType type) const;

  // ---- slots -----------------------------------------------------------------------------------
  void AddWorker(AIAntPack& slot);
  // All slots of all rooms, rooms in list order and slots in room order; built once.
  const std::vector<engine::Handle<AIAntPack>>& AllAntPacks();
  int GetAllActiveAntCount() const;
  int GetAllDisableAntCount() const;
  // Whether GetAllDisableAntCount() would be above 0, found without counting every slot.
  bool AnyDisableAnt() const;
  int GetAllAntCount() const;
  int GetAntCountFromType(WorkerType type) const;
  std::vector<AIAntPack*> GetAllAntsFromType(WorkerType type);

  // ---- collapsed ants --------------------------------------------------------------------------
  void AddHungry(Worker& ant);
  void RemoveHungryAnt(Worker& ant);
  // The feeding spot `feeder` should serve, booked for it: its earlier booking, else the
  // nearest collapsed ant no feeder has booked; null when there is none.
  WorkSpace* GetHungryAnt(Worker& feeder);

  // ---- the food store --------------------------------------------------------------------------
  // The food box of the first feeder room: the colony's food store.
  ItemBox* GetFoodBox() const;
  ItemBox* FoodBox() const { return GetFoodBox(); }
  // The food store's take point (isGet) or put point; null without a feeder room.
  WorkSpace* GetFoodBoxPoint(bool isGet) const;
  // Appends `count` food digits to the food store's saved item string; they show at its next load.
  void AddOverFlowData(int count);
  // Moves the food overflow saved under the older food-store path to the current one.
  void MergeOldData();

  // ---- statistics ------------------------------------------------------------------------------
  void UpdateBuffStates();
  // The current upgrade counts of `type` as the ant's buffs.
  static void ApplyBuffStates(Worker& ant, WorkerType type);
  // Every slot's ant hits with kDebugAttack, takes far more hits and carries a hundred items.
  void DebugFullPower();
  static constexpr int kDebugAttack = 99999;

 private:
  void ConnectQueenAndPlayer();
  bool installedQueenHooks_ = false;
  bool installedPlayerHook_ = false;
  AntRoom* FirstFeederRoom() const;
  template <class Fn>
  void ForEachRegistered(Fn&& fn) const;

  std::vector<engine::Handle<AIAntPack>> _allAntPacks;
  bool allAntPacksBuilt_ = false;
  // Slots whose ant has not hatched, counted again only after a registered slot's level changed
  // or a frame passed (destroyed slots leave at a frame's end); and whether there is one, which
  // the queen asks on every feeder re-plan, kept the same way (-1: to be found).
  mutable int disabledSlotCount_ = -1;
  mutable int disabledSlotCountFrame_ = -1;
  mutable int anyDisabledSlot_ = -1;
  mutable int anyDisabledSlotFrame_ = -1;
};
