/*
 * Keeps the list of enabled listeners together with the global pause and volume, all held as
 * per-engine statics rather than globals. OnEnable appends and OnDisable removes, so the front of
 * the list is the longest enabled listener and the one that Current returns.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct AudioListeners {
  std::vector<Handle<AudioListener>> enabled;  // in the order they were enabled
  bool paused = false;
  float volume = 1;
  bool warnedAboutTwo = false;
};

AudioListeners& Listeners() { return Engine::Current().Statics<AudioListeners>(); }

// Handles that no longer lead to a listener are removed before the list is counted or its front is
// used, so the front can be dereferenced.
void DropDead(std::vector<Handle<AudioListener>>& list) {
  std::erase_if(list, [](const Handle<AudioListener>& h) { return !h; });
}
}  // namespace

void AudioListener::OnEnable() {
  AudioListeners& listeners = Listeners();
  DropDead(listeners.enabled);
  listeners.enabled.emplace_back(this);
  if (listeners.enabled.size() > 1 && !listeners.warnedAboutTwo) {
    listeners.warnedAboutTwo = true;
    Log::WarningF("There are {} audio listeners enabled ('{}' is the newest); only '{}' hears",
                  listeners.enabled.size(), gameObject()->Path(), listeners.enabled.front()->gameObject()->Path());
  }
}

void AudioListener::OnDisable() {
  // If this was the front entry, the next oldest listener takes over.
  std::erase(Listeners().enabled, Handle<AudioListener>(this));
}

AudioListener* AudioListener::Current() {
  AudioListeners& listeners = Listeners();
  DropDead(listeners.enabled);
  return listeners.enabled.empty() ? nullptr : listeners.enabled.front().Get();
}

bool AudioListener::pause() { return Listeners().paused; }
void AudioListener::SetPause(bool paused) { Listeners().paused = paused; }
float AudioListener::volume() { return Listeners().volume; }
void AudioListener::SetVolume(float volume) { Listeners().volume = Mathf::Clamp01(volume); }

}  // namespace engine
