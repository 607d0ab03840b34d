#pragma once
// Asks the player for a rating of one to five stars. A rating above 3 confirmed with the apply
// button asks the store for its in-app review; any other answer just closes the dialog. Nothing
// is saved or reported. The dialog needs its five stars: fewer is a load error.

#include <vector>

#include "engine/core/Component.h"
#include "engine/flow/Task.h"
#include "engine/ui/Button.h"
#include "shell/Star.h"

class ReviewDialog : public engine::Component {
  ENGINE_COMPONENT(ReviewDialog)
 public:
  enum class ButtonID : int { Close = 0, Rate1 = 1, Rate2 = 2, Rate3 = 3, Rate4 = 4, Rate5 = 5, Apply = 6 };
  static constexpr int kStarCount = 5;
  // Ratings above this ask for the store review.
  static constexpr int kReviewThreshold = 3;

  std::vector<engine::Handle<Star>> stars;  // left to right
  engine::Handle<engine::ui::Button> closeButton;
  engine::Handle<engine::ui::Button> laterButton;
  engine::Handle<engine::ui::Button> applyButton;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  int CurrentRate() const { return currentRate_; }

  // Shows the dialog until it is answered; hides it however the wait ends.
  engine::Task<> ShowDialog(engine::CancellationToken ct = {});
  void Hide();
  // Stars left of `rate` are lit, the others not.
  void SetRate(int rate);
  void ShowSystemDialog();
  // The first click on any of the dialog's buttons.
  engine::Task<ButtonID> GetButtonPress(engine::CancellationToken ct = {});
  engine::Task<> HandleMenuInteractionsAsync(engine::CancellationToken ct = {});

 private:
  int currentRate_ = kStarCount;  // kept between openings
};
