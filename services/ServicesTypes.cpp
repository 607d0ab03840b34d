/*
 * Registers two asset types and one component type with the engine, and hooks ConnectColonyReports
 * to run at application start.
 */
#include "services/ServicesTypes.h"

#include "engine/core/SceneManager.h"
#include "services/ColonyReports.h"

#include "services/ABTestStates.h"
#include "services/AdjustSDKProvider.h"

void RegisterServicesTypes() {
  engine::AssetTypes::Register<ABTestStates>();
  engine::AssetTypes::Register<AdjustParams>();
  engine::ComponentTypes::Register<AdjustHost>();
  engine::SceneManager::AddApplicationStartHook(&ConnectColonyReports);
}
