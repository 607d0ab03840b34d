// Frame cost of the living colony as it grows (GrownColony.h): 20, 100 and 500 ant slots. Ten
// seconds of play warm the colony up (food in the store, auto-play on), then each iteration is
// one frame at 1/60 s.
//   BM_ColonyFrame/N     one frame of the colony with N ant slots
// Counters: ms_per_frame (the timed frames), warm_up_ms_per_frame (the first ten seconds, when
// most ants walk out to their first work), and the ants hatched, walking, working, idle and down
// as averaged once a simulated second over the timed frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include "bench/GrownColony.h"
#include "debug/ColonyStatus.h"
#include "engine/core/Log.h"

namespace {

using bench::MillisecondsSince;
using bench::RunningColony;

constexpr int kWarmUpFrames = 600;
constexpr int kTimedFrames = 600;

// The colony's ants summed over their types, as the status line counts them.
ColonyStatus::AntCounts CountAnts() {
  ColonyStatus::AntCounts all;
  const std::optional<ColonyStatus> status = TakeColonyStatus();
  if (!status) return all;
  for (const ColonyStatus::AntCounts& c : status->ants) {
    all.slots += c.slots;
    all.hatched += c.hatched;
    all.idle += c.idle;
    all.walking += c.walking;
    all.working += c.working;
    all.collapsed += c.collapsed;
  }
  return all;
}

// Adds up the ants' states once a simulated second, so the report says how busy the colony was
// over the timed frames, not just at their end.
class ActivitySampler {
 public:
  void Sample() {
    const ColonyStatus::AntCounts counts = CountAnts();
    hatched_ += counts.hatched;
    walking_ += counts.walking;
    working_ += counts.working;
    idle_ += counts.idle;
    down_ += counts.collapsed;
    ++samples_;
  }
  void Report(benchmark::State& state) const {
    const double n = samples_ > 0 ? samples_ : 1;
    state.counters["hatched"] = hatched_ / n;
    state.counters["walking"] = walking_ / n;
    state.counters["working"] = working_ / n;
    state.counters["idle"] = idle_ / n;
    state.counters["down"] = down_ / n;
  }

 private:
  double hatched_ = 0, walking_ = 0, working_ = 0, idle_ = 0, down_ = 0;
  int samples_ = 0;
};

void BM_ColonyFrame(benchmark::State& state) {
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  const int antCount = static_cast<int>(state.range(0));
  std::unique_ptr<RunningColony> made;
  try {
    made = std::make_unique<RunningColony>(antCount);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  RunningColony& colony = *made;
  const auto warmUpStart = std::chrono::steady_clock::now();
  for (int i = 0; i < kWarmUpFrames; ++i) colony.Frame();
  const double warmUpMs = MillisecondsSince(warmUpStart);

  ActivitySampler activity;
  double frameMs = 0.0;
  long frame = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    colony.Frame();
    frameMs += MillisecondsSince(start);
    if (++frame % 60 == 0) {
      state.PauseTiming();
      activity.Sample();
      state.ResumeTiming();
    }
  }
  state.counters["ants"] = antCount;
  state.counters["ms_per_frame"] = frame > 0 ? frameMs / static_cast<double>(frame) : 0.0;
  state.counters["warm_up_ms_per_frame"] = warmUpMs / kWarmUpFrames;
  activity.Report(state);
}
// A fixed count of frames: every ant count is timed over the same ten seconds of play.
BENCHMARK(BM_ColonyFrame)->Arg(20)->Arg(100)->Arg(500)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);

}  // namespace
