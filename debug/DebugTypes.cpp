#include "debug/DebugTypes.h"

#include "debug/AutoTapDebugger.h"
#include "debug/DebugInstance.h"
#include "debug/DebugOptions.h"
#include "debug/NavInit.h"
#include "engine/core/ComponentType.h"
#include "engine/core/SceneManager.h"

void RegisterDebugTypes() {
  engine::SceneManager::AddApplicationStartHook(&ConnectDebugServices);
  engine::ComponentTypes::Register<DebugInstance>();
  engine::ComponentTypes::Register<AutoTapDebugger>();
  engine::ComponentTypes::Register<NavInit>();
}
