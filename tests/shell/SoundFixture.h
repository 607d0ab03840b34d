/*
 * Builds a throwaway content folder and scene JSON from string pieces, then lets tests drive the
 * engine and look at the result. The folder is written before the engine fixture is constructed,
 * and the component types are registered before a scene is loaded. SceneOf joins the object texts,
 * LoadWorld loads the usual set, and Frames moves time on. Tests then read state through Source
 * and Listener, or the audio log through Events.
 */
#pragma once
// Shared set-up of the sound and settings tests: a content folder with a few clips and a switch
// animator, a world scene with the saved mute flags, a SoundManager with its speakers, music and
// two loops, and a listener; frames of 1/64 s so volumes compare exactly.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/DataManager.h"
#include "data/DataTypes.h"
#include "engine/core/Find.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLog.h"
#include "engine/audio/AudioSource.h"
#include "engine/testing/EngineFixture.h"
#include "shell/ShellTypes.h"
#include "shell/SoundManager.h"

namespace sound_testing {

// Process id and counter keep folders apart between parallel test processes and between fixtures
// of one process: process 1234 gets sound-test-1234-1, then sound-test-1234-2. The caller has to
// remove the folder.
inline std::filesystem::path SoundContent() {
  static int count = 0;
  auto root = std::filesystem::temp_directory_path() / fmt::format("sound-test-{}-{}", ::getpid(), ++count);
  std::filesystem::create_directories(root / "resources");
  auto write = [&](const std::string& name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine can read it.
    std::ofstream(root / "resources" / (name + ".json")) << text;
  };
  for (const char* clip : {"Hit", "Warn", "Clear", "Music1", "Music2", "Loop", "Chime"}) {
    // Only the asset description is written; the .ogg it names is not created. Doubled braces are
    // fmt's escape for a literal brace.
    write(clip, fmt::format(R"({{"asset": "AudioClip", "fields": {{"length": 30, "file": "sounds/{}.ogg"}}}})", clip));
  }
  // A switch that slides between its poses when IsActive changes.
  write("Switch", R"({"asset": "AnimatorController", "fields": {
    "parameters": [{"name": "IsActive", "type": "Bool"}],
    "layers": [{"name": "Base Layer", "defaultState": "Switch_Off",
      "states": [{"name": "Switch_Off", "length": 0.5}, {"name": "Switch_On", "length": 0.5}],
      "transitions": [
        {"from": "Switch_Off", "to": "Switch_On", "duration": 0.25, "conditions": [{"parameter": "IsActive", "mode": "If"}]},
        {"from": "Switch_On", "to": "Switch_Off", "duration": 0.25, "conditions": [{"parameter": "IsActive", "mode": "IfNot"}]}]}]}})");
  return root;
}

// The saved mute flags under a DataManager.
inline std::string DataObject() {
  // The constID values are also the PlayerPrefs keys that the settings tests read and write, so
  // both must change together.
  return R"({"name": "Data", "components": [{"type": "DataManager", "fields": {"isMuteAudio": "Data/MuteAudio", "isMuteHaptic": "Data/MuteHaptic"}}],
     "children": [
       {"name": "MuteAudio", "components": [{"type": "LevelValue", "fields": {"constID": "isMuteAudio"}}]},
       {"name": "MuteHaptic", "components": [{"type": "LevelValue", "fields": {"constID": "isMuteHaptic"}}]}]})";
}

// The order of `clips` gives the clip numbers: Hit is 0, Warn 1, Clear 2. No source plays on awake
// and the loops start at volume 0, so playback comes from the manager. `music` fills the single
// placeholder.
inline std::string SoundObject(const std::string& music = "Music1") {
  return fmt::format(R"({{"name": "Sound", "components": [{{"type": "SoundManager", "fields": {{
       "speaker": "Sound/Speaker", "speaker3D": "Sound/Speaker3D", "bgm": "Sound/Music",
       "clips": ["Hit", "Warn", "Clear"], "loopClips": ["Sound/LoopA", "Sound/LoopB"]}}}}],
     "children": [
       {{"name": "Speaker", "components": [{{"type": "AudioSource", "fields": {{"playOnAwake": false}}}}]}},
       {{"name": "Speaker3D", "components": [{{"type": "AudioSource", "fields": {{"playOnAwake": false, "spatialBlend": 1}}}}]}},
       {{"name": "Music", "components": [{{"type": "AudioSource", "fields": {{"clip": "{}", "loop": true, "playOnAwake": false}}}}]}},
       {{"name": "LoopA", "components": [{{"type": "AudioSource", "fields": {{"clip": "Loop", "loop": true, "playOnAwake": false, "volume": 0}}}}]}},
       {{"name": "LoopB", "components": [{{"type": "AudioSource", "fields": {{"clip": "Loop", "loop": true, "playOnAwake": false, "volume": 0}}}}]}}]}})",
                     music);
}

inline std::string ListenerObject() { return R"({"name": "Camera", "components": [{"type": "AudioListener"}]})"; }

// The text must end in exactly "]}", because LoadWorld inserts before those two characters. An
// empty list gives a valid scene without objects.
inline std::string SceneOf(std::initializer_list<std::string> objects) {
  std::string text = R"({"objects": [)";
  bool first = true;
  for (const std::string& object : objects) {
    if (!first) text += ",";
    text += object;
    first = false;
  }
  return text + "]}";
}

class SoundFixture : public engine::testing::EngineFixture {
 protected:
  // A power of two is exact in binary floating point, so 32 frames add up to exactly 0.5 s; 1/60
  // would gather rounding errors.
  static constexpr float kDt = 1.0f / 64.0f;

  SoundFixture() : EngineFixture(SoundContent()) {
    RegisterDataTypes();
    RegisterShellTypes();
  }
  // Runs before the base destructor, so the engine still exists and can tell which folder to
  // delete.
  ~SoundFixture() override { std::filesystem::remove_all(engine().options().contentRoot); }

  void Frames(int frames) { Step(frames, kDt); }

  // The usual world scene: saved flags, the sound manager and a listener, plus `extra` objects.
  void LoadWorld(const std::string& extra = {}, const std::string& name = "Game") {
    std::string text = SceneOf({DataObject(), SoundObject(), ListenerObject()});
    // size() - 2 is the position of the closing "]", so [A,B,C]} becomes [A,B,C,extra]}. `extra`
    // therefore needs no comma of its own at either end.
    if (!extra.empty()) text.insert(text.size() - 2, "," + extra);
    LoadSceneText(text, name);
  }

  static SoundManager* Sound() { return SoundManager::Main(); }
  // Matches the full path from the scene root and returns the first hit, or null when no source
  // has that path.
  static engine::AudioSource* Source(const std::string& path) {
    for (engine::AudioSource* source : engine::FindObjectsOfType<engine::AudioSource>(true)) {
      if (source->gameObject()->Path() == path) return source;
    }
    return nullptr;
  }
  // Looked up afresh on each call, so tests hold no listener across a scene change.
  static engine::AudioListener* Listener() { return engine::FindObjectOfType<engine::AudioListener>(true); }

  // Stores the sound switch as the settings would: 1 = muted.
  static void SetMuteAudio(int value) { DataManager::Main()->isMuteAudio->SetValue(value); }

  // Covers everything logged since the last Clear, so tests clear the log just before the action
  // they count. The result is a copy and outlives a later Clear.
  static std::vector<engine::AudioEvent> Events(engine::AudioEventKind kind) {
    std::vector<engine::AudioEvent> found;
    for (const engine::AudioEvent& e : engine::AudioLog::Current().Events()) {
      if (e.kind == kind) found.push_back(e);
    }
    return found;
  }
};

}  // namespace sound_testing
