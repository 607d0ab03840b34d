#pragma once

namespace engine {

// Registers AudioSource, AudioListener and the AudioClip asset by name.
void RegisterAudioComponents();

}  // namespace engine
