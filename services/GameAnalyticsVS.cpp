/*
 * Starts the analytics channel and feeds it events. InitAsync makes the host object, then reaches
 * InternalInitialize directly or, on iOS, through the listener once the tracking answer arrives.
 * InternalInitialize sets the initialized flag and then empties the queue that LogEvent filled
 * until that moment. The other event methods go straight to the service without looking at the
 * flag.
 */
#include "services/GameAnalyticsVS.h"

#include <fmt/format.h>

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/device/Device.h"
#include "services/AnalyticsChannels.h"
#include "services/BoundedWait.h"
#include "services/EventText.h"
#include "services/GameAnalyticsATTListener.h"

using engine::services::AdInfo;
using engine::services::Analytics;
using engine::services::ProgressionStatus;
using engine::services::ServiceJson;
using engine::services::TrackingStatus;

namespace {

// One instance per engine, reached through Data(). hostMade means start-up has begun, initialized
// that it has finished; in between, LogEvent queues.
struct GameAnalyticsState {
  GameAnalyticsATTListener attListener;
  EventQueue eventQueue;
  bool initialized = false;
  bool hostMade = false;
  bool impressionsSubscribed = false;
  GameAnalyticsVS::UtcClock utcNow = [] { return std::chrono::system_clock::now(); };
};

GameAnalyticsState& Data() { return engine::Engine::Current().Statics<GameAnalyticsState>(); }

const std::map<std::string, ProgressionStatus, std::less<>>& ProgressEventConvertMap() {
  static const std::map<std::string, ProgressionStatus, std::less<>> map = {
      {std::string(AnalyticsHub::Key::level_started), ProgressionStatus::Start},
      {std::string(AnalyticsHub::Key::level_complete), ProgressionStatus::Complete},
      {std::string(AnalyticsHub::Key::level_fail), ProgressionStatus::Fail},
  };
  return map;
}

// A parameter as plain text: texts as they are, numbers as event texts write them.
std::string ParameterText(const ServiceJson& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return fmt::format("{}", value.get<std::int64_t>());
  if (value.is_number_float()) return EventText::Number(value.get<double>());
  if (value.is_null()) return "";
  // What is left, such as booleans, arrays and objects, is written as JSON text. Strings return
  // earlier because JSON text would put quotes round them.
  return value.dump();
}

void MakeHostObject() {
  engine::GameObject* host = engine::GameObject::Create(std::string(GameAnalyticsVS::kHostObjectName));
  host->DontDestroyOnLoad();
}

}  // namespace

Analytics& GameAnalyticsVS::Service() { return engine::services::Services::GetAnalytics(kGameAnalyticsChannel); }

bool GameAnalyticsVS::Initialized() { return Data().initialized; }

bool GameAnalyticsVS::IsABReady() { return Service().IsRemoteConfigReady(); }

engine::Task<> GameAnalyticsVS::InitAsync(engine::CancellationToken ct) {
  if (Data().initialized) co_return;
  // A second call while the first still waits only waits along.
  if (!Data().hostMade) {
    // Set before the work and not cleared afterwards: a later InitAsync makes no second host or
    // request, even after a timeout, and only waits again.
    Data().hostMade = true;
    MakeHostObject();
    if (engine::Device::platform() == "iOS") {
      // The callback has to be stored before the request goes out, because the listener ignores an
      // answer that finds no callback.
      Data().attListener.WhenInitialized(&GameAnalyticsVS::InternalInitialize);
      Service().RequestTrackingAuthorization([](TrackingStatus status) { Data().attListener.Answer(status); });
    } else {
      InternalInitialize();
    }
  }
  if (!co_await WaitUntilOrTimeout([] { return Data().initialized; }, kInitTimeoutSeconds, ct)) {
    engine::Log::WarningF("GameAnalyticsVS: not initialised after {} s; going on without it", kInitTimeoutSeconds);
  }
}

// On iOS this runs whenever the answer arrives, which can be after InitAsync has given up waiting.
void GameAnalyticsVS::InternalInitialize() {
  const auto& keys = AnalyticsSettingsOf(kGameAnalyticsChannel);
  Service().Initialize(keys.appKey, keys.secretKey);
  // Must be set before the queue is emptied. While the flag is false LogEvent puts each event
  // back, and ProcessEventQueue runs until the queue is empty, so the loop would not end.
  Data().initialized = true;
  Data().eventQueue.ProcessEventQueue(&GameAnalyticsVS::LogEvent);
}

engine::Task<> GameAnalyticsVS::WaitForRemoteConfigReady(engine::CancellationToken ct) {
  if (!co_await WaitUntilOrTimeout([] { return IsABReady(); }, kRemoteConfigTimeoutSeconds, ct)) {
    engine::Log::WarningF("GameAnalyticsVS: remote configuration not ready after {} s; going on without it",
                          kRemoteConfigTimeoutSeconds);
  }
}

void GameAnalyticsVS::SubscribePaidImpressions() {
  // Adding the handlers twice would report each paid impression twice.
  if (Data().impressionsSubscribed) return;
  Data().impressionsSubscribed = true;
  auto report = [](const AdInfo& info) { Service().TrackImpression("AdMediation", engine::services::ToJson(info)); };
  auto& ads = engine::services::Services::GetAdMediation();
  ads.interstitialEvents.OnRevenuePaid.Add(report);
  ads.rewardedEvents.OnRevenuePaid.Add(report);
  ads.bannerEvents.OnRevenuePaid.Add(report);
}

void GameAnalyticsVS::LogEvent(const GameEvent& gameEvent) {
  if (!Data().initialized) {
    Data().eventQueue.Enqueue(GameEvent(gameEvent.eventName, gameEvent.eventParams));
    return;
  }
  const auto& convert = ProgressEventConvertMap();
  const auto status = convert.find(gameEvent.eventName);
  if (status == convert.end()) return;
  const auto level = gameEvent.eventParams.find(AnalyticsHub::Key::Param::level);
  const std::string levelText = level == gameEvent.eventParams.end() ? "" : ParameterText(*level);
  Service().TrackProgression(status->second, levelText);
}

void GameAnalyticsVS::ProgressionEvent(ProgressionStatus status, AnalyticsHub::SendType sendType, int level) {
  Service().TrackProgression(status, EventText::Name(sendType), EventText::Number(level), "");
}

void GameAnalyticsVS::RewardEvent(AnalyticsHub::AdRewardType adRewardType, int level) {
  // The reward type becomes part of the event id after the colon, while the level travels as the
  // event's value.
  Service().TrackDesignEvent("RewardEvent:" + EventText::Name(adRewardType), static_cast<float>(level));
}

void GameAnalyticsVS::DesignEvent(const std::string& message) { Service().TrackDesignEvent(message); }

void GameAnalyticsVS::SetUtcClock(UtcClock clock) { Data().utcNow = std::move(clock); }

std::string GameAnalyticsVS::RoundTripText(std::chrono::system_clock::time_point utc) {
  using namespace std::chrono;
  using Ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>;  // 100 ns, seven digits
  // floor, unlike a truncating cast, also picks the right day before 1970: one tick before the
  // epoch gives 1969-12-31 and 23:59:59.9999999, not a negative time of day.
  const auto day = floor<days>(utc);
  const year_month_day date{day};
  // Rounds a finer clock down to whole 100 ns ticks; 5 ms past a second is 50,000 ticks and prints
  // as .0050000.
  const hh_mm_ss<Ticks> time{floor<Ticks>(utc - day)};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                     time.minutes().count(), time.seconds().count(), time.subseconds().count());
}

void GameAnalyticsVS::SetDebugCustomID() {
  const std::string key(DebugCustomUserIdKey);
  std::string id = engine::PlayerPrefs::GetString(key, "");
  if (id.empty()) {
    // The clock is read only when an id is made, so SetUtcClock has no effect on an id already
    // stored.
    id = "DEBUG_" + RoundTripText(Data().utcNow());
    engine::PlayerPrefs::SetString(key, id);
    engine::Log::Info("userId: " + id + " (created)");
  } else {
    engine::Log::Info("userId: " + id);
  }
  Service().SetUserId(id);
}
