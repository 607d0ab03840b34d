/*
 * Registers in one call what level data refers to by name: component types and the actions that
 * designer events can trigger, followed by GameScene's init steps and the design commands. No
 * component is created here, and the colony hooks are only queued, to be filled when an
 * application starts.
 */
#include "progression/ProgressionTypes.h"

#include "engine/content/DesignerEvent.h"
#include "engine/core/SceneManager.h"
#include "progression/BuffState.h"
#include "progression/BuffStatesBoard.h"
#include "progression/GameScene.h"
#include "progression/GemRockManager.h"
#include "progression/GemRockPack.h"
#include "progression/GemUnlockManager.h"
#include "progression/LevelMenuB.h"
#include "progression/LevelMenuEntryService.h"
#include "progression/LinkParentUnlock.h"
#include "progression/ProgressionConnections.h"
#include "progression/ProgressionDesignCommands.h"
#include "progression/RotationTabManager.h"
#include "progression/StageChangeArea.h"
#include "progression/StageChangeButton.h"
#include "progression/StageManager.h"
#include "progression/Startup.h"
#include "progression/UnlockArea.h"
#include "progression/UnlocksManager.h"
#include "progression/UpgradeAccess.h"
#include "progression/UpgradePanel.h"

void RegisterProgressionTypes() {
  // Passed as a pointer and not called, because the hooks belong to an engine's services and have
  // to be filled again for each engine.
  engine::SceneManager::AddApplicationStartHook(&ConnectProgressionServices);
  // A new progression component needs its include above and a line in this list, or content files
  // cannot name it.
  engine::ComponentTypes::Register<UnlockArea>();
  engine::ComponentTypes::Register<LinkParentUnlock>();
  engine::ComponentTypes::Register<UnlocksManager>();
  engine::ComponentTypes::Register<GemRockPack>();
  engine::ComponentTypes::Register<GemRockManager>();
  engine::ComponentTypes::Register<GemUnlockManager>();
  engine::ComponentTypes::Register<GameScene>();
  engine::ComponentTypes::Register<BuffState>();
  engine::ComponentTypes::Register<BuffStatesBoard>();
  engine::ComponentTypes::Register<RotationTabManager>();
  engine::ComponentTypes::Register<LevelMenuB>();
  engine::ComponentTypes::Register<LevelMenuEntryService>();
  engine::ComponentTypes::Register<UpgradeAccess>();
  engine::ComponentTypes::Register<UpgradePanel>();
  // What level data can bind to its events: revealing the menu's entry zone, turning the carousel.
  engine::DesignerActions::Register<UpgradeAccess>("ToActive", &UpgradeAccess::ToActive);
  // The string is the name level data binds to, separate from the method's own: renaming the
  // method leaves existing bindings intact, changing the string breaks them.
  engine::DesignerActions::Register<RotationTabManager>("SelectNext", &RotationTabManager::SelectNext);
  engine::DesignerActions::Register<RotationTabManager>("SelectPrev", &RotationTabManager::SelectPrev);
  engine::ComponentTypes::Register<StageManager>();
  engine::ComponentTypes::Register<Startup>();
  engine::ComponentTypes::Register<StageChangeButton>();
  engine::ComponentTypes::Register<StageChangeArea>();
  GameScene::RegisterInitSteps();
  RegisterProgressionDesignCommands();
}
