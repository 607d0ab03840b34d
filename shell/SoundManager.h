#pragma once
// All of the game's sound: one-shots on a 2D and a positioned 3D speaker, the background music
// with its fade-in, and looped sources that fade out unless a caller keeps them up. The first
// instance survives scene changes; copies in later scenes remove themselves.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/content/Resources.h"
#include "engine/flow/Tween.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

class SoundManager : public engine::Component {
  ENGINE_COMPONENT(SoundManager)
 public:
  // Clip numbers the game plays.
  static constexpr int kHitClip = 0;
  static constexpr int kWaveWarningClip = 1;
  static constexpr int kWaveClearedClip = 2;

  engine::Handle<engine::AudioSource> speaker;    // 2D one-shots
  engine::Handle<engine::AudioSource> speaker3D;  // positioned one-shots; moved before each play
  engine::Handle<engine::AudioSource> bgm;        // the music
  std::vector<engine::ResourceRef<engine::AudioClip>> clips;  // by clip number
  std::vector<engine::Handle<engine::AudioSource>> loopClips;  // by loop number

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void Update() override;

  // The cached instance while it lives, else the first active one of the loaded scenes.
  static SoundManager* Main();
  // The saved switch: sound is on unless DataManager's isMuteAudio says 1. With no DataManager
  // (or no value set on it) sound counts as on.
  static bool IsSoundActive();

  // One-shots, skipped while sound is off. A clip number outside the list throws.
  void PlayClipFrom2DSpeaker(int clipIndex);
  void PlayClipFrom2DSpeaker(const engine::ResourceRef<engine::AudioClip>& clip);
  void PlayClipFrom3DSpeaker(int clipIndex, const engine::Vector3& position);

  // Starts the music from volume 0 and fades it to 1 over a second, if sound is on and the music
  // is not already playing.
  void PlayBGM();
  // Another clip restarts the music with a fade; the clip already set changes nothing.
  void ChangeBGM(const engine::ResourceRef<engine::AudioClip>& clip);
  engine::ResourceRef<engine::AudioClip> GetBGMClip() const;

  // Applies the saved switch to every listener, the music and both speakers. Also cancels an ad
  // mute still waiting to happen, so an ad closed quickly cannot leave the game silent.
  void UpdateMute();

  // Starts a looped source if needed and raises it (at once to 1 with isMaxVolume, else by 10 a
  // second). Call it every frame to keep the loop up: on its own it falls by 1 a second.
  void PlayLoopClip(int clipIndex, bool isMaxVolume);

  // Half a second of real time later, silences every listener and pauses the music; a
  // full-screen ad is showing. UpdateMute brings the sound back.
  void MuteForAds();

 private:
  static void EnableListeners(bool enabled);

  engine::Tween bgmFade_;
  std::vector<engine::Tween> pendingAdMutes_;
};
