#include "shell/ShellTypes.h"

#include "engine/core/ComponentType.h"
#include "engine/core/SceneManager.h"
#include "shell/BGMChanger.h"
#include "shell/BuildNumberView.h"
#include "shell/EffectManager.h"
#include "shell/FocusCamera.h"
#include "shell/GDPRDialog.h"
#include "shell/GDPRDialogTestController.h"
#include "shell/GameInitializer.h"
#include "shell/InputManager.h"
#include "shell/LocalizeSmartStringContainProductName.h"
#include "shell/PoolManager.h"
#include "shell/ReviewDialog.h"
#include "shell/SceneChanger.h"
#include "shell/SceneLoaderService.h"
#include "shell/SettingsDialog.h"
#include "shell/ShellDesignCommands.h"
#include "shell/SoundManager.h"
#include "shell/Star.h"
#include "shell/UIToggle.h"

void RegisterShellTypes() {
  engine::SceneManager::AddApplicationStartHook(&PoolManager::Initialize);
  engine::ComponentTypes::Register<SoundManager>();
  engine::ComponentTypes::Register<SettingsDialog>();
  engine::ComponentTypes::Register<BGMChanger>();
  engine::ComponentTypes::Register<BuildNumberView>();
  engine::ComponentTypes::Register<InputManager>();
  engine::ComponentTypes::Register<EffectManager>();
  engine::ComponentTypes::Register<FocusCamera>();
  engine::ComponentTypes::Register<GameInitializer>();
  engine::ComponentTypes::Register<SceneChanger>();
  engine::ComponentTypes::Register<Star>();
  engine::ComponentTypes::Register<ReviewDialog>();
  engine::ComponentTypes::Register<VostraneKit::GDPR::UIToggle>();
  engine::ComponentTypes::Register<VostraneKit::GDPR::GDPRDialog>();
  engine::ComponentTypes::Register<VostraneKit::GDPR::LocalizeSmartStringContainProductName>();
  engine::ComponentTypes::Register<VostraneKit::GDPR::GDPRDialogTestController>();
  engine::ComponentTypes::Register<SceneLoaderService>();
  SceneLoaderService::RegisterActions();
  RegisterShellDesignCommands();
}
