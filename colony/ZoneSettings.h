#pragma once
// Start-up checks of the work space a work is attached to. Some works rely on how their zone
// behaves at completion; a zone set up otherwise plays on, only wrongly, so the work names
// itself, the zone and the flags in a warning at its start.

#include <string_view>

#include "colony/WorkSpace.h"
#include "engine/core/Component.h"

// The work wants its zone to close and drop it at each completion (auto-remove: neither
// isSpreadWork nor isDontAutoRemove), so that it decides afresh each time whether to go on.
// Otherwise warns, ending with `consequence`, and returns false.
bool CheckZoneDropsWork(const engine::Component& work, const WorkSpace& zone, std::string_view consequence);

// The work never attaches itself again, so its zone must keep it at completion (isSpreadWork
// or isDontAutoRemove). Otherwise warns, ending with `consequence`, and returns false.
bool CheckZoneKeepsWork(const engine::Component& work, const WorkSpace& zone, std::string_view consequence);
