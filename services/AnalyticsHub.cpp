/*
 * Turns each gameplay or ad event into two reports: a typed call for GameAnalyticsVS and a named
 * custom event with text parameters for ByteBrewProvider. Progression, reward and design events
 * use the static methods of GameAnalyticsVS, while the two ad displays share SendAdDisplay, which
 * calls its service directly. No state is kept here between calls.
 */
#include "services/AnalyticsHub.h"

#include "services/ByteBrewProvider.h"
#include "services/EventText.h"
#include "services/GameAnalyticsVS.h"

using engine::services::AdAction;
using engine::services::AdType;
using engine::services::EventParameters;
using engine::services::ProgressionStatus;

namespace {

ProgressionStatus GameAnalyticsStatusOf(AnalyticsHub::ProgressType progress) {
  switch (progress) {
    case AnalyticsHub::ProgressType::Complete: return ProgressionStatus::Complete;
    case AnalyticsHub::ProgressType::Start: return ProgressionStatus::Start;
    case AnalyticsHub::ProgressType::Fail: return ProgressionStatus::Fail;
  }
  // Reached only by a number outside the enumeration, for example from a cast.
  return ProgressionStatus::Undefined;
}

std::string OrUnknown(const std::string& text) { return text.empty() ? "unknown" : text; }

// Both services get the same network and placement texts, with "unknown" for an empty one. The
// revenue travels only in the ByteBrewProvider event, written as text.
void SendAdDisplay(const AdInformation& info, AdType gameAnalyticsType, const char* eventName, const char* adType) {
  const std::string network = OrUnknown(info.networkName);
  const std::string placement = OrUnknown(info.placement);
  GameAnalyticsVS::Service().TrackAdEvent(AdAction::Show, gameAnalyticsType, network, placement);
  ByteBrewProvider::Service().TrackCustomEvent(eventName, {{"AdType", adType},
                                                           {"NetworkName", network},
                                                           {"Placement", placement},
                                                           {"Revenue", EventText::Number(info.revenue)}});
}

}  // namespace

void AnalyticsHub::ProgressionEvent(ProgressType progress, SendType sendType, int level) {
  GameAnalyticsVS::ProgressionEvent(GameAnalyticsStatusOf(progress), sendType, level);
  EventParameters parameters = EventParameters::object();
  parameters["Progress"] = EventText::Name(progress);
  // The kind of level is itself the parameter name: Complete, QueenLevel and 1005 give "Progress":
  // "Complete" and "QueenLevel": "1005".
  parameters[EventText::Name(sendType)] = EventText::Number(level);
  ByteBrewProvider::Service().TrackCustomEvent("ProgressionEvent", parameters);
}

void AnalyticsHub::RewardEvent(AdRewardType adRewardType, int level) {
  GameAnalyticsVS::RewardEvent(adRewardType, level);
  ByteBrewProvider::Service().TrackCustomEvent(
      "RewardEvent", {{"RewardType", EventText::Name(adRewardType)}, {"value", EventText::Number(level)}});
}

void AnalyticsHub::AdInterDisplay(const AdInformation& info) {
  SendAdDisplay(info, AdType::Interstitial, "AdInterDisplay", "Interstitial");
}

void AnalyticsHub::AdRewardDisplay(const AdInformation& info) {
  SendAdDisplay(info, AdType::RewardedVideo, "AdRewardDisplay", "Reward");
}

void AnalyticsHub::DesignEvent(const std::string& message, const std::string& byteBrewEventTag) {
  GameAnalyticsVS::DesignEvent(message);
  // The caller's tag is the event name here and the message its only parameter; GameAnalyticsVS
  // gets the message without the tag.
  ByteBrewProvider::Service().TrackCustomEvent(byteBrewEventTag, {{"value", message}});
}
