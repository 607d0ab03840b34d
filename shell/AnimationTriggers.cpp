/*
 * Drives animators and particles from UI state and calls. ButtonInteractableAnimatorSync compares
 * the button's flag with a remembered value on each update and writes the bool when they differ,
 * besides at creation and on enabling. StockTest advances one index per call, and ParticleTrigger
 * plays its system or logs a warning.
 */
#include "shell/AnimationTriggers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void ButtonInteractableAnimatorSync::Awake() {
  button = engine::Handle<engine::ui::Button>(GetComponent<engine::ui::Button>());
  if (!button) {
    engine::Log::ErrorF("ButtonInteractableAnimatorSync on '{}': no Button on its object", gameObject()->Path());
    return;
  }
  if (!animator) {
    engine::Log::ErrorF("ButtonInteractableAnimatorSync on '{}': no animator set", gameObject()->Path());
    return;
  }
  // Cleared only once both references are found; until then OnEnable and Update do nothing.
  inert_ = false;
  previousInteractableState = button.Get()->interactable;
  Sync();
}

void ButtonInteractableAnimatorSync::OnEnable() {
  if (!inert_) Sync();
}

void ButtonInteractableAnimatorSync::Update() {
  if (inert_) return;
  const engine::ui::Button* b = button.Get();
  if (!b || b->interactable == previousInteractableState) return;
  previousInteractableState = b->interactable;
  Sync();
}

void ButtonInteractableAnimatorSync::Sync() {
  engine::Animator* a = animator.Get();
  const engine::ui::Button* b = button.Get();
  if (!a || !b || boolParameterName.empty()) return;
  a->SetBool(boolParameterName, b->interactable);
}

void StockTest::AnimatorTrigger() {
  // With three elements, calls at index 0, 1 and 2 fire getTrigger in turn; the fourth call resets
  // all three, fires no getTrigger and returns to 0.
  if (index < 0 || index >= static_cast<int>(Elements.size())) {
    for (const auto& element : Elements) {
      if (engine::Animator* a = element.Get()) a->SetTrigger(releaseTrigger);
    }
    index = 0;
    return;
  }
  if (engine::Animator* a = Elements[static_cast<std::size_t>(index)].Get()) a->SetTrigger(getTrigger);
  ++index;
}

void ParticleTrigger::PlayParticle() {
  if (engine::ParticleSystem* particles = particleSystemToPlay.Get()) {
    particles->Play();
    return;
  }
  engine::Log::WarningF("ParticleTrigger on '{}': no particle system to play", gameObject()->Path());
}
