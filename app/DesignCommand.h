#pragma once
// `antcolony design SCENE OBJECT-PATH COMMAND [ARGS...]`: runs a design-time command on a
// component of a scene file and writes the file back with only what the command changed.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct DesignOptions {
  bool requested = false;  // the command line asked for `design`
  bool list = false;       // print the commands each component class offers
  bool dryRun = false;     // print the change instead of writing it
  std::string scene;       // a scene file, or the name of one in the content's scenes/
  std::string objectPath;  // names from the root, joined by "/"
  std::string command;
  std::vector<std::string> arguments;
  std::filesystem::path contentRoot;  // empty: the one holding the scene file, else the built-in
};

// 0 when the command ran (and the file was written, or would be); 1 when it was refused: no
// such file, object or command, the command failed or logged an error, or the file cannot say
// the change; 2 for a wrong number of arguments. A refused command leaves the file untouched.
int Design(const DesignOptions& options, std::ostream& out, std::ostream& err);

// The lines that differ between two texts, as "-" and "+" lines after a "@@ line N @@" header.
std::string LineChange(const std::string& before, const std::string& after);

}  // namespace app
