/*
 * Hands the scene's clip to the SoundManager when one exists.
 */
#include "shell/BGMChanger.h"

#include "shell/SoundManager.h"

void BGMChanger::Awake() {
  if (SoundManager* sound = SoundManager::Main()) sound->ChangeBGM(bgmClip);
}
