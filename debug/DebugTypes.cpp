#include "debug/DebugTypes.h"

#include "debug/DebugInstance.h"
#include "engine/ComponentType.h"

void RegisterDebugTypes() { engine::ComponentTypes::Register<DebugInstance>(); }
