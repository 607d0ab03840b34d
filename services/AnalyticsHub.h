#pragma once
// The one door of gameplay code to analytics. Every call goes to both services in a fixed form,
// first to GameAnalyticsVS and then to ByteBrewProvider; senders never talk to either service.
//
//   AnalyticsHub::ProgressionEvent(AnalyticsHub::ProgressType::Complete, AnalyticsHub::SendType::QueenLevel,
//                                  AnalyticsHub::WorldLevel(queenLevel, worldIndex));
//
// A value's name ("QueenLevel", "Complete", "RewardGemGet") is the text the events carry;
// numbers are written as EventText writes them.

#include <string>
#include <string_view>

#include "engine/content/Fields.h"
#include "services/AdInformation.h"

class AnalyticsHub {
 public:
  enum class ProgressType : int { Complete = 0, Start = 1, Fail = 2 };
  enum class SendType : int {
    BattleAntCount = 0,
    WorkAntCount = 1,
    FeederAntCount = 2,
    UnlockStep = 3,
    QueenLevel = 4,
    WaveLevel = 5,
    AllAntCount = 6,
  };
  // What a rewarded ad grants; its name is also the ad placement.
  enum class AdRewardType : int { RewardGemGet = 0, RewardTimeScale = 1 };

  struct Key {
    static constexpr std::string_view level_started = "level_started";
    static constexpr std::string_view level_complete = "level_complete";
    static constexpr std::string_view level_fail = "level_failed";
    struct Param {
      static constexpr std::string_view level = "level";
    };
  };

  // Level codes of later worlds are set apart by the world index (0 to 4) times this.
  static constexpr int kWorldLevelOffset = 1000;
  // The code of `level` in world `worldIndex`: level 5 of the second world (index 1) is 1005.
  static constexpr int WorldLevel(int level, int worldIndex) { return level + worldIndex * kWorldLevelOffset; }

  static void ProgressionEvent(ProgressType progress, SendType sendType, int level);
  static void RewardEvent(AdRewardType adRewardType, int level);
  static void AdInterDisplay(const AdInformation& info);
  static void AdRewardDisplay(const AdInformation& info);
  static void DesignEvent(const std::string& message, const std::string& byteBrewEventTag);
};

ENGINE_ENUM(AnalyticsHub::ProgressType, "Complete", "Start", "Fail");
ENGINE_ENUM(AnalyticsHub::SendType, "BattleAntCount", "WorkAntCount", "FeederAntCount", "UnlockStep", "QueenLevel",
            "WaveLevel", "AllAntCount");
ENGINE_ENUM(AnalyticsHub::AdRewardType, "RewardGemGet", "RewardTimeScale");
