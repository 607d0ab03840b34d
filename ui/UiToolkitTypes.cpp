/*
 * Enters the toolkit's types in two separate engine registries, one for components and one for
 * assets. The using directive serves the four transition types; the others are written with their
 * own namespaces. A new toolkit class that content files refer to needs its line here.
 */
#include "ui/UiToolkitTypes.h"

#include "engine/content/Asset.h"
#include "engine/core/ComponentType.h"
#include "ui/layout/AdaptiveGridLayoutGroup.h"
#include "ui/layout/CenteredGridLayoutGroup.h"
#include "ui/layout/DynamicConstraintGridLayoutGroup.h"
#include "ui/layout/ScrollViewController.h"
#include "ui/safearea/SafeAreaCameraResponder.h"
#include "ui/safearea/SafeAreaFitter.h"
#include "ui/safearea/SafeAreaManager.h"
#include "ui/safearea/SafeAreaUIResponder.h"
#include "ui/transition/UIAnimation.h"
#include "ui/transition/UITransition.h"

void RegisterUiToolkitTypes() {
  using namespace Ferrowind::Cobrith::Transition;
  engine::ComponentTypes::Register<UITransition>();
  engine::ComponentTypes::Register<UIAnimation>();
  // The two presets go to the asset registry because they are data that content holds on its own,
  // not components attached to an object.
  engine::AssetTypes::Register<UIAnimationPreset>();
  engine::AssetTypes::Register<UITransitionPreset>();
  engine::ComponentTypes::Register<Tools::SafeArea::SafeAreaManager>();
  engine::ComponentTypes::Register<Tools::SafeArea::SafeAreaUIResponder>();
  engine::ComponentTypes::Register<Tools::SafeArea::SafeAreaCameraResponder>();
  engine::ComponentTypes::Register<VostraneKit::Common::SafeAreaFitter>();
  engine::ComponentTypes::Register<Tools::ScrollViewController>();
  engine::ComponentTypes::Register<Vostrane::UI::AdaptiveGridLayoutGroup>();
  engine::ComponentTypes::Register<Vostrane::UI::DynamicConstraintGridLayoutGroup>();
  engine::ComponentTypes::Register<Vostrane::UI::CenteredGridLayoutGroup>();
}
