/*
 * Declares the commands with CLI11 and turns a command line into filled option structs or an exit
 * code. The Add functions bind options by reference, so parsing writes straight into the caller's
 * structs, which must outlive the CLI::App. Checks are attached to the options and run during the
 * parse, so a bad value ends there as a parse error. Only the debug listing is carried out here;
 * run and design are left to the caller, told by an empty result.
 */
#include "app/RunArguments.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <variant>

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
        // strtod stops at the first character it cannot read, so "2s" ends short of the text and
        // is refused. Empty text is tested apart, because there the end pointer matches without a
        // number having been read.
        if (text.empty() || end != text.c_str() + text.size()) return fmt::format("'{}' is not a number of seconds", text);
        // strtod also accepts "inf" and "nan". They are refused before the comparisons below,
        // which nan would slip through, since comparing it with a number is false.
        if (!std::isfinite(value)) return fmt::format("'{}' is not a finite number of seconds", text);
        if (value <= 0) return fmt::format("{} s is not above 0", text);
        if (most && value > *most) return fmt::format("{} s is longer than {} of {:g} s", text, mostName, *most);
        return {};
      },
      "SECONDS");
}

// CLI11 takes an empty string from a validator as a pass and other text as the error, so `why`
// must not be empty or the check would let empty text through.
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
  // RunScene reads an empty path as "use the default file", so an empty --save, as from an unset
  // shell variable, would otherwise open the user's own save.
  command->add_option("--save", run.savePath, "Saved-values file (default: the user's data folder)")
      ->check(NotEmpty("names no file; leave the option out to use the user's data folder"));
  command->add_option("--food-per-minute", run.foodPerMinute,
                      "Debug: food added to the colony's store at the start and every simulated minute")
      ->check(CLI::Range(0, 1000000))
      ->capture_default_str();
  command->add_flag("--auto-play", run.autoPlay, "Debug: the player ant carries the queen's eggs to empty ant slots; a save still in the tutorial "
                    "skips it first");
  // These names have to match WorkerTypeLabel: UpgradeType looks the text up there and gives no
  // type for one it does not find.
  command->add_option("--upgrade", run.upgrade,
                      "Debug: the player ant walks into the upgrade menu's entry zone, the menu buys one rank of this "
                      "ant type when the gems suffice, then closes")
      ->check(CLI::IsMember({"player", "work", "battle", "feeders"}));
  command->add_flag("--watch-reward-ads", run.watchRewardAds,
                    "Debug: starts the ad service and taps every reward item that shows, then its dialog's ad "
                    "button; the local ad plays and its grant, display and revenue are reported");
  command->add_flag("--auto-unlock", run.autoUnlock, "Debug: every unlock area that is ready to dig completes at once");
  // The callback treats whatever is not "back" as Next, which relies on the membership check
  // having let just the two words through. Without the option the callback does not run and
  // run.travel keeps its initial value.
  command
      ->add_option_function<std::string>(
          "--travel",
          [&run](const std::string& way) { run.travel = way == "back" ? RunOptions::Travel::Back : RunOptions::Travel::Next; },
          "Debug: the player ant walks into the travel area to the next world once its gate opens (next), or to the "
          "previous world (back)")
      ->check(CLI::IsMember({"next", "back"}));
  // A vector option would go on taking the words after its first value; allow_extra_args(false)
  // limits each --debug to one, and repeating the option adds more.
  command
      ->add_option_function<std::vector<std::string>>(
          "--debug",
          [&run](const std::vector<std::string>& texts) {
            // The check below has run by the time CLI11 calls this, so the text is known to parse
            // and std::get finds a command rather than throwing.
            for (const std::string& text : texts) run.debugCommands.push_back(std::get<DebugCommand>(ParseDebugCommand(text)));
          },
          "Debug: sets a debug console option, or presses its action, once the run has gone on for SECONDS of simulated "
          "time (unscaled, so a pause does not hold it back), e.g. TimeScaleDebug=5@120 or Add1000Food@60; repeatable. "
          "`antcolony debug --list` lists the options")
      ->check(CLI::Validator(
          [](std::string& text) {
            const auto parsed = ParseDebugCommand(text);
            return std::holds_alternative<std::string>(parsed) ? std::get<std::string>(parsed) : std::string();
          },
          "OPTION[=VALUE]@SECONDS"))
      ->allow_extra_args(false);
  command->add_flag("--fresh-save", run.freshSave,
                    "If the saved-values file cannot be read, set it aside and start on empty data");
  command->add_flag("--strict", run.strict, "Exit 1 when any error was logged during the run");
  // default_str just sets what the help shows. The format used when the option is left out is the
  // one RunOptions starts with, so the two have to agree.
  command
      ->add_option_function<std::string>(
          "--report", [&run](const std::string& format) { run.report = format == "jsonl" ? ReportFormat::Jsonl : ReportFormat::Text; },
          "Status report format: text (a line each) or jsonl (a JSON object each)")
      ->check(CLI::IsMember({"text", "jsonl"}))
      ->default_str("text");
  // No upper limit, but it must be above 0 because StepFrames divides the elapsed time by it.
  command->add_option("--report-every", run.reportEvery, "Simulated seconds between status reports")
      ->check(Seconds(std::nullopt, ""))
      ->capture_default_str();
  return command;
}

CLI::App* AddDebugCommand(CLI::App& app, DebugListOptions& options) {
  CLI::App* command = app.add_subcommand("debug", "The debug console's options");
  // Being required, it makes a bare `debug` a parse error; ParseCommandLine can therefore print
  // the list without looking at options.list.
  command->add_flag("--list", options.list, "Print every option with its category, kind, range and current value")
      ->required();
  command->add_option("--content", options.contentRoot, "Content folder (scenes, resources, settings)")
      ->check(CLI::ExistingDirectory);
  command->add_option("--scene", options.scene, "Read the values over this scene on a new save (default: no scene)");
  return command;
}

CLI::App* AddDesignCommand(CLI::App& app, DesignOptions& design) {
  CLI::App* command = app.add_subcommand(
      "design", "Run a design-time command on a component of a scene file and write the file back with only its change");
  // The positionals are not marked required, since `design --list` goes without them; Design
  // refuses when one it needs is empty.
  command->add_option("SCENE", design.scene, "Scene file, or the name of a scene in the content's scenes/ folder");
  command->add_option("OBJECT-PATH", design.objectPath, "The object's names from the root, joined by '/'");
  command->add_option("COMMAND", design.command, "The command, offered by one of the object's components");
  command->add_option("ARGS", design.arguments, "The command's arguments; a SHEET is a tab-separated file or the text itself");
  command->add_flag("--list", design.list, "Print the commands each component class offers");
  command->add_flag("--dry-run", design.dryRun, "Print the change instead of writing it");
  command->add_option("--content", design.contentRoot,
                      "Content folder for the scene's templates (default: the one holding the scene file)")
      ->check(CLI::ExistingDirectory);
  // Runs when the command was given, which is how the shorter ParseCommandLine tells design from
  // run.
  command->callback([&design] { design.requested = true; });
  return command;
}

std::optional<std::string> UnknownCommand(const CLI::App& app, int argc, const char* const* argv) {
  if (argc < 2) return std::nullopt;
  const std::string first = argv[1];
  // An option in first place, such as --help, is left for the parser to judge.
  if (first.starts_with("-")) return std::nullopt;
  std::string names;
  bool known = false;
  // With a filter, get_subcommands goes through the declared commands; without one it would return
  // those already parsed, and nothing has been parsed at this point.
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    known = known || command->get_name() == first;
    names += (names.empty() ? "" : ", ") + command->get_name();
  }
  if (known) return std::nullopt;
  return fmt::format("Unknown command '{}'; the commands are: {}", first, names);
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, RunOptions& options, std::ostream& out,
                                    std::ostream& err) {
  DesignOptions design;
  const auto exitCode = ParseCommandLine(argc, argv, options, design, out, err);
  if (!exitCode && design.requested) {
    err << "design is not run from here\n";
    return 2;
  }
  return exitCode;
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, RunOptions& options, DesignOptions& design,
                                    std::ostream& out, std::ostream& err) {
  CLI::App app{"antcolony: the ant colony game, run headless or in a window"};
  app.require_subcommand(1);
  CLI::App* runCommand = AddRunCommand(app, options);
  DebugListOptions listOptions;
  CLI::App* debugCommand = AddDebugCommand(app, listOptions);
  CLI::App* designCommand = AddDesignCommand(app, design);

  // Asked before parsing, so a mistyped command gets a message listing the real ones instead of
  // the parser's general error.
  if (const auto unknown = UnknownCommand(app, argc, argv)) {
    err << *unknown << "\nRun with --help for more information.\n";
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // The help requests derive from ParseError in CLI11, so they are caught ahead of it; exit
    // prints the help and returns 0.
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints; CLI11's own code is dropped so that a faulty command line
    // gives 2 whatever the fault.
    app.exit(e, out, err);
    return 2;
  }
  if (runCommand->parsed() || designCommand->parsed()) return std::nullopt;
  if (debugCommand->parsed()) return ListDebugOptions(listOptions.contentRoot, listOptions.scene, out);
  return 2;
}

}  // namespace app
