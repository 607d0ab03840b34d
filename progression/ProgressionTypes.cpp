#include "progression/ProgressionTypes.h"

#include "engine/core/SceneManager.h"
#include "progression/BuffState.h"
#include "progression/BuffStatesBoard.h"
#include "progression/GameScene.h"
#include "progression/GemRockManager.h"
#include "progression/GemRockPack.h"
#include "progression/GemUnlockManager.h"
#include "progression/LinkParentUnlock.h"
#include "progression/ProgressionConnections.h"
#include "progression/StageChangeArea.h"
#include "progression/StageChangeButton.h"
#include "progression/StageManager.h"
#include "progression/UnlockArea.h"
#include "progression/UnlocksManager.h"

void RegisterProgressionTypes() {
  engine::SceneManager::AddApplicationStartHook(&ConnectProgressionServices);
  engine::ComponentTypes::Register<UnlockArea>();
  engine::ComponentTypes::Register<LinkParentUnlock>();
  engine::ComponentTypes::Register<UnlocksManager>();
  engine::ComponentTypes::Register<GemRockPack>();
  engine::ComponentTypes::Register<GemRockManager>();
  engine::ComponentTypes::Register<GemUnlockManager>();
  engine::ComponentTypes::Register<GameScene>();
  engine::ComponentTypes::Register<BuffState>();
  engine::ComponentTypes::Register<BuffStatesBoard>();
  engine::ComponentTypes::Register<StageManager>();
  engine::ComponentTypes::Register<StageChangeButton>();
  engine::ComponentTypes::Register<StageChangeArea>();
  GameScene::RegisterInitSteps();
}
