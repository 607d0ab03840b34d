#include "tutorial/TutorialTypes.h"

#include "engine/core/ComponentType.h"
#include "tutorial/ArrowManager.h"
#include "tutorial/FirstUnlockTutorial.h"

void RegisterTutorialTypes() {
  engine::ComponentTypes::Register<ArrowManager>();
  engine::ComponentTypes::Register<FirstUnlockTutorial>();
}
