// antcolony: runs the game's scenes. `antcolony run` steps a scene headless, frame by frame.
#include <iostream>

#include "app/RunArguments.h"
#include "app/RunCommand.h"

int main(int argc, char** argv) {
  app::RunOptions run;
  if (const auto exitCode = app::ParseCommandLine(argc, argv, run, std::cout, std::cerr)) return *exitCode;
  return app::Run(run);
}
