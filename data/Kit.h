#pragma once
// Small pieces of the maker's kit: records as JSON text in the store, booleans as integers, and
// objects kept across scene changes.

#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/content/JsonRecord.h"
#include "engine/store/PlayerPrefs.h"

namespace VostraneKit::Common {

class PrefsSerializer {
 public:
  struct State {
    bool _hasChange = false;  // written since the last flush
    std::mutex LockObject;    // guards the flush
  };
  static State& Data() { return engine::Engine::Current().Statics<State>(); }

  // The record under `key`; the default when the text is absent, empty or unreadable.
  template <class T>
  static T GetData(const std::string& key, const T& defaultValue) {
    const std::string text = engine::PlayerPrefs::GetString(key, "");
    if (text.empty()) return defaultValue;
    return engine::FromJsonText<T>(text, defaultValue);
  }

  // Stores the record as JSON text; false (never an exception) when that fails.
  template <class T>
  static bool SetData(const std::string& key, const T& data) {
    Data()._hasChange = true;
    try {
      engine::PlayerPrefs::SetString(key, engine::ToJsonText(data));
      return true;
    } catch (...) {
      return false;
    }
  }

  // Writes the store to disk when anything was set since the last flush.
  static void Save() {
    State& state = Data();
    std::lock_guard lock(state.LockObject);
    if (!state._hasChange) return;
    engine::PlayerPrefs::Save();
    state._hasChange = false;
  }
};

class PrefHelper {
 public:
  static bool GetBool(const std::string& key, bool defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
  }
  static void SetBool(const std::string& key, bool value) { engine::PlayerPrefs::SetInt(key, value ? 1 : 0); }
};

// Keeps its object alive across scene changes.
class PersistentObject : public engine::Component {
  ENGINE_COMPONENT(PersistentObject)
 public:
  void Awake() override { gameObject()->DontDestroyOnLoad(); }
};

}  // namespace VostraneKit::Common
