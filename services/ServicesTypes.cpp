#include "services/ServicesTypes.h"

#include "services/ABTestStates.h"

void RegisterServicesTypes() { engine::AssetTypes::Register<ABTestStates>(); }
