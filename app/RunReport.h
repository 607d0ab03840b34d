#pragma once
// The status report of a run, written to stdout: the colony's status in a colony scene, what the
// loaded scenes hold in any other.

#include <string>

#include "app/RunCommand.h"
#include "engine/core/Engine.h"

namespace app {

void PrintReport(engine::Engine& engine, ReportFormat format);
// A line of what a debug option did, between the reports: "t=12s upgrade menu: ...", or a JSON
// object {"t", "frame", "note"}.
void PrintNote(engine::Engine& engine, ReportFormat format, const std::string& note);

// One line when the active scene changes ("t=12s scene change: Game -> Game2").
void PrintSceneChange(engine::Engine& engine, ReportFormat format, const std::string& from, const std::string& to);

}  // namespace app
