#pragma once
// The debug console's options given on the command line: `--debug OPTION[=VALUE]@SECONDS` sets
// an option (or presses an action) once the run has gone on for SECONDS of simulated time, and
// `antcolony debug --list` prints the option table.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

namespace app {

struct DebugCommand {
  std::string option;
  std::optional<std::string> value;  // none for an action
  double seconds = 0;                // of the run's unscaled clock, so a pause does not hold it back
  std::string text;                  // as given
};

// The command, or why the text is not one (naming the text and the fault).
std::variant<DebugCommand, std::string> ParseDebugCommand(const std::string& text);

// Prints the option table as a console would show it over `scene` (none: no scene) on a new
// save; 0, or 1 when the scene cannot be loaded.
int ListDebugOptions(const std::filesystem::path& contentRoot, const std::string& scene, std::ostream& out);

}  // namespace app
