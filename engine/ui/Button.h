#pragma once
// A push button: onClick runs on a click while the button is active and interactable (see
// Selectable). OnClickAsObservable() is the same clicks as a stream; calling onClick.Invoke()
// directly reaches both.

#include "engine/flow/Event.h"
#include "engine/flow/Reactive.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
  ENGINE_COMPONENT(Button)
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;

  // One value per click, until the subscription is disposed; completes when the button is
  // destroyed.
  Observable<Unit> OnClickAsObservable();
};

}  // namespace engine::ui
