/*
 * Fetches the log from the current engine's statics on each call.
 */
#include "engine/particles/ParticleLog.h"

#include "engine/core/Engine.h"

namespace engine {

ParticleLog& ParticleLog::Current() { return Engine::Current().Statics<ParticleLog>(); }

}  // namespace engine
