/*
 * Forwards each call to the preferences store of the engine that is current at that moment. Reads
 * and changes work on the store's values in memory; changed keys are queued and reach the file
 * with a later commit or Save.
 */
#pragma once
// The current engine's preferences store, for game code.

#include <string>

#include "engine/core/Engine.h"
#include "engine/store/PrefsStore.h"

namespace engine::PlayerPrefs {
// The default also comes back when the key holds another type: after SetFloat("a", 2), GetInt("a",
// 5) gives 5.
inline int GetInt(const std::string& key, int defaultValue = 0) { return Engine::Current().prefs().GetInt(key, defaultValue); }
inline float GetFloat(const std::string& key, float defaultValue = 0) { return Engine::Current().prefs().GetFloat(key, defaultValue); }
inline std::string GetString(const std::string& key, const std::string& defaultValue = "") {
  return Engine::Current().prefs().GetString(key, defaultValue);
}
// Replaces a value of any type under the key.
inline void SetInt(const std::string& key, int value) { Engine::Current().prefs().SetInt(key, value); }
inline void SetFloat(const std::string& key, float value) { Engine::Current().prefs().SetFloat(key, value); }
inline void SetString(const std::string& key, const std::string& value) { Engine::Current().prefs().SetString(key, value); }
inline bool HasKey(const std::string& key) { return Engine::Current().prefs().HasKey(key); }
inline void DeleteKey(const std::string& key) { Engine::Current().prefs().DeleteKey(key); }
inline void DeleteAll() { Engine::Current().prefs().DeleteAll(); }
// Writes everything to disk now.
inline void Save() { Engine::Current().prefs().Save(); }
}  // namespace engine::PlayerPrefs
