#pragma once
// One gem room: a side room with its gem rocks behind an unlock area of its own. The area can be
// dug once its parent area is completed (at once without a parent); the room is shown once the
// area is dug out.

#include <string>
#include <vector>

#include "colony/GemRock.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "progression/UnlockArea.h"

class GemRockPack : public engine::Component {
  ENGINE_COMPONENT(GemRockPack)
 public:
  engine::Handle<UnlockArea> area;               // opens the room
  engine::Handle<engine::GameObject> gemRoom;    // the room with its rocks
  std::vector<engine::Handle<GemRock>> gemRocks;  // the room's rocks (for the key tools)
  engine::Handle<UnlockArea> parentUnlock;       // must be completed before `area` can be dug; optional
  bool isForceHidden = false;                    // the room stays hidden and nothing is set up

  void Fields(engine::FieldVisitor& f) override;

  // Once per scene start, before the unlock areas are initialised: shows the room of a completed
  // area, readies the area now or when its parent completes, and shows the room when the area
  // is dug out.
  void Init();
  // The area's saved mode := Ready (an up-only value: a completed area stays completed).
  void ToActiveUnlockArea();
  void SetForceHidden() { isForceHidden = true; }
  UnlockArea* MyUnlockArea() const { return area.Get(); }

  // ---- design-time key tools (no effect on play) -----------------------------------------------
  // Collects the rocks below the room (below the pack without one), then gives the area and the rocks their path keys.
  void AutoInit();
  void ReplacePath(const std::string& from, const std::string& to);

 private:
  void ShowRoom(bool shown);
};
