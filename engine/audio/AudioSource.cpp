/*
 * Tracks what a source is playing by counting time, and logs each change as an event instead of
 * producing sound. Play and PlayOneShot start the clocks, Update feeds them through Advance, and
 * Stop clears them. The main clip counts up in time_ while one-shots count down in their own list,
 * and a single paused_ flag holds both.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/flow/Time.h"
#include "engine/audio/AudioListener.h"

namespace engine {

void AudioSource::Fields(FieldVisitor& f) {
  f("clip", clip);
  f("volume", volume);
  f("pitch", pitch);
  f("loop", loop);
  f("playOnAwake", playOnAwake);
  f("spatialBlend", spatialBlend);
  f("minDistance", minDistance);
  f("maxDistance", maxDistance);
  f("mute", mute);
  f("ignoreListenerPause", ignoreListenerPause);
}

void AudioSource::OnEnable() {
  // The empty check comes first so that a source without a clip does not log a warning each time
  // it is enabled.
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() { Advance(Time::unscaledDeltaTime()); }

AudioClip* AudioSource::ClipOrWarn(AudioClip* found, const std::string& name, const char* what) {
  if (!found) {
    Log::WarningF("AudioSource on '{}': {} has no clip{}", gameObject()->Path(), what,
                  name.empty() ? std::string() : " named '" + name + "'");
  }
  return found;
}

AudioEvent AudioSource::Event(AudioEventKind kind, const std::string& clipName, float eventVolume) {
  AudioEvent event;
  event.kind = kind;
  event.clip = clipName;
  event.volume = eventVolume;
  event.pitch = pitch;
  // Only a Play event can carry the loop flag, since one-shots never repeat.
  event.loop = loop && kind == AudioEventKind::Play;
  event.mute = mute;
  event.spatialBlend = spatialBlend;
  event.is3D = spatialBlend > 0;
  event.minDistance = minDistance;
  event.maxDistance = maxDistance;
  event.position = transform().position();
  event.source = Handle<AudioSource>(this);
  event.sourcePath = gameObject()->Path();
  event.frame = Time::frameCount();
  return event;
}

void AudioSource::Play() {
  AudioClip* played = ClipOrWarn(clip.Get(), clip.name(), "Play");
  if (!played) return;
  playing_ = true;
  paused_ = false;
  time_ = 0;
  // Taken once here, so Advance and SetTime work with this length even if `clip` is set to another
  // sound meanwhile.
  clipLength_ = played->length;
  AudioLog::Current().Add(Event(AudioEventKind::Play, played->name(), volume));
}

void AudioSource::PlayOneShot(const ResourceRef<AudioClip>& oneShot, float volumeScale) {
  if (AudioClip* found = ClipOrWarn(oneShot.Get(), oneShot.name(), "PlayOneShot")) PlayOneShot(found, volumeScale);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!ClipOrWarn(oneShot, {}, "PlayOneShot")) return;
  // The pause flag is shared, so starting a one-shot also lets a paused clip run on, without an
  // UnPause event.
  paused_ = false;
  oneShotsLeft_.push_back(oneShot->length);
  AudioLog::Current().Add(Event(AudioEventKind::OneShot, oneShot->name(), volume * volumeScale));
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  paused_ = true;
  // With only one-shots sounding, the clip name is left empty.
  AudioLog::Current().Add(Event(AudioEventKind::Pause, playing_ ? clip.name() : std::string(), volume));
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  AudioLog::Current().Add(Event(AudioEventKind::UnPause, playing_ ? clip.name() : std::string(), volume));
}

void AudioSource::Stop() {
  // Both values are read before the state is cleared. A source that was silent logs no Stop, so
  // disabling an idle one adds nothing to the log.
  const bool sounding = playing_ || !oneShotsLeft_.empty();
  const std::string stopped = playing_ ? clip.name() : std::string();
  playing_ = false;
  paused_ = false;
  time_ = 0;
  oneShotsLeft_.clear();
  if (sounding) AudioLog::Current().Add(Event(AudioEventKind::Stop, stopped, volume));
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShotsLeft_.empty()); }

// The length is 0 until the first Play, and Play rewinds, so a start position has to be set after
// Play.
void AudioSource::SetTime(float seconds) { time_ = std::clamp(seconds, 0.0f, std::max(0.0f, clipLength_)); }

void AudioSource::Advance(float unscaledDeltaTime) {
  if (!isPlaying()) return;
  if (AudioListener::pause() && !ignoreListenerPause) return;
  // A negative pitch uses up time like a positive one: 0.1 seconds at pitch -2 plays 0.2 seconds
  // of clip.
  const float played = unscaledDeltaTime * std::abs(pitch);
  if (playing_) {
    time_ += played;
    if (time_ >= clipLength_) {
      if (loop && clipLength_ > 0) {
        // Keeps the overshoot so loops do not drift: with length 1.25, a time of 1.30 wraps to
        // 0.05. A clip of length 0 ends even when looping, as fmod by 0 would give NaN.
        time_ = std::fmod(time_, clipLength_);
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  for (float& left : oneShotsLeft_) left -= played;
  std::erase_if(oneShotsLeft_, [](float left) { return left <= 0; });
}

void AudioSource::PlayClipAtPoint(AudioClip* sound, const Vector3& position, float volume) {
  if (!sound) {
    Log::Warning("AudioSource.PlayClipAtPoint: no clip");
    return;
  }
  AudioEvent event;
  event.kind = AudioEventKind::OneShot;
  event.clip = sound->name();
  event.volume = volume;
  event.spatialBlend = 1;
  event.is3D = true;
  event.position = position;
  event.frame = Time::frameCount();
  AudioLog::Current().Add(std::move(event));
}

}  // namespace engine
