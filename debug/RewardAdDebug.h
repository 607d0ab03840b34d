#pragma once
// The run command's play of the rewarded ads, since no finger taps them in a headless run: a
// reward item that shows is tapped (once per showing), then the ad button of the dialog it
// opened (once per opening). The ad plays in the service stand-in and its grant comes back
// through the ad manager; the gems each grant adds are counted for the colony status.
//
// Taps go through the UI, pressed and released at the button's centre, when the button is what
// a finger there would hit; a covered button is pressed directly and the note names what covers
// it, so a run still plays on while the designer sees the layout fault.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/ColonyTypes.h"
#include "engine/core/Handle.h"
#include "engine/flow/Event.h"

class RewardDialog;
class RewardItem;

class RewardAdDebug {
 public:
  RewardAdDebug();
  RewardAdDebug(const RewardAdDebug&) = delete;  // the grant callback holds this object
  RewardAdDebug& operator=(const RewardAdDebug&) = delete;

  // Between frames: taps what a shown reward needs next. Returns what it did and the grants
  // heard since the last call, in words ("reward ad: ..."), oldest first.
  std::vector<std::string> AfterFrame();

 private:
  std::optional<std::string> TapShownItem();
  std::optional<std::string> TapDialogButton();
  std::string GrantNote();

  engine::ScopedConnection grants_;
  bool granted_ = false;  // heard since the last frame
  engine::Handle<RewardItem> tappedItem_;        // shown since its tap
  engine::Handle<RewardDialog> tappedDialog_;    // open since its ad button's tap
  std::array<int, kGemTypeCount> gemsAtTap_{};   // the saved gem counts at the ad button's tap
};

// The gems granted through rewarded ads since the debug play of them began in this engine;
// none without it.
std::optional<int> RewardAdGemsGranted();
