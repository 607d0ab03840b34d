/*
 * Converts between key codes and their names using one table indexed by the enum value. Parsing
 * folds case and spaces, then tries single digits, aliases and the table in that order.
 */
#include "engine/input/KeyCode.h"

#include <cctype>
#include <string>
#include <utility>

namespace engine {

namespace {

constexpr auto& kNames = EnumNames<KeyCode>::names;
// Compares counts only; the order of the names must also follow the enum, since position is the
// link between them.
static_assert(std::size(kNames) == static_cast<std::size_t>(KeyCode::Count), "every key needs its name");

std::string Folded(std::string_view text) {
  std::string folded;
  for (unsigned char c : text) {
    if (c != ' ') folded += static_cast<char>(std::tolower(c));
  }
  return folded;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
  const auto i = static_cast<std::size_t>(key);
  return i < std::size(kNames) ? kNames[i] : std::string_view("None");
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  const std::string folded = Folded(name);
  if (folded.empty()) return std::nullopt;
  // Relies on Alpha0 to Alpha9 being consecutive: "7" gives Alpha0 + 7.
  if (folded.size() == 1 && folded[0] >= '0' && folded[0] <= '9') {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (folded[0] - '0'));
  }
  static constexpr std::pair<std::string_view, KeyCode> kAliases[] = {
      {"up", KeyCode::UpArrow},       {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},
      {"right", KeyCode::RightArrow}, {"enter", KeyCode::Return},
  };
  for (const auto& [alias, key] : kAliases) {
    if (folded == alias) return key;
  }
  // "none" matches here too and gives KeyCode::None, not nullopt.
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    if (Folded(kNames[i]) == folded) return static_cast<KeyCode>(i);
  }
  return std::nullopt;
}

}  // namespace engine
