/*
 * Races a condition or a task against a delay and reports which came first: index 0 is the work,
 * index 1 the time limit.
 */
#include "services/BoundedWait.h"

#include "engine/flow/FrameWait.h"
#include "engine/flow/TaskCombinators.h"

engine::Task<bool> WaitUntilOrTimeout(std::function<bool()> condition, float seconds, engine::CancellationToken ct) {
  const std::size_t first = co_await engine::WhenAny(engine::ToTask(engine::WaitUntil(std::move(condition), ct)),
                                                     engine::ToTask(engine::Delay(seconds, ct)));
  co_return first == 0;
}

engine::Task<bool> FinishesWithin(engine::Task<> task, float seconds, engine::CancellationToken ct) {
  std::vector<engine::Task<>> tasks;
  // The task must go in first, because the result below tests for index 0.
  tasks.push_back(std::move(task));
  tasks.push_back(engine::ToTask(engine::Delay(seconds, ct)));
  const std::size_t first = co_await engine::WhenAny(std::move(tasks));
  co_return first == 0;
}
