#pragma once
// Every change to what is heard this run, in order: tests read it, the window front end will
// play from it. A non-looping sound that runs to its end logs nothing more: it just ends.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {

class AudioSource;

enum class AudioEventKind { Play, OneShot, Stop, Pause, UnPause };

struct AudioEvent {
  AudioEventKind kind = AudioEventKind::Play;
  std::string clip;  // the clip's resource name; empty for Stop/Pause/UnPause of nothing
  float volume = 1;  // the source's volume (times the one-shot's scale), before mute
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  float spatialBlend = 0;  // 0 = 2D, 1 = 3D
  bool is3D = false;       // any 3D part: spatialBlend > 0
  float minDistance = 1;
  float maxDistance = 500;
  Vector3 position{0, 0, 0};  // world position of the source when it happened
  Handle<AudioSource> source;  // empty for PlayClipAtPoint
  std::string sourcePath;      // the source object's path; empty for PlayClipAtPoint
  int frame = 0;
};

class AudioLog {
 public:
  // The current engine's log.
  static AudioLog& Current();

  void Add(AudioEvent event) { events_.push_back(std::move(event)); }
  const std::vector<AudioEvent>& Events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<AudioEvent> events_;
};

}  // namespace engine
