#include "app/RunArguments.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

#include "engine/flow/Time.h"

namespace app {

namespace {

// Seconds given on the command line: a finite number above 0 and, when `most` is set, not above
// it (`mostName` says what that limit is).
CLI::Validator Seconds(std::optional<double> most, const std::string& mostName) {
  return CLI::Validator(
      [most, mostName](std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size()) return fmt::format("'{}' is not a number of seconds", text);
        if (!std::isfinite(value)) return fmt::format("'{}' is not a finite number of seconds", text);
        if (value <= 0) return fmt::format("{} s is not above 0", text);
        if (most && value > *most) return fmt::format("{} s is longer than {} of {:g} s", text, mostName, *most);
        return {};
      },
      "SECONDS");
}

CLI::Validator NotEmpty(const std::string& why) {
  return CLI::Validator([why](std::string& text) { return text.empty() ? why : std::string(); }, "NOT EMPTY");
}

}  // namespace

CLI::App* AddRunCommand(CLI::App& app, RunOptions& run) {
  // The engine cuts a longer frame to this; a longer --dt would not be the frame time asked for.
  const double frameCap = engine::TimeState{}.maximumDeltaTime;
  CLI::App* command = app.add_subcommand("run", "Load a scene and step the frame loop headless");
  command->add_option("--scene", run.scene,
                      "Scene to load from the content's scenes/ folder (default: the world last travelled to, "
                      "Game on a new save)");
  command->add_option("--frames", run.frames, "Number of frames to step")->check(CLI::Range(0L, 1000000000L))->capture_default_str();
  command->add_option("--dt", run.dt, "Frame time in seconds, above 0 and at most the engine's frame cap (1/3 s)")
      ->check(Seconds(frameCap, "the engine's frame cap"))
      ->capture_default_str();
  command->add_option("--content", run.contentRoot, "Content folder (scenes, resources, settings)")
      ->check(CLI::ExistingDirectory);
  command->add_option("--save", run.savePath, "Saved-values file (default: the user's data folder)")
      ->check(NotEmpty("names no file; leave the option out to use the user's data folder"));
  command->add_option("--food-per-minute", run.foodPerMinute,
                      "Debug: food added to the colony's store at the start and every simulated minute")
      ->check(CLI::Range(0, 1000000))
      ->capture_default_str();
  command->add_flag("--auto-play", run.autoPlay, "Debug: the player ant carries the queen's eggs to empty ant slots; a save still in the tutorial "
                    "skips it first");
  command->add_option("--upgrade", run.upgrade,
                      "Debug: the player ant walks into the upgrade menu's entry zone, the menu buys one rank of this "
                      "ant type when the gems suffice, then closes")
      ->check(CLI::IsMember({"player", "work", "battle", "feeders"}));
  command->add_flag("--watch-reward-ads", run.watchRewardAds,
                    "Debug: starts the ad service and taps every reward item that shows, then its dialog's ad "
                    "button; the local ad plays and its grant, display and revenue are reported");
  command->add_flag("--auto-unlock", run.autoUnlock, "Debug: every unlock area that is ready to dig completes at once");
  command
      ->add_option_function<std::string>(
          "--travel",
          [&run](const std::string& way) { run.travel = way == "back" ? RunOptions::Travel::Back : RunOptions::Travel::Next; },
          "Debug: the player ant walks into the travel area to the next world once its gate opens (next), or to the "
          "previous world (back)")
      ->check(CLI::IsMember({"next", "back"}));
  command->add_flag("--fresh-save", run.freshSave,
                    "If the saved-values file cannot be read, set it aside and start on empty data");
  command->add_flag("--strict", run.strict, "Exit 1 when any error was logged during the run");
  command
      ->add_option_function<std::string>(
          "--report", [&run](const std::string& format) { run.report = format == "jsonl" ? ReportFormat::Jsonl : ReportFormat::Text; },
          "Status report format: text (a line each) or jsonl (a JSON object each)")
      ->check(CLI::IsMember({"text", "jsonl"}))
      ->default_str("text");
  command->add_option("--report-every", run.reportEvery, "Simulated seconds between status reports")
      ->check(Seconds(std::nullopt, ""))
      ->capture_default_str();
  return command;
}

std::optional<std::string> UnknownCommand(const CLI::App& app, int argc, const char* const* argv) {
  if (argc < 2) return std::nullopt;
  const std::string first = argv[1];
  if (first.starts_with("-")) return std::nullopt;
  std::string names;
  bool known = false;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    known = known || command->get_name() == first;
    names += (names.empty() ? "" : ", ") + command->get_name();
  }
  if (known) return std::nullopt;
  return fmt::format("Unknown command '{}'; the commands are: {}", first, names);
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, RunOptions& options, std::ostream& out,
                                    std::ostream& err) {
  CLI::App app{"antcolony: the ant colony game, run headless or in a window"};
  app.require_subcommand(1);
  CLI::App* runCommand = AddRunCommand(app, options);

  if (const auto unknown = UnknownCommand(app, argc, argv)) {
    err << *unknown << "\nRun with --help for more information.\n";
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    app.exit(e, out, err);
    return 2;
  }
  if (runCommand->parsed()) return std::nullopt;
  return 2;
}

}  // namespace app
