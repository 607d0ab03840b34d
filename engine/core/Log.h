#pragma once
// Engine log: info, warning and error lines to stderr and to any installed capture.

#include <fmt/format.h>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Write(LogLevel level, std::string_view text);
inline void Info(std::string_view text) { Write(LogLevel::Info, text); }
inline void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
inline void Error(std::string_view text) { Write(LogLevel::Error, text); }

template <class... Args>
void InfoF(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void WarningF(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void ErrorF(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Lines below this level are not printed to stderr (captures still get them).
void SetStderrLevel(LogLevel level);
LogLevel GetStderrLevel();
}  // namespace Log

// Collects every line written while it lives; captures nest, and each one sees every line.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(LogLevel level, std::string_view fragment) const;
  bool Contains(std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
};

// Counts the warnings and errors written while it lives, by level and text, in the order they
// first appeared. While any tally lives, a warning or error seen before is not printed to stderr
// again (captures still get it): a line repeated every frame shows once, and the tally says how
// often it came.
class LogTally {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
    int count = 0;
  };

  LogTally();
  ~LogTally();
  LogTally(const LogTally&) = delete;
  LogTally& operator=(const LogTally&) = delete;

  const std::vector<Entry>& Entries() const { return entries_; }
  // All lines of `level`, repeats included.
  int Count(LogLevel level) const;

 private:
  friend void Log::Write(LogLevel, std::string_view);
  // Counts the line; whether it had been seen before.
  bool Add(LogLevel level, std::string_view text);

  std::vector<Entry> entries_;
  std::map<std::pair<LogLevel, std::string>, std::size_t> index_;  // into entries_
};

}  // namespace engine
