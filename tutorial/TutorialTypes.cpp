/*
 * Registers the folder's three components by type and queues the service connection as a start
 * hook, so it runs at application start and not during registration.
 */
#include "tutorial/TutorialTypes.h"

#include "engine/core/ComponentType.h"
#include "engine/core/SceneManager.h"
#include "tutorial/ArrowManager.h"
#include "tutorial/FirstUnlockTutorial.h"
#include "tutorial/TutorialConnections.h"
#include "tutorial/TutorialManager.h"

void RegisterTutorialTypes() {
  engine::SceneManager::AddApplicationStartHook(&ConnectTutorialServices);
  engine::ComponentTypes::Register<ArrowManager>();
  engine::ComponentTypes::Register<FirstUnlockTutorial>();
  engine::ComponentTypes::Register<TutorialManager>();
}
