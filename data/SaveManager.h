#pragma once
// Shared saved values: for each key one reactive value, loaded from the preferences store on
// first use and written back on every change. All holders of a key share that one value.

#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/content/JsonRecord.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/flow/Reactive.h"

template <class T>
using SharedReactive = std::shared_ptr<engine::ReactiveProperty<T>>;

template <class T>
using ReactiveRegistry = std::map<std::string, SharedReactive<T>>;

class SaveManager : public engine::Component {
  ENGINE_COMPONENT(SaveManager)
 public:
  // The registries live for the whole run (here: the engine instance) and never lose an entry.
  struct Registries {
    ReactiveRegistry<int> IntsData;
    ReactiveRegistry<float> FloatsData;
    ReactiveRegistry<std::string> StringsData;
  };
  static Registries& Data();

  // The shared value of `id`; created on first request, when `defaultValue` applies if the
  // store holds nothing. Later requests ignore their default.
  static SharedReactive<int> GetIntProperty(const std::string& id, int defaultValue);
  // Sets the value (if registered) to `defaultValue`, ignoring the up-only rule, then deletes the
  // key from the store so that the default applies after a restart.
  static void ClearIntProperty(const std::string& id, int defaultValue);
  static SharedReactive<float> GetFloatProperty(const std::string& id, float defaultValue);
  static SharedReactive<std::string> GetStringProperty(const std::string& id, const std::string& defaultValue);

  // Plain records as JSON text under a key, in a registry the caller owns.
  template <class T>
  static SharedReactive<T> GetAnyProperty(ReactiveRegistry<T>& map, const std::string& id, const T& defaultValue);
  template <class T>
  static T LoadAny(const std::string& id, const T& defaultValue) {
    return engine::FromJsonText<T>(engine::PlayerPrefs::GetString(id, ""), defaultValue);
  }
  // Stores the record and writes the store to disk.
  template <class T>
  static void SaveAny(const std::string& id, const T& value) {
    engine::PlayerPrefs::SetString(id, engine::ToJsonText(value));
    engine::PlayerPrefs::Save();
  }

  // "key:\tvalue\n" for every registered key: floats, then integers, then strings.
  static std::string GetLogString();
};

template <class T>
SharedReactive<T> SaveManager::GetAnyProperty(ReactiveRegistry<T>& map, const std::string& id, const T& defaultValue) {
  if (auto it = map.find(id); it != map.end()) return it->second;
  auto value = std::make_shared<engine::ReactiveProperty<T>>(defaultValue);
  map.emplace(id, value);
  value->SetValue(LoadAny<T>(id, defaultValue));
  value->Subscribe([id](const T& v) { SaveAny<T>(id, v); });
  return value;
}
