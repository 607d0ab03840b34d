#pragma once
// Calls an action every `loopTime` seconds of game time until the token is cancelled.
// ResetTimer() starts the current wait over (nothing is called for it); an action that throws
// ends the calls with an error line. The loop shares its state with this object, so dropping
// the object leaves the loop running until its token ends.

#include <functional>
#include <memory>

#include "engine/flow/Cancellation.h"
#include "engine/flow/Reactive.h"
#include "engine/flow/Task.h"

class PeriodicCallService {
 public:
  PeriodicCallService(engine::CancellationToken ct, std::function<void()> periodicFunction, float loopTime);
  ~PeriodicCallService();
  PeriodicCallService(const PeriodicCallService&) = delete;
  PeriodicCallService& operator=(const PeriodicCallService&) = delete;

  // Starts the current wait over with the full loop time. Does nothing once disposed.
  void ResetTimer();
  // Ends the reset signal; later calls do nothing.
  void Dispose();
  bool disposed() const { return state_->_disposed; }

 private:
  struct State {
    engine::Subject<engine::Unit> _resetSubject;
    bool _disposed = false;
    void Dispose();
  };
  static engine::Task<> Loop(std::shared_ptr<State> state, engine::CancellationToken ct,
                             std::function<void()> periodicFunction, float loopTime);

  std::shared_ptr<State> state_ = std::make_shared<State>();
};
