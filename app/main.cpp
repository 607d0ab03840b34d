// antcolony: runs the game's scenes. `antcolony run` steps a scene headless, frame by frame.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/RunArguments.h"
#include "app/RunCommand.h"

int main(int argc, char** argv) {
  CLI::App app{"antcolony: the ant colony game, run headless or in a window"};
  app.require_subcommand(1);

  app::RunOptions run;
  CLI::App* runCommand = app::AddRunCommand(app, run);

  if (const auto unknown = app::UnknownCommand(app, argc, argv)) {
    std::cerr << *unknown << "\nRun with --help for more information.\n";
    return 2;
  }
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
