/*
 * Turns the tracking status given to Answer into the matching one of four operations, which all
 * end in the same stored callback.
 */
#include "services/GameAnalyticsATTListener.h"

using engine::services::TrackingStatus;

void GameAnalyticsATTListener::Answer(TrackingStatus status) {
  switch (status) {
    case TrackingStatus::NotDetermined: GameAnalyticsATTListenerNotDetermined(); return;
    case TrackingStatus::Restricted: GameAnalyticsATTListenerRestricted(); return;
    case TrackingStatus::Denied: GameAnalyticsATTListenerDenied(); return;
    case TrackingStatus::Authorized: GameAnalyticsATTListenerAuthorized(); return;
  }
}
