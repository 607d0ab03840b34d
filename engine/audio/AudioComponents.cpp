/*
 * Makes the audio components and the clip asset known to the type registries.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioComponents() {
  ComponentTypes::Register<AudioSource>();
  ComponentTypes::Register<AudioListener>();
  AssetTypes::Register<AudioClip>();
}

}  // namespace engine
