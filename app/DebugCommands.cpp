/*
 * Turns a command-line text into a checked debug command, and prints the option table from a
 * short-lived engine. Parsing splits the text from the right, then asks the option table whether
 * the name exists and the value suits it, so a command that is returned has passed both tests.
 */
#include "app/DebugCommands.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "app/Registration.h"
#include "debug/DebugOptionTable.h"
#include "engine/content/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/store/PrefsStore.h"

namespace app {

std::variant<DebugCommand, std::string> ParseDebugCommand(const std::string& text) {
  // The last '@' is the separator, so a value may contain one itself: "X=a@b@5" means the value
  // "a@b" at 5 seconds.
  const auto at = text.rfind('@');
  if (at == std::string::npos) return fmt::format("'{}': give the time as OPTION[=VALUE]@SECONDS", text);
  const std::string secondsText = text.substr(at + 1);
  char* end = nullptr;
  const double seconds = std::strtod(secondsText.c_str(), &end);
  // strtod stops at the first character it cannot read, so "5s" is refused. Empty text needs its
  // own test, because its end pointer already matches.
  if (secondsText.empty() || end != secondsText.c_str() + secondsText.size() || !std::isfinite(seconds) || seconds < 0) {
    return fmt::format("'{}': '{}' is not a number of seconds of 0 or more", text, secondsText);
  }
  DebugCommand command;
  command.text = text;
  command.seconds = seconds;
  const std::string setting = text.substr(0, at);
  const auto equals = setting.find('=');
  // Without '=' the position is npos and the whole setting is the name; the value then stays
  // unset, while "X=" gives an empty one.
  command.option = setting.substr(0, equals);
  if (equals != std::string::npos) command.value = setting.substr(equals + 1);
  const DebugOption* option = FindDebugOption(command.option);
  if (!option) return fmt::format("'{}': no debug option '{}'; `antcolony debug --list` lists them", text, command.option);
  if (const auto fault = option->CheckValue(command.value)) return fmt::format("'{}': {}", text, *fault);
  return command;
}

int ListDebugOptions(const std::filesystem::path& contentRoot, const std::string& scene, std::ostream& out) {
  RegisterGameTypes();
  engine::EngineOptions options;
  options.contentRoot = contentRoot.empty() ? engine::Engine::DefaultContentRoot() : contentRoot;
  options.prefs = engine::PrefsStore::OpenInMemory();  // a new save: the list writes nothing anywhere
  try {
    engine::Engine engine(options);
    if (scene.empty()) {
      engine.scenes().CreateScene("DebugList");
    } else {
      engine.scenes().LoadScene(scene);
    }
    DebugOptions debugOptions;
    out << FormatDebugOptionTable(debugOptions);
    return 0;
  } catch (const engine::ContentError& e) {
    engine::Log::Error(e.what());
    return 1;
  }
}

}  // namespace app
