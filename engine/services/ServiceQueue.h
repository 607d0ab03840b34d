#pragma once
// Where the stand-in services' answers come from: calls posted with a delay on unscaled time, run
// on the frame loop (the physics phase hook, before starts and updates) like the main-thread
// callbacks of a real service. One queue per engine.
//
// Calls due in the same frame run in order of due time, then of posting. A call posted while the
// queue runs waits for the next frame even with no delay, so an answer never arrives inside the
// call that asked for it. Calls whose lifetime token is cancelled are dropped.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/flow/Cancellation.h"

namespace engine::services {

class ServiceQueue {
 public:
  ServiceQueue();
  ServiceQueue(const ServiceQueue&) = delete;
  ServiceQueue& operator=(const ServiceQueue&) = delete;

  static ServiceQueue& Current();

  void Post(double delaySeconds, std::function<void()> call, CancellationToken lifetime = {});
  std::size_t PendingCount() const { return pending_.size(); }

 private:
  struct Pending {
    double due;
    std::uint64_t serial;
    std::function<void()> call;
    CancellationToken lifetime;
  };
  void RunDue();

  std::vector<Pending> pending_;
  std::uint64_t nextSerial_ = 1;
};

}  // namespace engine::services
