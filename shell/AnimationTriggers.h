#pragma once
// Small bridges from UI and designer events to animations and particles: a button's
// interactable flag mirrored into an animation bool, a stepper that fires a trigger on one
// element after another and then resets them all, and a particle burst on call.

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"

class ButtonInteractableAnimatorSync : public engine::Component {
  ENGINE_COMPONENT(ButtonInteractableAnimatorSync)
 public:
  engine::Handle<engine::Animator> animator;
  std::string boolParameterName = "IsInteractable";
  engine::Handle<engine::ui::Button> button;  // the one on its own object, taken at creation
  bool previousInteractableState = false;

  void Fields(engine::FieldVisitor& f) override {
    f("animator", animator);
    f("boolParameterName", boolParameterName);
  }
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Sync();
  bool inert_ = true;  // a reference was missing at creation
};

class StockTest : public engine::Component {
  ENGINE_COMPONENT(StockTest)
 public:
  std::vector<engine::Handle<engine::Animator>> Elements;
  int index = 0;
  std::string getTrigger = "Get";
  std::string releaseTrigger = "Reset";

  void Fields(engine::FieldVisitor& f) override {
    f("Elements", Elements);
    f("index", index);
    f("getTrigger", getTrigger);
    f("releaseTrigger", releaseTrigger);
  }
  // "Get" on the next element; past the last one, "Reset" on all of them and back to the first.
  void AnimatorTrigger();
};

class ParticleTrigger : public engine::Component {
  ENGINE_COMPONENT(ParticleTrigger)
 public:
  engine::Handle<engine::ParticleSystem> particleSystemToPlay;

  void Fields(engine::FieldVisitor& f) override { f("particleSystemToPlay", particleSystemToPlay); }
  void PlayParticle();
};
