// antcolony: runs the game's scenes. `antcolony run` steps a scene headless, frame by frame;
// `antcolony design` runs a design-time command on a scene file.
#include <iostream>

#include "app/DesignCommand.h"
#include "app/RunArguments.h"
#include "app/RunCommand.h"

int main(int argc, char** argv) {
  app::RunOptions run;
  app::DesignOptions design;
  if (const auto exitCode = app::ParseCommandLine(argc, argv, run, design, std::cout, std::cerr)) return *exitCode;
  if (design.requested) return app::Design(design, std::cout, std::cerr);
  return app::Run(run);
}
