/*
 * Makes the shell's component types, button actions, design commands and start hook known to the
 * engine through one entry point, RegisterShellTypes. It registers the start hook and the main
 * components itself, then calls a helper for the visual ones and two functions defined elsewhere
 * for scene actions and design commands. The calls hand over types and function pointers; no
 * component is created here.
 */
#include "shell/ShellTypes.h"

#include "engine/core/ComponentType.h"
#include "engine/core/SceneManager.h"
#include "engine/content/DesignerEvent.h"
#include "shell/AnimationTriggers.h"
#include "shell/BGMChanger.h"
#include "shell/BuildNumberView.h"
#include "shell/DisplayFPS.h"
#include "shell/DynamicRenderTexture.h"
#include "shell/EffectManager.h"
#include "shell/FocusCamera.h"
#include "shell/GDPRDialog.h"
#include "shell/GDPRDialogTestController.h"
#include "shell/GameInitializer.h"
#include "shell/InitialFade.h"
#include "shell/InputManager.h"
#include "shell/LocalizeSmartStringContainProductName.h"
#include "shell/MotionBehaviours.h"
#include "shell/OfflineChecker.h"
#include "shell/OfflinePause.h"
#include "shell/PoolManager.h"
#include "shell/ReviewDialog.h"
#include "shell/SceneChanger.h"
#include "shell/SceneLoaderService.h"
#include "shell/SettingsDialog.h"
#include "shell/ShellDesignCommands.h"
#include "shell/SoundManager.h"
#include "shell/Star.h"
#include "shell/UIGradientEffects.h"
#include "shell/UIHSV.h"
#include "shell/UIToggle.h"

namespace {

void RegisterVisualBehaviours() {
  engine::ComponentTypes::Register<ButtonInteractableAnimatorSync>();
  engine::ComponentTypes::Register<StockTest>();
  engine::ComponentTypes::Register<ParticleTrigger>();
  engine::ComponentTypes::Register<DungBallRoller>();
  engine::ComponentTypes::Register<Rotate>();
  engine::ComponentTypes::Register<RotateUI>();
  engine::ComponentTypes::Register<BillBoard>();
  engine::ComponentTypes::Register<UIHSV>();
  engine::ComponentTypes::Register<DisplayFPS>();
  engine::ComponentTypes::Register<InitialFade>();
  engine::ComponentTypes::Register<DynamicRenderTexture>();
  engine::ComponentTypes::Register<UIGradient>();
  engine::ComponentTypes::Register<UICornersGradient>();
  engine::ComponentTypes::Register<UITextGradient>();
  engine::ComponentTypes::Register<UITextCornersGradient>();
  engine::ComponentTypes::Register<SetDirty>();
  // An action is known by its type and the string given here, as in
  // "ParticleTrigger.PlayParticle". Changing the string would break an event that refers to the
  // old one, while renaming the method only needs the pointer changed.
  engine::DesignerActions::Register<ParticleTrigger>("PlayParticle", &ParticleTrigger::PlayParticle);
  engine::DesignerActions::Register<StockTest>("AnimatorTrigger", &StockTest::AnimatorTrigger);
  engine::DesignerActions::Register<DynamicRenderTexture>("UpdateRender", &DynamicRenderTexture::UpdateRender);
}

}  // namespace

void RegisterShellTypes() {
  // Handed over as a hook and not called here, because PoolManager::Initialize connects to scene
  // loading and unloading and is meant to run at application start. This function therefore has to
  // run before that start.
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
  engine::ComponentTypes::Register<OfflineChecker>();
  engine::ComponentTypes::Register<OfflinePause>();
  RegisterVisualBehaviours();
  // SceneLoaderService registers its own actions, which keeps their names beside the methods they
  // call.
  SceneLoaderService::RegisterActions();
  // Placed after the component registrations of Star and GDPRDialogTestController, the two types
  // it adds commands to.
  RegisterShellDesignCommands();
}
