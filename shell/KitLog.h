#pragma once
// The shared kit's log: messages pass when the global level reaches theirs. Verbose, Debug and
// Info are written as plain lines, Warn as warnings and Error as errors; Suppress writes nothing.

#include <cstdint>
#include <string_view>

#include "engine/content/Fields.h"

namespace VostraneKit::Common {

enum class LogLevel : std::uint8_t { Suppress = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Verbose = 5 };

class Log {
 public:
  // The global level, per engine; Debug until set.
  static LogLevel logLevel();
  static void SetLogLevel(LogLevel level);

  static void Verbose(std::string_view message);
  static void Debug(std::string_view message);
  static void Info(std::string_view message);
  static void Warn(std::string_view message);
  static void Error(std::string_view message);
};

}  // namespace VostraneKit::Common

ENGINE_ENUM(VostraneKit::Common::LogLevel, "Suppress", "Error", "Warn", "Info", "Debug", "Verbose");
