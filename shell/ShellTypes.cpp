#include "shell/ShellTypes.h"

#include "engine/SceneManager.h"
#include "shell/PoolManager.h"

void RegisterShellTypes() { engine::SceneManager::AddApplicationStartHook(&PoolManager::Initialize); }
