/*
 * Connects a button to the change into the battle scene. Awake subscribes SceneChange to the click
 * for as long as this component lives.
 */
#include "battle/ToBattleUI.h"

#include "engine/core/Log.h"
#include "shell/SceneChanger.h"

void ToBattleUI::Awake() {
  engine::ui::Button* pressed = button.Get();
  if (!pressed) {
    engine::Log::ErrorF("ToBattleUI on '{}': no button; the battle cannot be entered from here", gameObject()->Path());
    return;
  }
  const engine::Handle<ToBattleUI> self(this);
  pressed->onClick.Add(
      [self] {
        if (ToBattleUI* entry = self.Get()) entry->SceneChange();
      },
      destroyToken());
}

void ToBattleUI::SceneChange() {
  // Hidden before the change starts, so that a second click cannot start another one.
  if (engine::ui::Button* pressed = button.Get()) pressed->gameObject()->SetActive(false);
  if (SceneChanger* changer = SceneChanger::Instance()) {
    engine::Forget(changer->SceneChangeAsync(SceneName, 0, 0), "SceneChanger.SceneChangeAsync");
  }
}
