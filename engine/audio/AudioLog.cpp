#include "engine/audio/AudioLog.h"

#include "engine/Engine.h"

namespace engine {

AudioLog& AudioLog::Current() { return Engine::Current().Statics<AudioLog>(); }

}  // namespace engine
