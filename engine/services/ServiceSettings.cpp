/*
 * Turns the services settings file into a ServiceSettings value, starting from the defaults and
 * overwriting the fields present. FromJson gives each section to a Read overload, which pulls its
 * fields through a SectionReader and ends with Finish. The first bad type, range, choice or
 * unknown name throws a ContentError with the file and the field's path, so no half-read settings
 * are returned. The engine's own copy is loaded on first use and then shared by reference.
 */
#include "engine/services/ServiceSettings.h"

#include <fmt/format.h>

#include <fstream>
#include <initializer_list>
#include <set>
#include <utility>

#include "engine/content/ContentError.h"
#include "engine/content/ParsedJsonCache.h"
#include "engine/core/Engine.h"

namespace engine::services {

namespace {

using Json = nlohmann::json;

// Reads one object of the settings file: every field it takes is checked for type and range,
// and Finish() refuses the fields nobody took (a typo would otherwise be silently ignored).
class SectionReader {
 public:
  // Keeps references to the JSON and the file label, so both must outlive the reader. An empty key
  // in Fail points at the section itself.
  SectionReader(const Json& json, std::string path, const std::string& file)
      : json_(json), path_(std::move(path)), file_(file) {
    if (!json_.is_object()) Fail("", "expected an object");
  }

  // Both bounds are inclusive. As in the other field readers, an absent field leaves `out` at its
  // default, and `out` is assigned after the checks have passed.
  void Number(const char* key, double& out, double min, double max) {
    const Json* v = Take(key);
    if (!v) return;
    if (!v->is_number() || v->get<double>() < min || v->get<double>() > max) {
      // A maximum this large stands for "no upper limit" in the message, which then names the
      // minimum alone. The maximum itself is still enforced.
      Fail(key, max >= 1e9 ? fmt::format("expected a number of at least {}", min)
                           : fmt::format("expected a number from {} to {}", min, max));
    }
    out = v->get<double>();
  }

  void Integer(const char* key, int& out, int min, int max) {
    const Json* v = Take(key);
    if (!v) return;
    // A value written as 3.0 is refused, because the JSON library stores it as a floating-point
    // number. Comparing as long long matters: 3000000000 is found out of range instead of being
    // narrowed to int first.
    if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
      Fail(key, fmt::format("expected a whole number from {} to {}", min, max));
    }
    out = v->get<int>();
  }

  void Flag(const char* key, bool& out) {
    const Json* v = Take(key);
    if (!v) return;
    if (!v->is_boolean()) Fail(key, "expected true or false");
    out = v->get<bool>();
  }

  void Text(const char* key, std::string& out) {
    const Json* v = Take(key);
    if (!v) return;
    if (!v->is_string()) Fail(key, "expected a text");
    out = v->get<std::string>();
  }

  void TextMap(const char* key, std::map<std::string, std::string>& out) {
    const Json* v = Take(key);
    if (!v) return;
    if (!v->is_object()) Fail(key, "expected an object of texts");
    // Collected aside and then swapped in whole, so a map in the file replaces the default entries
    // and is not merged with them. A bad entry is reported with its own name, as in
    // "keyValues.color".
    std::map<std::string, std::string> read;
    for (const auto& [name, value] : v->items()) {
      if (!value.is_string()) Fail(std::string(key) + "." + name, "expected a text");
      read[name] = value.get<std::string>();
    }
    out = std::move(read);
  }

  // Matches the text against ToString of each allowed value, case included, so those texts are
  // part of the file format. The names gathered on the way serve the error message, which is
  // reached when nothing matched, including when the field is not a text.
  template <class E>
  void Choice(const char* key, E& out, std::initializer_list<E> values) {
    const Json* v = Take(key);
    if (!v) return;
    std::string names;
    for (E value : values) {
      if (v->is_string() && v->get<std::string>() == ToString(value)) {
        out = value;
        return;
      }
      names += (names.empty() ? "" : ", ") + std::string(ToString(value));
    }
    Fail(key, "expected one of " + names);
  }

  // A nested object; a missing one reads as empty, so every field keeps its default.
  SectionReader Section(const char* key) {
    // Static because the returned reader keeps a reference to it; a plain local would be gone by
    // the time the fields are read.
    static const Json empty = Json::object();
    const Json* v = Take(key);
    // The parent has now marked the section's name as known, but not what is inside. The new
    // reader needs its own Finish for that.
    return SectionReader(v ? *v : empty, Where(key), file_);
  }

  // Call it after the last field has been read: a field not yet asked for would be reported as
  // unknown.
  void Finish() const {
    for (const auto& [name, value] : json_.items()) {
      if (!taken_.contains(name)) Fail(name, "unknown field");
    }
  }

 private:
  // Notes the key even when the file lacks it, since asking for a field is what makes it known to
  // Finish. An explicit null counts as present and then fails the caller's type check.
  const Json* Take(const char* key) {
    taken_.insert(key);
    const auto it = json_.find(key);
    return it == json_.end() ? nullptr : &*it;
  }

  // Joins section and field with a dot: path "adMediation.reward" and key "amount" give
  // "adMediation.reward.amount".
  std::string Where(const std::string& key) const {
    if (path_.empty()) return key;
    return key.empty() ? path_ : path_ + "." + key;
  }

  // Callers go straight on to convert the value after their check, so this must not return.
  [[noreturn]] void Fail(const std::string& key, const std::string& expectation) const {
    const std::string where = Where(key);
    if (where.empty()) throw ContentError(file_ + ": " + expectation);
    throw ContentError(file_ + ": field '" + where + "': " + expectation);
  }

  // References, not copies: the document passed to FromJson, or the static empty object for an
  // absent section, backs the reader.
  const Json& json_;
  std::string path_;
  const std::string& file_;
  std::set<std::string, std::less<>> taken_;
};

void ReadStartAnswer(SectionReader& r, const char* key, StartAnswer& out) {
  r.Choice(key, out, {StartAnswer::Answers, StartAnswer::Silent, StartAnswer::Fails});
}

constexpr double kLongest = 3600;  // no stand-in waits longer than an hour
constexpr double kUnbounded = 1e12;

// Field names and limits for the ad section; `s` arrives holding the defaults. A new setting needs
// a line here, or Finish will refuse files that use it.
void Read(SectionReader r, AdMediationSettings& s) {
  r.Text("sdkKey", s.sdkKey);
  ReadStartAnswer(r, "initAnswer", s.initAnswer);
  r.Number("initLatency", s.initLatency, 0, kLongest);
  r.Choice("consentGeography", s.consentGeography,
           {ConsentGeography::Unknown, ConsentGeography::Gdpr, ConsentGeography::Other});
  r.Text("countryCode", s.countryCode);
  r.Flag("testMode", s.testMode);
  r.Flag("consentFlowEnabled", s.consentFlowEnabled);
  r.Flag("consentFlowGrants", s.consentFlowGrants);
  r.Number("consentDialogTime", s.consentDialogTime, 0, kLongest);
  r.Number("loadLatency", s.loadLatency, 0, kLongest);
  // A chance, so limited to 0 through 1.
  r.Number("fillRate", s.fillRate, 0, 1);
  r.Integer("loadErrorCode", s.loadErrorCode, -1000000, 1000000);
  r.Flag("displayFails", s.displayFails);
  r.Number("interstitialPlayTime", s.interstitialPlayTime, 0, kLongest);
  r.Number("rewardedPlayTime", s.rewardedPlayTime, 0, kLongest);
  r.Choice("rewardedEndOrder", s.rewardedEndOrder, {RewardedEndOrder::RewardFirst, RewardedEndOrder::HiddenFirst});
  r.Flag("clickWhileShowing", s.clickWhileShowing);
  {
    SectionReader reward = r.Section("reward");
    reward.Text("label", s.reward.label);
    reward.Integer("amount", s.reward.amount, 0, 1000000000);
    // Without this, a misspelt field inside "reward" would pass unnoticed, as the outer Finish
    // checks just the outer names.
    reward.Finish();
  }
  r.Text("networkName", s.networkName);
  {
    SectionReader revenue = r.Section("revenue");
    revenue.Number("interstitial", s.interstitialRevenue, 0, kUnbounded);
    revenue.Number("rewarded", s.rewardedRevenue, 0, kUnbounded);
    revenue.Number("banner", s.bannerRevenue, 0, kUnbounded);
    revenue.Finish();
  }
  r.Choice("revenuePrecision", s.revenuePrecision,
           {RevenuePrecision::Exact, RevenuePrecision::Estimated, RevenuePrecision::Undefined});
  r.Number("bannerRefreshInterval", s.bannerRefreshInterval, 0, kLongest);
  r.Number("adaptiveBannerHeight", s.adaptiveBannerHeight, 0, 1000);
  r.Flag("isTablet", s.isTablet);
  r.Integer("seed", s.seed, -2147483647, 2147483647);
  r.Finish();
}

void Read(SectionReader r, HeaderBiddingSettings& s) {
  r.Text("appKey", s.appKey);
  r.Flag("testMode", s.testMode);
  r.Number("latency", s.latency, 0, kLongest);
  r.Number("bidRate", s.bidRate, 0, 1);
  r.Number("pricePoint", s.pricePoint, 0, kUnbounded);
  r.TextMap("keyValues", s.keyValues);
  r.Integer("errorCode", s.errorCode, -1000000, 1000000);
  r.Text("errorMessage", s.errorMessage);
  r.Integer("seed", s.seed, -2147483647, 2147483647);
  r.Finish();
}

// Serves both the primary and the secondary analytics section, so the two accept the same fields.
void Read(SectionReader r, AnalyticsSettings& s) {
  r.Text("name", s.name);
  r.Text("appKey", s.appKey);
  r.Text("secretKey", s.secretKey);
  r.Text("remoteConfig", s.remoteConfig);
  r.Number("remoteConfigDelay", s.remoteConfigDelay, 0, kLongest);
  ReadStartAnswer(r, "initAnswer", s.initAnswer);
  r.Finish();
}

void Read(SectionReader r, AttributionSettings& s) {
  r.Text("appToken", s.appToken);
  r.Choice("environment", s.environment, {AttributionEnvironment::Sandbox, AttributionEnvironment::Production});
  ReadStartAnswer(r, "startAnswer", s.startAnswer);
  r.Finish();
}

void Read(SectionReader r, StoreReviewSettings& s) {
  r.Text("applicationId", s.applicationId);
  r.Flag("supported", s.supported);
  r.Number("latency", s.latency, 0, kLongest);
  r.Flag("shows", s.shows);
  r.Integer("maxShows", s.maxShows, 0, 1000000);
  r.Finish();
}

// The settings of one engine, read from its content folder when first asked for.
struct CurrentServiceSettings {
  // Runs when the settings are first asked for, so an error in the file surfaces as an exception
  // from that first use.
  CurrentServiceSettings()
      : value(ServiceSettings::Load(Engine::Current().options().contentRoot / "settings" / "Services.json")) {}
  ServiceSettings value;
};

}  // namespace

// These texts are also what ReadStartAnswer accepts in the file; changing one breaks files that
// use it.
const char* ToString(StartAnswer answer) {
  switch (answer) {
    case StartAnswer::Answers: return "Answers";
    case StartAnswer::Silent: return "Silent";
    case StartAnswer::Fails: return "Fails";
  }
  return "?";
}

// The reference is to the shared value, so changes reach later readers. Services that took a copy
// when constructed, such as LocalHeaderBidding, do not see them.
ServiceSettings& ServiceSettings::Current() { return Engine::Current().Statics<CurrentServiceSettings>().value; }

ServiceSettings ServiceSettings::Load(const std::filesystem::path& file) {
  std::ifstream in(file);
  // A file that cannot be opened, a missing one included, gives the defaults and no error.
  if (!in) return {};
  return FromJson(ReadContentJson(in, file, file.string()), file.string());
}

ServiceSettings ServiceSettings::FromJson(const Json& json, const std::string& label) {
  ServiceSettings settings;
  // The empty path keeps top-level names free of a prefix in error messages.
  SectionReader root(json, "", label);
  root.Text("logFile", settings.logFile);
  Read(root.Section("adMediation"), settings.adMediation);
  Read(root.Section("headerBidding"), settings.headerBidding);
  Read(root.Section("primaryAnalytics"), settings.primaryAnalytics);
  Read(root.Section("secondaryAnalytics"), settings.secondaryAnalytics);
  Read(root.Section("attribution"), settings.attribution);
  Read(root.Section("storeReview"), settings.storeReview);
  // Catches misspelt section names, which would otherwise leave a whole section at its defaults.
  root.Finish();
  return settings;
}

}  // namespace engine::services
