/*
 * Runs the rating dialog as one awaited loop. Each pass waits for a single click: a star sets the
 * rating and the loop goes on, while close, later and apply end it. The rating lives in
 * currentRate_, which SetRate writes and the apply branch compares with the threshold.
 */
#include "shell/ReviewDialog.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/flow/Await.h"
#include "engine/services/Services.h"
#include "engine/services/ServiceSettings.h"

namespace {

// Hides the dialog when the flow's frame ends, also when it is destroyed by a cancellation.
struct HideOnExit {
  ReviewDialog* dialog;
  ~HideOnExit() { dialog->Hide(); }
};

}  // namespace

void ReviewDialog::Fields(engine::FieldVisitor& f) {
  f("stars", stars);
  f("closeButton", closeButton);
  f("laterButton", laterButton);
  f("applyButton", applyButton);
  // GetButtonPress indexes stars 0 to 4 without a bounds check, so a list of 3 has to fail here.
  // Extra stars pass, but only the first five are listened to.
  if (f.IsReading() && stars.size() < static_cast<std::size_t>(kStarCount)) {
    f.readContext()->Fail("field 'stars' needs the " + std::to_string(kStarCount) + " stars of the rating, has " +
                          std::to_string(stars.size()));
  }
}

void ReviewDialog::Awake() {
  Hide();
  engine::services::Services::GetStoreReview().Initialize(
      engine::services::ServiceSettings::Current().storeReview.applicationId);
}

engine::Task<> ReviewDialog::ShowDialog(engine::CancellationToken ct) {
  gameObject()->SetActive(true);
  // Must be a named local: a temporary would be destroyed, and hide the dialog, before the wait
  // begins.
  HideOnExit hide{this};
  co_await HandleMenuInteractionsAsync(ct);
}

void ReviewDialog::Hide() { gameObject()->SetActive(false); }

void ReviewDialog::SetRate(int rate) {
  currentRate_ = rate;
  for (std::size_t i = 0; i < stars.size(); ++i) {
    if (Star* star = stars[i].Get()) star->SetActive(static_cast<int>(i) < rate);
  }
}

void ReviewDialog::ShowSystemDialog() {
  engine::services::StoreReview& review = engine::services::Services::GetStoreReview();
  if (review.IsSupported()) review.RequestReview();
}

engine::Task<ReviewDialog::ButtonID> ReviewDialog::GetButtonPress(engine::CancellationToken ct) {
  std::vector<engine::Observable<ButtonID>> clicks;
  auto add = [&clicks](engine::ui::Button* button, ButtonID id) {
    if (button) clicks.push_back(button->OnClickAsObservable().Select([id](const engine::Unit&) { return id; }));
  };
  add(closeButton.Get(), ButtonID::Close);
  add(laterButton.Get(), ButtonID::Close);
  // Index 0 to 4 becomes Rate1 to Rate5, so the id is the rating itself and can be cast back after
  // the click.
  for (int i = 0; i < kStarCount; ++i) {
    Star* star = stars[static_cast<std::size_t>(i)].Get();
    add(star ? star->MyButton() : nullptr, static_cast<ButtonID>(i + 1));
  }
  add(applyButton.Get(), ButtonID::Apply);
  co_return co_await engine::FirstValueAsync<ButtonID>(engine::Merge(std::move(clicks)), ct);
}

engine::Task<> ReviewDialog::HandleMenuInteractionsAsync(engine::CancellationToken ct) {
  while (!ct.IsCancellationRequested()) {
    const ButtonID pressed = co_await GetButtonPress(ct);
    if (pressed == ButtonID::Close) co_return;
    if (pressed == ButtonID::Apply) {
      // With a threshold of 3, ratings 4 and 5 ask the store. The rating starts at 5, so applying
      // without touching a star counts as five.
      if (currentRate_ > kReviewThreshold) ShowSystemDialog();  // not awaited
      co_return;
    }
    SetRate(static_cast<int>(pressed));
  }
}
