/*
 * Writes the sum of two saved levels and an offset into a text, either once in Awake or again
 * whenever one of the two values reports.
 */
#include "enemies/LevelViewer.h"

#include <string>

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"

void LevelViewer::Fields(engine::FieldVisitor& f) {
  f("tmpLevel", tmpLevel);
  f("showOffset", showOffset);
  f("isAutoUpdate", isAutoUpdate);
}

int LevelViewer::Level() {
  const DataManager* data = DataManager::Main();
  const LevelValue* wave = data ? data->currentWaveLevel.Get() : nullptr;
  const LevelValue* overFlow = data ? data->overFlowLevel.Get() : nullptr;
  // Stops at the int limit instead of wrapping to a negative level.
  return engine::Mathf::AddSaturated(wave ? wave->Value() : 0, overFlow ? overFlow->Value() : 0);
}

void LevelViewer::Write() {
  if (engine::ui::Text* text = tmpLevel.Get()) text->text = std::to_string(engine::Mathf::AddSaturated(Level(), showOffset));
}

void LevelViewer::Awake() {
  const DataManager* data = DataManager::Main();
  if (!data) engine::Log::WarningF("LevelViewer '{}': the scene has no DataManager; the level shows 0", gameObject()->Path());
  if (!isAutoUpdate) {
    Write();
    return;
  }
  const engine::Handle<LevelViewer> self(this);
  // The reported value is only one part of the sum, so it is ignored and Write reads both again.
  const auto write = [self](int) {
    if (LevelViewer* viewer = self.Get()) viewer->Write();
  };
  // The subscriptions end with the text's object.
  const engine::ui::Text* text = tmpLevel.Get();
  const engine::GameObject& owner = text ? *text->gameObject() : *gameObject();
  const LevelValue* wave = data ? data->currentWaveLevel.Get() : nullptr;
  const LevelValue* overFlow = data ? data->overFlowLevel.Get() : nullptr;
  if (wave) wave->Subscribe(write, owner);
  if (overFlow) overFlow->Subscribe(write, owner);
  // With neither value there is no subscription that could write, so the text gets 0 plus the
  // offset here.
  if (!wave && !overFlow) Write();
}
