/*
 * Compares a zone's auto-remove state with what a work needs at completion: a match returns true
 * silently, a mismatch logs one warning built from both objects' paths and returns false, leaving
 * the zone's settings as they are.
 */
#include "colony/ZoneSettings.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// The flags that make a zone keep its work, as designers name them.
std::string_view KeepingFlags(const WorkSpace& zone) {
  if (zone.isSpreadWork && zone.isDontAutoRemove) return "isSpreadWork and isDontAutoRemove are set";
  // Reached only for a zone that is not auto-remove, so at least one flag is set; without
  // isSpreadWork it must be isDontAutoRemove.
  return zone.isSpreadWork ? "isSpreadWork is set" : "isDontAutoRemove is set";
}

void Warn(const engine::Component& work, const WorkSpace& zone, std::string_view problem,
          std::string_view consequence) {
  engine::Log::WarningF("{} '{}': its work space '{}' {}; {}", work.GetComponentType().name, work.gameObject()->Path(),
                        zone.gameObject()->Path(), problem, consequence);
}

}  // namespace

bool CheckZoneDropsWork(const engine::Component& work, const WorkSpace& zone, std::string_view consequence) {
  if (zone.IsAutoRemove()) return true;
  Warn(work, zone, fmt::format("keeps the work at completion ({})", KeepingFlags(zone)), consequence);
  return false;
}

bool CheckZoneKeepsWork(const engine::Component& work, const WorkSpace& zone, std::string_view consequence) {
  if (!zone.IsAutoRemove()) return true;
  Warn(work, zone, "drops the work at completion (neither isSpreadWork nor isDontAutoRemove is set)", consequence);
  return false;
}
