#include "shell/ShellTypes.h"

#include "engine/ComponentType.h"
#include "engine/SceneManager.h"
#include "shell/EffectManager.h"
#include "shell/FocusCamera.h"
#include "shell/InputManager.h"
#include "shell/PoolManager.h"

void RegisterShellTypes() {
  engine::ComponentTypes::Register<InputManager>();
  engine::ComponentTypes::Register<EffectManager>();
  engine::ComponentTypes::Register<FocusCamera>();
  engine::SceneManager::AddApplicationStartHook(&PoolManager::Initialize);
}
