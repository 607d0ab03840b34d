#pragma once
// A floating reward button of a world scene. Its emitter shows it on a timer; a tap opens the
// dialog of its reward: gems of one kind for an ad, or the timed speed-up.

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

class RewardItemEmitter;

class RewardItem : public engine::Component {
  ENGINE_COMPONENT(RewardItem)
 public:
  // The gem types match GemType by value.
  enum class RewardType : int { Gem = 0, GemIron = 1, GemDiamond = 2, GemEmerald = 3, GemAmethyst = 4, TimeSpeedUp = 5 };

  RewardType myType = RewardType::Gem;
  engine::Handle<engine::ui::Button> myButton;  // shown and hidden by its object

  void Fields(engine::FieldVisitor& f) override;

  RewardType MyType() const { return myType; }
  RewardItemEmitter* MyEmitter() const;

  void Init(RewardItemEmitter* emitter);
  void SetUIActive(bool active);
  void Hide() { SetUIActive(false); }
  bool IsShown() const;
  void ShowMyDialog();
  void CloseMyDialog();

 private:
  engine::Handle<RewardItemEmitter> _myEmitter;
};

ENGINE_ENUM(RewardItem::RewardType, "Gem", "GemIron", "GemDiamond", "GemEmerald", "GemAmethyst", "TimeSpeedUp");
