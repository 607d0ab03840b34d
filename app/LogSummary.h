#pragma once
// The last lines of every run: the warnings and errors it logged, counted by text.

#include <string>

#include "engine/core/Log.h"

namespace app {

// "summary: 3 warnings, 1 error", then one line per distinct message in order of first
// appearance: "x 2 warning: text".
std::string LogSummary(const engine::LogTally& tally);

}  // namespace app
