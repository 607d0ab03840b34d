#include "services/ServicesTypes.h"

#include "engine/core/SceneManager.h"
#include "services/ColonyReports.h"

#include "services/ABTestStates.h"

void RegisterServicesTypes() {
  engine::AssetTypes::Register<ABTestStates>();
  engine::SceneManager::AddApplicationStartHook(&ConnectColonyReports);
}
