#pragma once
// Gem rocks on a test scene: the five saved gem counters of the scene data, the effect manager
// with its hit and gem effects, and rocks with their saved gem count, mining zone and one skin
// per gem type. Built in code the way a scene file would wire them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "AntFixture.h"
#include "colony/GemRock.h"
#include "data/DataManager.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/particles/ParticleLog.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "shell/EffectManager.h"

namespace colony_test {

// A skin controller with the rock's "GemCount" parameter.
inline constexpr const char* kGemSkinController = R"({"asset": "AnimatorController", "fields": {
  "parameters": [{"name": "GemCount", "type": "Int"}],
  "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "length": 1, "loop": true}]}]}})";

inline void AddGemSkinController() {
  std::ofstream(AntContentRoot() / "resources" / "GemSkin.json") << kGemSkinController;
}

// The saved counter keys of the five gem types, in GemType order.
inline const std::string kGemCounterKeys[kGemTypeCount] = {"GemBronze", "GemIron", "GemDiamond", "GemEmerald",
                                                          "GemAmethyst"};

inline void AddGemCounters(DataManager& data) {
  GameObject& object = *data.gameObject();
  data.gemCount = MakeSaved(object, kGemCounterKeys[0], 0);
  data.gemCountIron = MakeSaved(object, kGemCounterKeys[1], 0);
  data.gemCountDiamond = MakeSaved(object, kGemCounterKeys[2], 0);
  data.gemCountEmerald = MakeSaved(object, kGemCounterKeys[3], 0);
  data.gemCountAmethyst = MakeSaved(object, kGemCounterKeys[4], 0);
}

inline DataManager* MakeGemData() {
  auto* data = GameObject::Create("Data")->AddComponent<DataManager>();
  AddGemCounters(*data);
  return data;
}

inline int SavedGems(GemType type) { return engine::PlayerPrefs::GetInt(kGemCounterKeys[static_cast<int>(type)], 0); }

// Effects 0 (hit) to 5 (the gem effects), each a one-shot over within a frame and hidden by the
// next, so every play of it shows in the particle log.
inline EffectManager* MakeEffects() {
  GameObject* object = GameObject::Create("Effects");
  object->SetActive(false);
  auto* effects = object->AddComponent<EffectManager>();
  for (int n = 0; n <= kGemTypeCount; ++n) {
    GameObject* child = GameObject::Create("Effect" + std::to_string(n));
    child->SetParent(object, false);
    auto* system = child->AddComponent<engine::ParticleSystem>();
    system->loop = false;
    system->duration = 0.01f;
    system->startLifetime = engine::MinMaxCurve(0.01f);
    effects->effects.emplace_back(system);
  }
  object->SetActive(true);
  return effects;
}

// How often effect `n` has been played so far.
inline int EffectPlays(const EffectManager& effects, int n) {
  const engine::ParticleSystem* system = effects.effects[static_cast<std::size_t>(n)].Get();
  int plays = 0;
  for (const engine::ParticleEvent& event : engine::ParticleLog::Current().Events()) {
    if (event.kind == engine::ParticleEventKind::Play && event.system.Get() == system) ++plays;
  }
  return plays;
}

struct RockOptions {
  GemType type = GemType::Bronze;
  int stock = 3;                 // the full stock: the saved count's default
  std::optional<int> saved{};    // a count saved by an earlier run
  Vector3 position{0};
  float baseWorkTime = 1;
};

// A rock with its zone (a kept GetGem trigger) and five skins, shown at once: it starts at the
// next frame.
inline GemRock* MakeRock(const std::string& name, const RockOptions& options = {}) {
  const std::string key = name + "/GemCount";
  if (options.saved) engine::PlayerPrefs::SetInt(key, *options.saved);
  GameObject* object = GameObject::Create(name);
  object->SetActive(false);
  object->transform().SetPosition(options.position);
  auto* rock = object->AddComponent<GemRock>();
  rock->gemType = options.type;
  rock->gemCount = MakeSaved(*object, key, options.stock);
  for (int i = 0; i < kGemTypeCount; ++i) {
    GameObject* skin = GameObject::Create(name + "Skin" + std::to_string(i));
    skin->SetParent(object, false);
    auto* animator = skin->AddComponent<engine::Animator>();
    animator->controller = engine::ResourceRef<engine::AnimatorController>("GemSkin");
    rock->skins.emplace_back(animator);
  }
  GameObject* zoneObject = GameObject::Create(name + "Zone");
  zoneObject->SetParent(object, false);
  auto* trigger = zoneObject->AddComponent<engine::BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {2, 2, 2};
  auto* zone = zoneObject->AddComponent<WorkSpace>();
  zone->type = WorkSpace::WorkType::GetGem;
  zone->baseWorkTime = options.baseWorkTime;
  zone->isDontAutoRemove = true;
  zone->workCollider = trigger;
  rock->myWorkSpace = zone;
  object->SetActive(true);
  return rock;
}

// Whether the rock's zone is open for mining.
inline bool ZoneOpen(const GemRock& rock) {
  const WorkSpace* zone = rock.MyWorkSpace();
  return zone->Active() && zone->workCollider->enabled();
}

}  // namespace colony_test
