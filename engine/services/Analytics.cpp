/*
 * Gives the analytics enums their texts, one ToString overload per enum, each falling back to "?"
 * for a value that matches no enumerator.
 */
#include "engine/services/Analytics.h"

namespace engine::services {

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
    // A real enumerator with its own text, so it stays distinct from the "?" of an out-of-range
    // value.
    case ProgressionStatus::Undefined: return "Undefined";
  }
  return "?";
}

const char* ToString(AdAction action) {
  switch (action) {
    case AdAction::Request: return "Request";
    case AdAction::Loaded: return "Loaded";
    case AdAction::Show: return "Show";
    case AdAction::FailedShow: return "FailedShow";
    case AdAction::Clicked: return "Clicked";
    case AdAction::RewardReceived: return "RewardReceived";
  }
  return "?";
}

// A separate enum from AdFormat with different text: rewarded ads are "RewardedVideo" here but
// "Rewarded" there, so the two texts can't be compared directly.
const char* ToString(AdType type) {
  switch (type) {
    case AdType::Interstitial: return "Interstitial";
    case AdType::RewardedVideo: return "RewardedVideo";
    case AdType::Banner: return "Banner";
  }
  return "?";
}

const char* ToString(TrackingStatus status) {
  switch (status) {
    case TrackingStatus::NotDetermined: return "NotDetermined";
    case TrackingStatus::Restricted: return "Restricted";
    case TrackingStatus::Denied: return "Denied";
    case TrackingStatus::Authorized: return "Authorized";
  }
  return "?";
}

}  // namespace engine::services
