/*
 * Loads content early by asking for it: the accessors are called for the reading they cause, and
 * most of what they return is dropped. One function covers the shared data, the other builds a
 * single scene's objects and discards them. Both work on the current engine, so one must exist
 * first, and errors pass on to the caller.
 */
#include "app/ContentCheck.h"

#include "data/LevelDesigner.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/content/Resources.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/ServiceSettings.h"
#include "engine/ui/Localization.h"
#include "services/ABTestStates.h"

namespace app {

void CheckStartUpContent() {
  const engine::services::ServiceSettings& services = engine::services::ServiceSettings::Current();
  engine::services::LocalAnalytics::ReadRemoteConfig(services.primaryAnalytics);
  engine::services::LocalAnalytics::ReadRemoteConfig(services.secondaryAnalytics);
  engine::ui::Localization::Current();
  engine::Resources& resources = engine::Engine::Current().resources();
  // With the templates and assets they name: the queen's egg, the pool's items, the enemies.
  if (LevelDesigner::Instance()) {
    resources.PreloadNamedBy(LevelDesigner::ScriptablePath());
  } else {
    engine::Log::Warning("No balance data: resources/LevelDesigner.json is missing");
  }
  // Unlike absent balance data, an absent table goes by without a warning.
  if (resources.Exists(ABTestStates::ScriptablePath())) {
    ABTestStates::Instance();
    resources.PreloadNamedBy(ABTestStates::ScriptablePath());
  }
}

void CheckScene(const std::string& name) {
  engine::Engine& engine = engine::Engine::Current();
  const auto file = engine::SceneFile::Read(engine.options().contentRoot / "scenes" / (name + ".json"),
                                            "scenes/" + name + ".json");
  engine::ContentReader reader(file->label());
  const auto objects = file->json().find("objects");
  // A file with no "objects" key is treated as holding an empty list rather than as broken.
  for (engine::GameObject* root : reader.BuildAll(objects == file->json().end() ? engine::Json::array() : *objects)) {
    engine.lifecycle().DiscardUnplaced(*root);
  }
}

}  // namespace app
