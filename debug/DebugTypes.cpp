#include "debug/DebugTypes.h"

#include "debug/DebugInstance.h"
#include "engine/core/ComponentType.h"

void RegisterDebugTypes() { engine::ComponentTypes::Register<DebugInstance>(); }
