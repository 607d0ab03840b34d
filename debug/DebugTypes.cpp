/*
 * Makes the debug components known to the engine, offers the navigation view's setup as a design
 * command and connects the debug services.
 */
#include "debug/DebugTypes.h"

#include "debug/AutoTapDebugger.h"
#include "debug/DebugInstance.h"
#include "debug/DebugOptions.h"
#include "debug/NavInit.h"
#include "engine/content/DesignCommands.h"
#include "engine/core/ComponentType.h"
#include "engine/core/SceneManager.h"

void RegisterDebugTypes() {
  // Only adds the hook; ConnectDebugServices itself runs later, at application start.
  engine::SceneManager::AddApplicationStartHook(&ConnectDebugServices);
  engine::ComponentTypes::Register<DebugInstance>();
  engine::ComponentTypes::Register<AutoTapDebugger>();
  engine::ComponentTypes::Register<NavInit>();
  engine::DesignCommands::Register<NavInit>(
      "AutoInit", &NavInit::AutoInit,
      "The grid from the area box (truncated toward zero), empty cells for it, every ant slot and shown gem rock");
}
