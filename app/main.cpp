// antcolony: runs the game's scenes. `antcolony run` steps a scene headless, frame by frame.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/RunCommand.h"

int main(int argc, char** argv) {
  CLI::App app{"antcolony: the ant colony game, run headless or in a window"};
  app.require_subcommand(1);

  app::RunOptions run;
  CLI::App* runCommand = app.add_subcommand("run", "Load a scene and step the frame loop headless");
  runCommand->add_option("--scene", run.scene, "Scene to load from the content's scenes/ folder")->capture_default_str();
  runCommand->add_option("--frames", run.frames, "Number of frames to step")->check(CLI::Range(0L, 1000000000L))->capture_default_str();
  runCommand->add_option("--dt", run.dt, "Frame time in seconds")->check(CLI::Range(1e-4, 1.0))->capture_default_str();
  runCommand->add_option("--content", run.contentRoot, "Content folder (scenes, resources, settings)")
      ->check(CLI::ExistingDirectory);
  runCommand->add_option("--save", run.savePath, "Saved-values file (default: the user's data folder)");
  runCommand->add_option("--food-per-minute", run.foodPerMinute,
                         "Debug: food added to the colony's store at the start and every simulated minute")
      ->check(CLI::Range(0, 1000000))
      ->capture_default_str();
  runCommand->add_flag("--auto-play", run.autoPlay, "Debug: the player ant carries the queen's eggs to empty ant slots");
  runCommand->add_flag("--fresh-save", run.freshSave,
                       "If the saved-values file cannot be read, set it aside and start on empty data");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }

  if (runCommand->parsed()) return app::Run(run);
  return 2;
}
