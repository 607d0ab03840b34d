/*
 * Turns a button tap into a rewarded-ad request or a ticket offer. Init packs the callbacks into
 * one stored closure and hooks the click to OnTap, which runs it. The managers are looked up at
 * tap time, so they need not exist yet when Init runs.
 */
#include "rewards/RewardButton.h"

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "rewards/TicketManager.h"
#include "shell/SoundManager.h"

void RewardButton::Fields(engine::FieldVisitor& f) {
  f("button", button);
  f("loadingCover", loadingCover);
  f("pushSound", pushSound);
}

void RewardButton::Awake() {
  if (engine::GameObject* cover = loadingCover.Get()) cover->SetActive(false);
}

void RewardButton::Init(int rewardNum, Action startAction, Action endAction, Action okAction, Action ngAction,
                        AnalyticsHub::AdRewardType adRewardType) {
  engine::ui::Button* target = button.Get();
  engine::GameObject* owner = target ? target->gameObject() : gameObject();
  // The token sits on the button's own object, or on this one when no button is set, so disabling
  // that object ends the request.
  _token = owner->AddComponent<TokenObject>();
  tap_ = [this, rewardNum, startAction, endAction, okAction, ngAction, adRewardType] {
    auto request = [this, rewardNum, startAction, endAction, okAction, ngAction, adRewardType] {
      AdsManager* ads = AdsManager::Instance();
      TokenObject* token = _token.Get();
      if (!ads || !token) return;
      ads->ShowRewardedAd(rewardNum, startAction, endAction, okAction, ngAction, button, loadingCover, token,
                          adRewardType, 0);
    };
    if (SoundManager* sound = SoundManager::Main()) sound->PlayClipFrom2DSpeaker(pushSound);
    const DataManager* data = DataManager::Main();
    // With a ticket held, okAction becomes the ticket's action, so a ticket gives the reward
    // without an ad and without startAction or endAction; the ad request waits as the dialog's
    // other choice.
    if (data && data->ticketValue.Value > 0) {
      if (TicketManager* tickets = TicketManager::Main()) {
        tickets->ShowDialog(okAction, request);
        return;
      }
    }
    request();
  };
  // Call Init once: a second call would add a second listener, and one tap would then run the
  // newest closure twice.
  if (target) target->onClick.Add([this] { OnTap(); }, destroyToken());
}

void RewardButton::OnTap() {
  if (tap_) tap_();
}

bool RewardButton::Interactable() const {
  const engine::ui::Button* target = button.Get();
  return target && target->interactable;
}

void RewardButton::SetInteractable(bool value) {
  if (engine::ui::Button* target = button.Get()) target->interactable = value;
}

void RewardButton::SetActive(bool value) {
  if (engine::ui::Button* target = button.Get()) target->gameObject()->SetActive(value);
}

bool RewardButton::GetActive() const {
  const engine::ui::Button* target = button.Get();
  return target && target->gameObject()->activeSelf();
}
