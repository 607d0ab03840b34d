#pragma once
// What particle systems did this run, in order: tests read it, the window front end will
// follow it to draw.

#include <string>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class ParticleSystem;

enum class ParticleEventKind {
  Play,      // started, restarted or resumed
  Pause,
  Stop,      // Stop() or the component going inactive
  Clear,
  Finished,  // the last particle of a stopped or ended system died
};

struct ParticleEvent {
  ParticleEventKind kind;
  Handle<ParticleSystem> system;
  std::string path;  // the object's path when it happened
  int frame = 0;
};

class ParticleLog {
 public:
  // The current engine's log.
  static ParticleLog& Current();

  void Add(ParticleEvent event) { events_.push_back(std::move(event)); }
  const std::vector<ParticleEvent>& Events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<ParticleEvent> events_;
};

}  // namespace engine
