/*
 * Plays the game's sounds through one shared instance and keeps them in line with the saved mute
 * switch. IsSoundActive reads that switch afresh on each call, so new one-shots and the loops
 * follow a change at once, while the listeners, the music and the speaker volumes follow it when
 * UpdateMute runs. Loop volumes are pulled two ways: PlayLoopClip raises them and Update lowers
 * them each frame. MuteForAds and UpdateMute work as a pair around an ad and share the list of
 * delayed mutes.
 */
#include "shell/SoundManager.h"

#include <algorithm>

#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/flow/Time.h"
#include "engine/flow/TweenScheduler.h"
#include "engine/audio/AudioListener.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::ResourceRef;

namespace {
constexpr float kBgmFadeSeconds = 1.0f;
constexpr float kAdMuteDelaySeconds = 0.5f;
constexpr float kLoopRisePerSecond = 10.0f;

engine::MainCache<SoundManager>& Cache() { return engine::Engine::Current().Statics<engine::MainCache<SoundManager>>(); }
}  // namespace

void SoundManager::Fields(engine::FieldVisitor& f) {
  f("speaker", speaker);
  f("speaker3D", speaker3D);
  f("bgm", bgm);
  f("clips", clips);
  f("loopClips", loopClips);
}

// A failed search leaves an empty handle in the cache, so the next call searches again. Callers
// must be ready for null.
SoundManager* SoundManager::Main() {
  auto& cache = Cache();
  if (SoundManager* cached = cache.instance.Get()) return cached;
  SoundManager* found = engine::FindObjectOfType<SoundManager>();
  cache.instance = engine::Handle<SoundManager>(found);
  return found;
}

bool SoundManager::IsSoundActive() {
  const DataManager* data = DataManager::Main();
  if (!data) return true;
  const LevelValue* mute = data->isMuteAudio.Get();
  return !mute || mute->Value() == 0;
}

void SoundManager::Awake() {
  auto& cache = Cache();
  if (!cache.instance) cache.instance = engine::Handle<SoundManager>(this);
  // Main() may have cached an instance before its Awake ran, so the test is against this object,
  // not on who wakes first. A duplicate returns before UpdateMute and so never touches the sound.
  if (cache.instance.Get() != this) {
    // An earlier scene's instance already plays; it keeps the music going.
    engine::Destroy(gameObject());
    return;
  }
  gameObject()->DontDestroyOnLoad();
  UpdateMute();
}

void SoundManager::Update() {
  const bool on = IsSoundActive();
  const float dt = engine::Time::deltaTime();
  for (const auto& handle : loopClips) {
    AudioSource* loop = handle.Get();
    if (!loop) continue;
    // A loop at volume 1 that no caller raises is silent after one second and then stopped. With
    // sound off it drops to 0 and stops in the same frame.
    loop->volume = on ? std::max(0.0f, loop->volume - dt) : 0.0f;
    if (loop->volume <= 0) loop->Stop();
  }
}

void SoundManager::PlayClipFrom2DSpeaker(int clipIndex) {
  // The switch is tested before at(), so a bad number throws only while sound is on. A negative
  // number turns into a huge index and throws as well.
  if (!IsSoundActive()) return;
  PlayClipFrom2DSpeaker(clips.at(static_cast<std::size_t>(clipIndex)));
}

void SoundManager::PlayClipFrom2DSpeaker(const ResourceRef<AudioClip>& clip) {
  if (!IsSoundActive()) return;
  if (AudioSource* source = speaker.Get()) source->PlayOneShot(clip);
}

void SoundManager::PlayClipFrom3DSpeaker(int clipIndex, const engine::Vector3& position) {
  if (!IsSoundActive()) return;
  const ResourceRef<AudioClip>& clip = clips.at(static_cast<std::size_t>(clipIndex));
  AudioSource* source = speaker3D.Get();
  if (!source) return;
  source->transform().SetPosition(position);
  source->PlayOneShot(clip);
}

void SoundManager::PlayBGM() {
  AudioSource* music = bgm.Get();
  if (!music || !IsSoundActive() || music->isPlaying()) return;
  music->volume = 0;
  music->Play();
  // Music paused within its first second can leave the earlier fade running; unless killed, that
  // fade would write the volume alongside the new one.
  bgmFade_.Kill();
  // The callbacks hold a handle instead of the raw pointer, so a source destroyed during the fade
  // is skipped.
  const engine::Handle<AudioSource> target(music);
  bgmFade_ = engine::Tweens()
                 .To([target] { return target ? target->volume : 0.0f; },
                     [target](float v) {
                       if (target) target->volume = v;
                     },
                     1.0f, kBgmFadeSeconds)
                 .SetEase(engine::Ease::Linear)
                 .SetLink(gameObject()->destroyToken())
                 .OnComplete([target] {
                   if (target) target->volume = 1;
                 });
}

void SoundManager::ChangeBGM(const ResourceRef<AudioClip>& clip) {
  AudioSource* music = bgm.Get();
  if (!music || music->clip.name() == clip.name()) return;
  // PlayBGM does nothing while the source is playing, hence the pause first. With sound off the
  // new clip is only stored, and UpdateMute starts it once sound is back on.
  music->Pause();
  music->clip = clip;
  PlayBGM();
}

ResourceRef<AudioClip> SoundManager::GetBGMClip() const {
  const AudioSource* music = bgm.Get();
  return music ? music->clip : ResourceRef<AudioClip>();
}

void SoundManager::UpdateMute() {
  for (engine::Tween& pending : pendingAdMutes_) pending.Kill();
  pendingAdMutes_.clear();

  const bool on = IsSoundActive();
  EnableListeners(on);
  if (AudioSource* music = bgm.Get()) {
    if (on && !music->isPlaying()) PlayBGM();
    if (!on && music->isPlaying()) music->Pause();
  }
  const float volume = on ? 1.0f : 0.0f;
  if (AudioSource* source = speaker.Get()) source->volume = volume;
  if (AudioSource* source = speaker3D.Get()) source->volume = volume;
}

void SoundManager::PlayLoopClip(int clipIndex, bool isMaxVolume) {
  if (!IsSoundActive()) return;
  AudioSource* loop = loopClips.at(static_cast<std::size_t>(clipIndex)).Get();
  if (!loop) return;
  // With frames of 0.02 s a call adds 0.2 and Update takes 0.02 away, so a loop called every frame
  // climbs from 0 to 1 in about six frames.
  if (!loop->isPlaying()) loop->Play();
  loop->volume =
      isMaxVolume ? 1.0f : std::clamp(loop->volume + kLoopRisePerSecond * engine::Time::deltaTime(), 0.0f, 1.0f);
}

void SoundManager::MuteForAds() {
  // Drops finished calls so the list does not grow with every ad; those still waiting must stay,
  // as UpdateMute can only kill what is listed.
  std::erase_if(pendingAdMutes_, [](const engine::Tween& t) { return !t.IsActive(); });
  pendingAdMutes_.push_back(engine::Tweens()
                                .DelayedCall(kAdMuteDelaySeconds,
                                             [this] {
                                               EnableListeners(false);
                                               if (AudioSource* music = bgm.Get()) music->Pause();
                                             })
                                .SetUpdate(true)
                                .SetLink(gameObject()->destroyToken()));
}

void SoundManager::EnableListeners(bool enabled) {
  for (engine::AudioListener* listener : engine::FindObjectsOfType<engine::AudioListener>(true)) {
    listener->SetEnabled(enabled);
  }
}
