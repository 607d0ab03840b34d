/*
 * Formats a log tally as a totals line followed by the count, level and text of each entry.
 */
#include "app/LogSummary.h"

#include <fmt/format.h>

namespace app {

namespace {
// The noun takes an "s" except for a count of 1: "0 errors", "1 error", "3 warnings".
std::string Counted(int count, const char* noun) { return fmt::format("{} {}{}", count, noun, count == 1 ? "" : "s"); }
}  // namespace

std::string LogSummary(const engine::LogTally& tally) {
  std::string text = fmt::format("summary: {}, {}\n", Counted(tally.Count(engine::LogLevel::Warning), "warning"),
                                 Counted(tally.Count(engine::LogLevel::Error), "error"));
  for (const engine::LogTally::Entry& entry : tally.Entries()) {
    text += fmt::format("x {} {}: {}\n", entry.count, entry.level == engine::LogLevel::Error ? "error" : "warning", entry.text);
  }
  return text;
}

}  // namespace app
