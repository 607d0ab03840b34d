/*
 * Registers three components and one asset type by class, so it has to run before content naming
 * them loads.
 */
#include "data/DataTypes.h"

#include "data/DataManager.h"
#include "data/Kit.h"
#include "data/LevelDesigner.h"
#include "data/LevelValue.h"

void RegisterDataTypes() {
  engine::ComponentTypes::Register<LevelValue>();
  engine::ComponentTypes::Register<DataManager>();
  engine::ComponentTypes::Register<VostraneKit::Common::PersistentObject>();
  engine::AssetTypes::Register<LevelDesigner>();
}
