#pragma once
// Tells the worker ants which gem room to dig open next. A gem room is a side room behind an
// unlock area of its own; the rooms themselves (their rocks, their parent areas, showing the
// room once dug out) are set up elsewhere. Here the level data lists the rooms' areas.

#include <vector>

#include "colony/WorkSpace.h"
#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Handle.h"
#include "progression/UnlockArea.h"

class GemUnlockManager : public engine::Component {
  ENGINE_COMPONENT(GemUnlockManager)
 public:
  // The unlock area of each gem room of the scene, in the rooms' order.
  std::vector<engine::Handle<UnlockArea>> gemRoomAreas;

  void Fields(engine::FieldVisitor& f) override;

  // The scene's instance: the first, inactive ones included, cached.
  static GemUnlockManager* Main();

  // The dig point of the gem-room area to dig: of the areas not kept from the AI, shown, Ready,
  // not coming soon and with sand left, the one with the most sand (the earlier one on a tie);
  // null if none.
  WorkSpace* GetActiveUnlockArea() const;

  // The gem rooms' areas that still exist, in list order.
  std::vector<UnlockArea*> GemRoomAreas() const;
};
