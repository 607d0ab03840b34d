/*
 * Runs one design command against a scene file and prints, or writes back, the difference it
 * makes. EditScene builds the file's objects under a temporary engine, finds the component that
 * offers the command, runs it and compares the rewritten text with the text it read. Helpers stop
 * the work by throwing Refusal, which Design turns into an error line and an exit code. Replacing
 * the file is the last step that can refuse.
 */
#include "app/DesignCommand.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>

#include "app/Registration.h"
#include "engine/content/ContentJson.h"
#include "engine/content/DesignCommands.h"
#include "engine/content/SceneEdit.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/PrefsStore.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using engine::DesignArgument;
using engine::DesignCommand;

// Not derived from std::exception, so a handler for that type lets it pass up to Design with its
// exit code.
struct Refusal {
  int exitCode;
  std::string message;
};

std::string Usage(const DesignCommand& command) {
  std::string usage = command.name;
  for (const DesignArgument& argument : command.arguments) usage += " " + argument.name;
  return usage;
}

void PrintList(std::ostream& out) {
  std::string current;
  for (const DesignCommand* command : engine::DesignCommands::All()) {
    if (command->className != current) {
      current = command->className;
      out << current << "\n";
    }
    out << fmt::format("  {:<28} {}\n", Usage(*command), command->help);
  }
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Refusal{1, fmt::format("'{}' cannot be read", file.string())};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A sheet names a file that holds it (as a spreadsheet exports it: line breaks may be CR LF, and
// the last line's break ends that line rather than starting an empty row) or is the text itself.
std::string SheetText(const std::string& value) {
  // The error_code form answers false instead of throwing when the value is no usable path, such
  // as sheet text longer than a file name may be.
  std::error_code error;
  if (value.empty() || !fs::is_regular_file(value, error)) return value;
  std::string text = ReadText(value);
  std::erase(text, '\r');
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

struct SceneLocation {
  fs::path file;
  fs::path contentRoot;
};

SceneLocation Locate(const DesignOptions& options) {
  std::error_code error;
  const fs::path given = options.scene;
  if (fs::is_regular_file(given, error)) {
    fs::path root = options.contentRoot;
    // Made absolute so that a bare file name given from inside the scenes folder still has a
    // parent. For content/scenes/Game.json the root becomes content, unless one was given.
    const fs::path folder = fs::absolute(given).parent_path();
    if (root.empty() && folder.filename() == "scenes") root = folder.parent_path();
    if (root.empty()) root = engine::Engine::DefaultContentRoot();
    return {given, root};
  }
  const fs::path root = options.contentRoot.empty() ? engine::Engine::DefaultContentRoot() : options.contentRoot;
  const fs::path named = root / "scenes" / (options.scene + ".json");
  if (fs::is_regular_file(named, error)) return {named, root};
  throw Refusal{1, fmt::format("'{}' is no scene file, and '{}' holds no such scene", options.scene, (root / "scenes").string())};
}

// Writes beside the file, then moves it over the file, so a failed write leaves the file whole.
void WriteFile(const fs::path& file, const std::string& text) {
  // Being in the same folder keeps the rename within one file system. The stream's block ends
  // before the rename, so the file is closed by then.
  const fs::path temporary = file.string() + ".design-tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw Refusal{1, fmt::format("'{}' cannot be written", temporary.string())};
  }
  std::error_code error;
  fs::rename(temporary, file, error);
  if (error) {
    fs::remove(temporary, error);
    throw Refusal{1, fmt::format("'{}' cannot be replaced", file.string())};
  }
}

// The component of `object` that offers `name`, and the command; refuses naming what there is.
engine::DesignCommands::Target FindCommand(engine::GameObject& object, const std::string& name) {
  if (const auto target = engine::DesignCommands::FindOn(object, name); target.command) return target;
  std::vector<std::string> offered;
  for (engine::Component* component : object.components()) {
    for (const DesignCommand* command : engine::DesignCommands::OfferedTo(*component)) {
      offered.push_back(command->className + "." + command->name);
    }
  }
  throw Refusal{1, fmt::format("no component of '{}' offers a command '{}'; {}", object.Path(), name,
                               offered.empty() ? std::string("its components offer none")
                                               : "its components offer: " + fmt::format("{}", fmt::join(offered, ", ")))};
}

std::vector<std::string> ArgumentValues(const DesignCommand& command, const std::vector<std::string>& given) {
  if (given.size() != command.arguments.size()) {
    throw Refusal{2, fmt::format("{}.{} takes {} argument{} ({}), not {}", command.className, command.name,
                                 command.arguments.size(), command.arguments.size() == 1 ? "" : "s", Usage(command),
                                 given.size())};
  }
  std::vector<std::string> values;
  for (std::size_t i = 0; i < given.size(); ++i) {
    // A Sheet argument may come from a file; other kinds are passed on as typed, even if a file
    // has that name.
    values.push_back(command.arguments[i].kind == DesignArgument::Kind::Sheet ? SheetText(given[i]) : given[i]);
  }
  return values;
}

int EditScene(const DesignOptions& options, std::ostream& out) {
  const SceneLocation location = Locate(options);
  const std::string text = ReadText(location.file);
  const std::string label = "scenes/" + location.file.filename().string();
  engine::EngineOptions engineOptions;
  engineOptions.contentRoot = location.contentRoot;
  engineOptions.prefs = engine::PrefsStore::OpenInMemory();  // design commands save nothing
  engine::Engine engine(engineOptions);
  engine::SceneEdit edit(text, label);
  engine::GameObject* object = edit.FindObject(options.objectPath);
  if (!object) throw Refusal{1, fmt::format("{}: no object '{}'", label, options.objectPath)};
  const auto [component, command] = FindCommand(*object, options.command);
  // Sheet files are read here, so an unreadable one refuses before the command has touched the
  // scene.
  const std::vector<std::string> values = ArgumentValues(*command, options.arguments);

  const std::string what = fmt::format("{}.{} on '{}'", command->className, command->name, options.objectPath);
  std::string shown;
  {
    // Lives just as long as the command runs, so an error logged while the scene was being built
    // is not held against the command.
    engine::LogTally tally;
    try {
      shown = command->run(*component, values);
    } catch (const std::exception& error) {
      throw Refusal{1, fmt::format("{} failed: {}", what, error.what())};
    }
    if (tally.Count(engine::LogLevel::Error) > 0) throw Refusal{1, what + " logged an error"};
  }
  out << shown;
  const std::string written = edit.WriteBack();
  // The whole text is compared, so a command without effect leaves the file and its modification
  // time alone.
  if (written == text) {
    out << label << ": " << what << " changed nothing\n";
    return 0;
  }
  if (options.dryRun) {
    out << LineChange(text, written);
    return 0;
  }
  WriteFile(location.file, written);
  out << label << ": " << what << " written to '" << location.file.string() << "'\n";
  return 0;
}

// getline adds no empty line for a final line break, so a difference in that break alone yields
// the same lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string LineChange(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = Lines(before);
  const std::vector<std::string> b = Lines(after);
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  // Counted within what the head left over, so no line serves both. For a against a, a the head
  // takes one line and the tail none, leaving one added line.
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  const std::size_t n = a.size() - head - tail;
  const std::size_t m = b.size() - head - tail;
  // Longest common run of lines between the first and the last change (a command changes a few
  // places), so lines between two changes are not shown as changed.
  const bool small = n * m <= 4'000'000;  // else every line between is shown as changed
  // common[i][j] is the length of the longest common subsequence of the lines from i and from j
  // onwards. The extra row and column stay 0 for a side that has run out, and filling backwards
  // has the cells at i + 1 and j + 1 ready when they are read.
  std::vector<std::vector<std::uint32_t>> common(small ? n + 1 : 1, std::vector<std::uint32_t>(small ? m + 1 : 1, 0));
  if (small) {
    for (std::size_t i = n; i-- > 0;) {
      for (std::size_t j = m; j-- > 0;) {
        common[i][j] = a[head + i] == b[head + j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
      }
    }
  }
  std::string change;
  bool inHunk = false;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    // Testing small first keeps the one-cell table of the large case from being indexed. An equal
    // pair closes the hunk, so the next difference gets its own header.
    if (small && i < n && j < m && a[head + i] == b[head + j] && common[i][j] == common[i + 1][j + 1] + 1) {
      inHunk = false;
      ++i;
      ++j;
      continue;
    }
    // The number counts from 1 in the before text; for a pure insertion it is the line the new
    // text goes in front of.
    if (!inHunk) change += fmt::format("@@ line {} @@\n", head + i + 1);
    inHunk = true;
    // Takes the side that keeps the longer match ahead. A tie removes first, so a replaced line
    // shows its "-" before its "+".
    if (i < n && (j == m || !small || common[i + 1][j] >= common[i][j + 1])) change += "-" + a[head + i++] + "\n";
    else change += "+" + b[head + j++] + "\n";
  }
  return change;
}

int Design(const DesignOptions& options, std::ostream& out, std::ostream& err) {
  RegisterGameTypes();
  if (options.list) {
    PrintList(out);
    return 0;
  }
  // The parser lets these three be absent so that --list can stand alone, which leaves the check
  // to this place.
  if (options.scene.empty() || options.objectPath.empty() || options.command.empty()) {
    err << "design needs a SCENE, an OBJECT-PATH and a COMMAND (or --list); the file was left as it was\n";
    return 2;
  }
  try {
    return EditScene(options, out);
  } catch (const Refusal& refusal) {
    err << "error: " << refusal.message << "; the file was left as it was\n";
    return refusal.exitCode;
  } catch (const std::exception& error) {
    err << "error: " << error.what() << "; the file was left as it was\n";
    return 1;
  }
}

}  // namespace app
