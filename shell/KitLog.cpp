/*
 * Filters the kit's messages by one level kept in the current engine's statics and hands those
 * that pass to the engine log. The level is read on each call, so a change applies from the next
 * message on.
 */
#include "shell/KitLog.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace VostraneKit::Common {

namespace {
struct LevelSlot {
  LogLevel level = LogLevel::Debug;
};
LevelSlot& Slot() { return engine::Engine::Current().Statics<LevelSlot>(); }

// A higher level lets more through: at Warn (2), Error (1) passes and Info (3) does not.
bool Passes(LogLevel level) { return Slot().level >= level; }
}  // namespace

LogLevel Log::logLevel() { return Slot().level; }
void Log::SetLogLevel(LogLevel level) { Slot().level = level; }

void Log::Verbose(std::string_view message) {
  if (Passes(LogLevel::Verbose)) engine::Log::Info(message);
}
void Log::Debug(std::string_view message) {
  if (Passes(LogLevel::Debug)) engine::Log::Info(message);
}
void Log::Info(std::string_view message) {
  if (Passes(LogLevel::Info)) engine::Log::Info(message);
}
void Log::Warn(std::string_view message) {
  if (Passes(LogLevel::Warn)) engine::Log::Warning(message);
}
void Log::Error(std::string_view message) {
  if (Passes(LogLevel::Error)) engine::Log::Error(message);
}

}  // namespace VostraneKit::Common
