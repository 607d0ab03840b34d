#pragma once
// The ad button of a reward dialog: a tap plays its sound and asks the ad manager for a rewarded
// ad (or, while tickets are held, opens the ticket dialog). The button carries the request's
// token object, so the request ends when the button's object is disabled or destroyed.

#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "rewards/AdsManager.h"
#include "rewards/TokenObject.h"

class RewardButton : public engine::Component {
  ENGINE_COMPONENT(RewardButton)
 public:
  using Action = AdsManager::Action;

  engine::Handle<engine::ui::Button> button;
  engine::Handle<engine::GameObject> loadingCover;
  engine::ResourceRef<engine::AudioClip> pushSound;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  // Binds the tap once: unit `rewardNum` (wrapped) and the request's callbacks (any may be empty).
  void Init(int rewardNum, Action startAction, Action endAction, Action okAction, Action ngAction,
            AnalyticsHub::AdRewardType adRewardType);
  // What a tap does.
  void OnTap();

  bool Interactable() const;
  void SetInteractable(bool value);
  void SetActive(bool value);
  bool GetActive() const;
  TokenObject* Token() const { return _token.Get(); }

 private:
  engine::Handle<TokenObject> _token;
  std::function<void()> tap_;
};
