#pragma once
// The command line of antcolony: its commands and the options of `run`, with their checks.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "app/DesignCommand.h"
#include "app/RunCommand.h"

namespace app {

struct DebugListOptions {
  bool list = false;
  std::filesystem::path contentRoot;
  std::string scene;
};

// Adds the `debug` command (`debug --list`), writing into `options`.
CLI::App* AddDebugCommand(CLI::App& app, DebugListOptions& options);

// Adds the `run` command and its options, writing into `options`.
CLI::App* AddRunCommand(CLI::App& app, RunOptions& options);

// The message for a first argument that is neither an option nor one of the app's commands:
// it names the argument and lists the commands there are. None when the first argument is fine.
std::optional<std::string> UnknownCommand(const CLI::App& app, int argc, const char* const* argv);

// Adds the `design` command, writing into `options` (and setting `requested` when it is given).
CLI::App* AddDesignCommand(CLI::App& app, DesignOptions& options);

// Reads antcolony's whole command line into `options` or `design`. The exit code when the
// program is done (help printed to `out`, or an error to `err`); none when `run` is to run with
// `options`, or `design` with `design` (its `requested` set).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, RunOptions& options, DesignOptions& design,
                                    std::ostream& out, std::ostream& err);
// The same for callers that only run `run`.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, RunOptions& options, std::ostream& out,
                                    std::ostream& err);

}  // namespace app
