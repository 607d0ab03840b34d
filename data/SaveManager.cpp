/*
 * Hands out one reactive value per key and type, tied to the preferences store. The typed getters
 * share one creation path and differ only in registry and store calls; from then on the value's
 * own write-back handler carries changes to the store.
 */
#include "data/SaveManager.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"

// Integers, floats and strings have separate registries, so one id asked for as two types gives
// two separate values.
SaveManager::Registries& SaveManager::Data() { return engine::Engine::Current().Statics<Registries>(); }

namespace {
// The first use of a key: the stored value (or the default), then a write-back handler that,
// being called at once, puts the key in the store from the first use on.
template <class T, class Load, class Store>
SharedReactive<T> GetOrCreate(ReactiveRegistry<T>& map, const std::string& id, const T& defaultValue, Load load, Store store) {
  if (auto it = map.find(id); it != map.end()) return it->second;
  auto value = std::make_shared<engine::ReactiveProperty<T>>(defaultValue);
  map.emplace(id, value);
  // Must come before the subscription, which stores the current value at once: with 7 saved and a
  // default of 0, subscribing first would put 0 over the 7 before it was read.
  value->SetValue(engine::PlayerPrefs::HasKey(id) ? load(id, defaultValue) : defaultValue);
  value->Subscribe([id, store](const T& v) { store(id, v); });
  return value;
}
}  // namespace

SharedReactive<int> SaveManager::GetIntProperty(const std::string& id, int defaultValue) {
  return GetOrCreate<int>(
      Data().IntsData, id, defaultValue, [](const std::string& k, int d) { return engine::PlayerPrefs::GetInt(k, d); },
      [](const std::string& k, int v) { engine::PlayerPrefs::SetInt(k, v); });
}

void SaveManager::ClearIntProperty(const std::string& id, int defaultValue) {
  auto& map = Data().IntsData;
  if (auto it = map.find(id); it != map.end()) it->second->SetValue(defaultValue);
  // Comes last because setting the value can run the write-back handler, which would put the key
  // in the store again.
  engine::PlayerPrefs::DeleteKey(id);
}

SharedReactive<float> SaveManager::GetFloatProperty(const std::string& id, float defaultValue) {
  return GetOrCreate<float>(
      Data().FloatsData, id, defaultValue, [](const std::string& k, float d) { return engine::PlayerPrefs::GetFloat(k, d); },
      [](const std::string& k, float v) { engine::PlayerPrefs::SetFloat(k, v); });
}

SharedReactive<std::string> SaveManager::GetStringProperty(const std::string& id, const std::string& defaultValue) {
  return GetOrCreate<std::string>(
      Data().StringsData, id, defaultValue,
      [](const std::string& k, const std::string& d) { return engine::PlayerPrefs::GetString(k, d); },
      [](const std::string& k, const std::string& v) { engine::PlayerPrefs::SetString(k, v); });
}

// Covers only keys requested since the registries were made, sorted by key within each type;
// records kept in callers' own registries are absent.
std::string SaveManager::GetLogString() {
  std::string text;
  const Registries& data = Data();
  for (const auto& [key, value] : data.FloatsData) text += fmt::format("{}:\t{}\n", key, value->Value());
  for (const auto& [key, value] : data.IntsData) text += fmt::format("{}:\t{}\n", key, value->Value());
  for (const auto& [key, value] : data.StringsData) text += fmt::format("{}:\t{}\n", key, value->Value());
  return text;
}
