/*
 * Gathers the registration of the game folders into one call. RunScene, ListDebugOptions and
 * Design make that call before they build an engine, so the classes are known by the time scene
 * content names them.
 */
#include "app/Registration.h"

#include "battle/BattleTypes.h"
#include "colony/ColonyRegistration.h"
#include "data/DataTypes.h"
#include "debug/DebugTypes.h"
#include "enemies/EnemiesTypes.h"
#include "progression/ProgressionTypes.h"
#include "rewards/RewardsTypes.h"
#include "services/ServicesTypes.h"
#include "shell/ShellTypes.h"
#include "tutorial/TutorialTypes.h"
#include "ui/UiToolkitTypes.h"

namespace app {

void RegisterGameTypes() {
  // Each game folder registers its classes here as its code arrives.
  RegisterUiToolkitTypes();
  // A folder whose call is left out here would leave its classes unregistered for all three
  // commands.
  RegisterDataTypes();
  RegisterShellTypes();
  RegisterColonyTypes();
  RegisterEnemiesTypes();
  RegisterServicesTypes();
  RegisterProgressionTypes();
  RegisterTutorialTypes();
  RegisterBattleTypes();
  RegisterRewardsTypes();
  RegisterDebugTypes();
}

}  // namespace app
