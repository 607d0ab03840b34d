/*
 * Fills a list of remote-configuration values once and then answers lookups by key. Instance
 * supplies the asset, and either fill method walks its list and lets each entry fetch its own
 * text. Both fill methods share one flag on the asset, so whichever runs first decides the source
 * and the other then does nothing.
 */
#include "services/ABTestStates.h"

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/content/Resources.h"
#include "services/ByteBrewProvider.h"
#include "services/GameAnalyticsVS.h"

// ---- one value -----------------------------------------------------------------------------------

template <class Fetch>
void ABTestStates::ABTestValue::Fill(Fetch fetch) {
  if (_isInitialized) return;
  // Value() switches from errorValue to _value with this flag, so a later fill from either service
  // keeps the first text.
  _isInitialized = true;
  _value = fetch(key, errorValue);
}

void ABTestStates::ABTestValue::InitABFromByteBrew() {
  auto& service = ByteBrewProvider::Service();
  Fill([&](const std::string& k, const std::string& fallback) { return service.GetRemoteConfigValue(k, fallback); });
  service.SetUserAttribute(key, Value());
}

void ABTestStates::ABTestValue::InitABFromGameAnalytics() {
  auto& service = GameAnalyticsVS::Service();
  Fill([&](const std::string& k, const std::string& fallback) { return service.GetRemoteConfigValue(k, fallback); });
}

void ABTestStates::ABTestValue::Fields(engine::FieldVisitor& f) {
  f("key", key);
  f("errorValue", errorValue);
}

// ---- the asset -----------------------------------------------------------------------------------

void ABTestStates::Fields(engine::FieldVisitor& f) { f("values", values); }

namespace {
struct InstanceCache {
  engine::Handle<ABTestStates> instance;
};
}  // namespace

ABTestStates* ABTestStates::Instance() {
  InstanceCache& cache = engine::Engine::Current().Statics<InstanceCache>();
  if (ABTestStates* cached = cache.instance.Get()) return cached;
  ABTestStates* loaded = engine::Engine::Current().resources().Load<ABTestStates>(ScriptablePath());
  // A failed load is not cached, so each further call tries again and logs again.
  if (!loaded) {
    engine::Log::ErrorF("ABTestStates: no settings asset '{}' in the resources", ScriptablePath());
    return nullptr;
  }
  cache.instance = loaded;
  return loaded;
}

void ABTestStates::InitABFromByteBrew() {
  if (_isInitialized) return;
  _isInitialized = true;
  for (ABTestValue& value : values) value.InitABFromByteBrew();
}

void ABTestStates::InitABFromGameAnalytics() {
  if (_isInitialized) return;
  _isInitialized = true;
  std::string dimension = "customDimension";
  for (ABTestValue& value : values) {
    value.InitABFromGameAnalytics();
    // Entries a = 1 and b = 2, in list order, give "customDimension_a:1_b:2".
    dimension += "_" + value.Key() + ":" + value.Value();
  }
  GameAnalyticsVS::Service().SetCustomDimension(1, dimension);
}

std::optional<std::string> ABTestStates::GetABValue(const std::string& key) const {
  for (const ABTestValue& value : values) {
    if (value.Key() == key) return value.Value();
  }
  return std::nullopt;
}
