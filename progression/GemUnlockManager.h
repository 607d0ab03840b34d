#pragma once
// Tells the worker ants which gem room to dig open next: of the scene's gem rooms, the one whose
// unlock area can be dug now and holds the most sand.

#include <vector>

#include "colony/WorkSpace.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "progression/GemRockPack.h"
#include "progression/UnlockArea.h"

class GemUnlockManager : public engine::Component {
  ENGINE_COMPONENT(GemUnlockManager)
 public:
  // The gem rooms of the scene, in the order ties are settled.
  std::vector<engine::Handle<GemRockPack>> gemRockPacks;

  void Fields(engine::FieldVisitor& f) override;

  // The scene's instance: the first, inactive ones included, cached.
  static GemUnlockManager* Main();

  // The dig point of the gem-room area to dig: of the areas not kept from the AI, shown, Ready,
  // not coming soon and with sand left, the one with the most sand (the earlier one on a tie);
  // null if none.
  WorkSpace* GetActiveUnlockArea() const;

  // The areas of the gem rooms that still exist, in list order.
  std::vector<UnlockArea*> GemRoomAreas() const;
};
