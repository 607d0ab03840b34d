#include "ui/UiToolkitTypes.h"

#include "engine/content/Asset.h"
#include "engine/core/ComponentType.h"
#include "ui/transition/UIAnimation.h"
#include "ui/transition/UITransition.h"

void RegisterUiToolkitTypes() {
  using namespace Ferrowind::Cobrith::Transition;
  engine::ComponentTypes::Register<UITransition>();
  engine::ComponentTypes::Register<UIAnimation>();
  engine::AssetTypes::Register<UIAnimationPreset>();
  engine::AssetTypes::Register<UITransitionPreset>();
}
