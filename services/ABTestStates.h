#pragma once
// The game's A/B values: a settings asset ("New AB Test States" in the named resources) with a
// list of remote-configuration keys and the designer's fallback text of each. Start-up fills it
// once from the ByteBrewProvider service's remote configuration; afterwards values are read by
// key. Until the fill, and for keys the remote configuration lacks, a value is its fallback.
//
// The one key the game reads is "adInterval" (the interstitial period in whole seconds).

#include <optional>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Fields.h"

class ABTestStates : public engine::Asset {
  ENGINE_ASSET(ABTestStates)
 public:
  class ABTestValue {
   public:
    std::string key;         // the remote-configuration key
    std::string errorValue;  // the fallback text

    const std::string& Key() const { return key; }
    const std::string& Value() const { return _isInitialized ? _value : errorValue; }
    bool IsInitialized() const { return _isInitialized; }

    // Each takes its service's remote-configuration text once (the fallback when the key is
    // absent). The ByteBrewProvider one then sets that service's user attribute named after the
    // key to Value(), also when the entry was already filled.
    void InitABFromByteBrew();
    void InitABFromGameAnalytics();
    void SetDebugValue(const std::string& value) { (void)value; }

    void Fields(engine::FieldVisitor& f);

   private:
    // Takes the text from `fetch` unless already filled.
    template <class Fetch>
    void Fill(Fetch fetch);

    bool _isInitialized = false;
    std::string _value;
  };

  std::vector<ABTestValue> values;

  static std::string ScriptablePath() { return "New AB Test States"; }
  // The cached asset, loaded by name on first use; null (logged) when the resource is missing.
  static ABTestStates* Instance();

  std::vector<ABTestValue>& Values() { return values; }
  const std::vector<ABTestValue>& Values() const { return values; }

  // Fills every entry from the ByteBrewProvider service's remote configuration, once.
  void InitABFromByteBrew();
  // The alternative source, unused by the game: fills every entry from the GameAnalyticsVS
  // service's remote configuration, once, and writes all of them into its first custom
  // dimension ("customDimension_key:value_key:value").
  void InitABFromGameAnalytics();
  bool IsInitialized() const { return _isInitialized; }

  // The first entry with exactly this key gives its Value(); no such entry gives none.
  std::optional<std::string> GetABValue(const std::string& key) const;
  // The debug console's A/B switch: it leaves every value as it is (the console then reloads).
  void SetDebugABValue(const std::string& key, int value) {
    (void)key;
    (void)value;
  }
  // The GameAnalyticsVS service's variant id and whole configuration as text. The analytics
  // interface reaches single keys only, and nothing in the game reads these: both are empty.
  std::string GetAbTestingVariantId() const { return {}; }
  std::string RemoteConfigsContentAsString() const { return {}; }

  void Fields(engine::FieldVisitor& f) override;

 private:
  bool _isInitialized = false;
};
