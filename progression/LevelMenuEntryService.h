#pragma once
// The upgrade menu's entry zone: a trigger volume in the colony. When the player ant (an object
// tagged "Player") walks in, the menu opens; once it has closed, the colony applies the ranks
// bought to every ant. The flow ends with the zone: destroying the zone while the menu is open
// closes the menu (the game resumes) and applies nothing.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/flow/Task.h"
#include "engine/flow/Tween.h"
#include "engine/physics/Collider.h"

class LevelMenuEntryService : public engine::Component {
  ENGINE_COMPONENT(LevelMenuEntryService)
 public:
  static constexpr float RevealDelay = 1.25f;    // seconds of game time before the zone grows
  static constexpr float RevealDuration = 1.0f;  // seconds it takes to grow to full size

  engine::Handle<engine::GameObject> tutorialPoint;  // where the tutorial's arrow points

  void Fields(engine::FieldVisitor& f) override { f("tutorialPoint", tutorialPoint); }
  void OnTriggerEnter(engine::Collider& other) override;

  // The scene's entry zone: the first instance, inactive ones included, cached.
  static LevelMenuEntryService* Main();

  engine::GameObject* TutorialPoint() const { return tutorialPoint.Get(); }
  // Reveals the zone: shown at scale 0, then grown to scale 1 after RevealDelay.
  void ToActive();
  const engine::Tween& Reveal() const { return reveal_; }

 private:
  engine::Task<> ShowMenuAsync(engine::CancellationToken ct);
  engine::Tween reveal_;
};
