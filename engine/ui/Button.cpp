/*
 * Turns accepted pointer clicks into onClick calls, and wraps the same event in a stream that ends
 * with its subscription or with the button.
 */
#include "engine/ui/Button.h"

#include <memory>

namespace engine::ui {

void Button::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndInteractable()) return;
  onClick.Invoke();
}

Observable<Unit> Button::OnClickAsObservable() {
  // A handle instead of a raw pointer, because the stream may be subscribed to after the button is
  // gone; it then completes at once.
  const Handle<Button> self(this);
  return Observable<Unit>([self](Observer<Unit> observer) -> Subscription {
    Button* button = self.Get();
    if (!button) {
      if (observer.onCompleted) observer.onCompleted();
      return {};
    }
    const Connection click = button->onClick.Add([onNext = observer.onNext] {
      if (onNext) onNext(Unit{});
    });
    // Ends the stream when the button goes; shared so the subscription can drop it.
    auto ended = std::make_shared<CancellationRegistration>();
    Subscription subscription = Subscription::Create([self, click, ended] {
      ended->Reset();
      if (Button* alive = self.Get()) alive->onClick.Remove(click);
    });
    *ended = button->destroyToken().Register([subscription, onCompleted = observer.onCompleted] {
      // Disposing by the subscriber is not completion, so onCompleted stays silent then. Otherwise
      // the click listener goes before onCompleted runs.
      if (subscription.IsDisposed()) return;
      subscription.Dispose();
      if (onCompleted) onCompleted();
    });
    return subscription;
  });
}

}  // namespace engine::ui
