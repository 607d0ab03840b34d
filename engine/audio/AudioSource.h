#pragma once
// Sound emitters, headless: play state and timing, with every change logged to the AudioLog
// for the window front end. Sounds run on unscaled time, as heard in the real world: a time
// scale of 0 does not stop them (AudioListener::SetPause does).

#include <vector>

#include "engine/core/Component.h"
#include "engine/content/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLog.h"

namespace engine {

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  // After every game Update, so a sound started this frame is timed from this frame.
  static constexpr int RunOrder = 20000;

  ResourceRef<AudioClip> clip;
  float volume = 1;  // may change at any time; the front end reads it live
  float pitch = 1;   // playback rate: a clip at pitch 2 ends in half its length
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` each time the source becomes enabled and active
  float spatialBlend = 0;   // 0 = 2D, 1 = 3D
  float minDistance = 1;
  float maxDistance = 500;
  bool mute = false;  // silent, but time runs on
  bool ignoreListenerPause = false;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Starts `clip` from the beginning (restarting it if it plays).
  void Play();
  // Plays a clip once over whatever plays, at volume x volumeScale; it does not loop and does
  // not change `time`. A null or unknown clip logs a warning.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
  void PlayOneShot(const ResourceRef<AudioClip>& oneShot, float volumeScale = 1);
  // Pauses and resumes the clip and the one-shots.
  void Pause();
  void UnPause();
  // Ends the clip and the one-shots; time goes back to 0.
  void Stop();

  // The clip or a one-shot is sounding (a paused source is not playing).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the clip.
  float time() const { return time_; }
  void SetTime(float seconds);

  // A one-shot 3D sound at a world position, owned by no source.
  static void PlayClipAtPoint(AudioClip* sound, const Vector3& position, float volume = 1);

  // What a frame does with `unscaledDeltaTime` seconds.
  void Advance(float unscaledDeltaTime);

 private:
  AudioEvent Event(AudioEventKind kind, const std::string& clipName, float eventVolume);
  AudioClip* ClipOrWarn(AudioClip* found, const std::string& name, const char* what);

  bool playing_ = false;  // the clip (not one-shots)
  bool paused_ = false;
  float time_ = 0;
  float clipLength_ = 0;           // of the clip as it was when played
  std::vector<float> oneShotsLeft_;  // seconds of clip left, per one-shot
};

}  // namespace engine
