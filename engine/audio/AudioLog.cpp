/*
 * Keeps one log per engine, reached through the engine's statics.
 */
#include "engine/audio/AudioLog.h"

#include "engine/core/Engine.h"

namespace engine {

AudioLog& AudioLog::Current() { return Engine::Current().Statics<AudioLog>(); }

}  // namespace engine
