#pragma once
// The status report of a run, written to stdout: the colony's status in a colony scene, what the
// loaded scenes hold in any other.

#include "app/RunCommand.h"
#include "engine/core/Engine.h"

namespace app {

void PrintReport(engine::Engine& engine, ReportFormat format);

}  // namespace app
