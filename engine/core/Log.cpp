/*
 * Hands each line to every live capture, then counts warnings and errors in every live tally, and
 * last decides whether stderr gets it. Captures and tallies enter a shared list when constructed
 * and leave it when destroyed, so a write reaches just those alive at that moment. The stderr
 * threshold affects neither of them.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
// Built on first call, so a capture or a write during another file's static initialization finds a
// ready list.
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
std::vector<LogTally*>& Tallies() {
  static std::vector<LogTally*> tallies;
  return tallies;
}
LogLevel& StderrLevel() {
  static LogLevel level = LogLevel::Info;
  return level;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  for (LogCapture* capture : Captures()) capture->lines_.push_back({level, std::string(text)});
  bool repeated = false;
  if (level != LogLevel::Info) {
    // Add stands left of || so that every tally counts the line; the other way round, the first
    // repeat would short-circuit the rest.
    for (LogTally* tally : Tallies()) repeated = tally->Add(level, text) || repeated;
  }
  if (level >= StderrLevel() && !repeated) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::SetStderrLevel(LogLevel level) { StderrLevel() = level; }
LogLevel Log::GetStderrLevel() { return StderrLevel(); }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(Captures(), this); }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(fragment) != std::string::npos;
  });
}

bool LogCapture::Contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

LogTally::LogTally() { Tallies().push_back(this); }
LogTally::~LogTally() { std::erase(Tallies(), this); }

bool LogTally::Add(LogLevel level, std::string_view text) {
  // The size is read before the push, so it is the new entry's index. A first warning in an empty
  // tally maps to 0, counts 1 and returns false; the same again counts 2 and returns true.
  const auto [found, added] = index_.try_emplace({level, std::string(text)}, entries_.size());
  if (added) entries_.push_back({level, std::string(text), 0});
  ++entries_[found->second].count;
  return !added;
}

int LogTally::Count(LogLevel level) const {
  int count = 0;
  for (const Entry& entry : entries_) {
    if (entry.level == level) count += entry.count;
  }
  return count;
}

}  // namespace engine
