/*
 * Describes bid responses and bid errors as JSON objects whose "type" entry tells the two apart.
 */
#include "engine/services/HeaderBidding.h"

namespace engine::services {

ServiceJson BidResponse::Describe() const {
  return {{"type", "BidResponse"}, {"slotId", slotId}, {"pricePoint", pricePoint}, {"keyValues", keyValues}};
}

ServiceJson BidError::Describe() const { return {{"type", "BidError"}, {"code", code}, {"message", message}}; }

}  // namespace engine::services
