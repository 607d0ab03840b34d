#pragma once
// The debug console's table of DebugOptions: each option's category, how the console shows it
// (text, integer, number, switch or action button), its range, and how it is read and written.
// The run command's --debug and `antcolony debug --list` go through it as the console would.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debug/DebugOptions.h"

struct DebugOption {
  enum class Kind { Text, Integer, Number, Switch, Action };
  struct Range {
    double min, max;
  };

  std::string category;
  std::string name;
  Kind kind = Kind::Action;
  bool readOnly = false;
  std::optional<Range> range;  // the console holds its entries to it
  // The value as text; none for an action.
  std::function<std::string(DebugOptions&)> read;
  // Writes a checked value (see CheckValue); runs an action, which takes none.
  std::function<void(DebugOptions&, const std::string&)> write;

  // Why `value` cannot be given to this option, naming it; none when it can.
  std::optional<std::string> CheckValue(const std::optional<std::string>& value) const;
};

// Every option, in the console's order.
const std::vector<DebugOption>& DebugOptionTable();
// The option of that name, or null.
const DebugOption* FindDebugOption(std::string_view name);
// "Switch", "Integer", ...
std::string_view KindName(DebugOption::Kind kind);
// One line per option: category, name, kind, range and the value it reads now.
std::string FormatDebugOptionTable(DebugOptions& options);
