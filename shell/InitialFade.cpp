/*
 * Paints an image black on waking, then leaves a delayed colour tween to fade it and deactivate
 * this object at the end.
 */
#include "shell/InitialFade.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/flow/TweenScheduler.h"

void InitialFade::Awake() {
  engine::ui::Image* image = fadeImage.Get();
  if (!image) return;
  image->color = engine::Color::Black;
  // The tween callbacks hold a handle, not the pointer, so an image destroyed during the fade is
  // skipped.
  const engine::Handle<engine::ui::Image> target(image);
  engine::Tweens()
      .To([target] { return target ? target.Get()->color : engine::Color::Clear; },
          [target](engine::Color c) {
            if (engine::ui::Image* i = target.Get()) i->color = c;
          },
          engine::Color::Clear, kDuration)
      .SetDelay(kDelay)
      .SetLink(destroyToken())
      .OnComplete([this] { gameObject()->SetActive(false); });
}
