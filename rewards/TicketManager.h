#pragma once
// The ticket dialog: spend a ticket for a reward instead of watching an ad. It opens only while
// the ticket count is above 0, which nothing in the game raises.

#include <functional>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class TicketManager : public engine::Component {
  ENGINE_COMPONENT(TicketManager)
 public:
  engine::Handle<engine::ui::Text> ticketValue;
  engine::Handle<engine::GameObject> dialog;
  engine::Handle<engine::ui::Button> useTicketButton;
  engine::Handle<engine::ui::Button> showRewardButton;
  engine::Handle<engine::ui::Button> closeButton;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  static TicketManager* Main();

  void ShowDialog(std::function<void()> ticketAction, std::function<void()> rewardAction);
  void SetDialogDisplay(bool flag);
  void SetTicketText(int value);

 private:
  std::function<void()> _ticketAction;
  std::function<void()> _rewardAction;
};
