#pragma once
// The hidden auto-play object of the debug tools: once switched on it plays parts of the game by
// itself every frame. It walks the player ant between the queen's eggs and empty ant slots
// (putting down first what fills its box, since a full box takes no egg), completes every ready
// unlock area, hatches ants into empty slots, and keeps the player ant's box stocked with food.
// One per scene, made on first use; its switches start off in every new scene.

#include <vector>

#include "colony/AIAntPack.h"
#include "progression/UnlockArea.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class DebugInstance : public engine::Component {
  ENGINE_COMPONENT(DebugInstance)
 public:
  // ---- run time --------------------------------------------------------------------------------
  std::vector<engine::Handle<UnlockArea>> unlockAreas;  // every unlock area, by unlockStep, taken once
  std::vector<engine::Handle<AIAntPack>> ais;            // every ant slot of the scene, taken once
  bool _isInitialized = false;
  bool _debugFlagRoom = false;
  bool _debugFlagAnt = false;
  bool _debugAutoStockFood = false;
  bool _isAutoPlay = false;

  // The scene's auto-play object; made (and initialised) when there is none.
  static DebugInstance* Main();

  // Takes the lists once.
  void Init();
  void Update() override;

  bool DebugFlagRoom() const { return _debugFlagRoom; }
  bool DebugFlagAnt() const { return _debugFlagAnt; }
  bool DebugAutoStockFood() const { return _debugAutoStockFood; }
  bool IsAutoPlay() const { return _isAutoPlay; }
  void SetDebugAutoRoom(bool flag);
  void SetDebugAutoAnt(bool flag);
  void SetDebugAutoStockFood(bool flag) { _debugAutoStockFood = flag; }
  void SetIsAutoPlay(bool flag) { _isAutoPlay = flag; }

 private:
  void AutoPlay();
  void AutoUnlock();
  void AutoHatch();
  void AutoStockFood();

  // Per registry slot, the object of the egg place sweeper last met there, so the walk for the
  // first shown place reads each slot and that object, not the sweeper.
  struct EggPlaceObject {
    engine::ObjectId sweeper;
    const engine::GameObject* object = nullptr;
  };
  std::vector<EggPlaceObject> eggPlaceObjects_;
};
