#pragma once
// Waits on an outside service never hang the game: each has a time limit, after which the
// caller logs that the service was late and goes on without it.

#include <functional>

#include "engine/flow/Cancellation.h"
#include "engine/flow/Task.h"

// Checks `condition` once per frame (from the next frame on) for at most `seconds` of scaled
// time. True when the condition held, false when the time ran out first. Cancelling `ct` ends
// the wait as cancelled.
engine::Task<bool> WaitUntilOrTimeout(std::function<bool()> condition, float seconds, engine::CancellationToken ct);

// Runs `task` for at most `seconds` of scaled time: true when it finished, false when the time
// ran out first (the task is then ended where it waits). Its exception reaches the caller.
engine::Task<bool> FinishesWithin(engine::Task<> task, float seconds, engine::CancellationToken ct);
