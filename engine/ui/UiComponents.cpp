/*
 * Makes the UI component classes known to the engine's type registry and arranges for the UI
 * system to be fetched at application start. Both happen in one function, which has to run before
 * the content that names these classes is loaded and before the start hooks run.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/SceneManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

// Base classes and the classes derived from them are registered separately, for example
// Selectable, Button and Toggle, so a new component needs its own line here. Classes without a
// header of their own above, such as LayoutElement, come in through one of the others.
void RegisterUiComponents() {
  ComponentTypes::Register<RectTransform>();
  ComponentTypes::Register<Canvas>();
  ComponentTypes::Register<CanvasScaler>();
  ComponentTypes::Register<GraphicRaycaster>();
  ComponentTypes::Register<CanvasGroup>();
  ComponentTypes::Register<Graphic>();
  ComponentTypes::Register<Image>();
  ComponentTypes::Register<RawImage>();
  ComponentTypes::Register<Text>();
  ComponentTypes::Register<Mask>();
  ComponentTypes::Register<RectMask2D>();
  ComponentTypes::Register<Selectable>();
  ComponentTypes::Register<Button>();
  ComponentTypes::Register<Toggle>();
  ComponentTypes::Register<ToggleGroup>();
  ComponentTypes::Register<ScrollRect>();
  ComponentTypes::Register<LayoutElement>();
  ComponentTypes::Register<GridLayoutGroup>();
  ComponentTypes::Register<HorizontalLayoutGroup>();
  ComponentTypes::Register<VerticalLayoutGroup>();
  ComponentTypes::Register<ContentSizeFitter>();
  ComponentTypes::Register<EventSystem>();
  ComponentTypes::Register<StandaloneInputModule>();
  ComponentTypes::Register<EventTrigger>();
  ComponentTypes::Register<LocalizedText>();
  // The frame hooks are added before anything runs, never from inside another module's hook.
  SceneManager::AddApplicationStartHook([] { UiSystem::Get(); });
}

}  // namespace engine::ui
