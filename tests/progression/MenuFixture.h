#pragma once
// The upgrade menu as a world scene wires it, built in code in the current engine: the five gem
// counters on their saved values, one upgrade board per ant type (the balance data's tracks), the
// back button, the carousel with its arrows, its own touch input and a linked animator, the event
// system, and the entry zone with the player ant that walks into it. The menu starts hidden.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "BoardParts.h"
#include "colony/AntFixture.h"
#include "colony/AntsManager.h"
#include "colony/AntsManagerServices.h"
#include "colony/EatQueue.h"
#include "colony/HaveGemCountManager.h"
#include "colony/HaveGemCounter.h"
#include "data/ColonyTypes.h"
#include "data/LevelDesigner.h"
#include "data/LevelValue.h"
#include "engine/animation/Animator.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"
#include "engine/content/Content.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "progression/BuffState.h"
#include "progression/BuffStatesBoard.h"
#include "progression/LevelMenuB.h"
#include "progression/LevelMenuEntryService.h"
#include "progression/RotationTabManager.h"
#include "shell/InputManager.h"

namespace progression_test {

using board_parts::Child;
using board_parts::Label;

using engine::GameObject;
using engine::Vector3;
using GemCounts = std::array<int, kGemTypeCount>;

inline constexpr std::array<const char*, kGemTypeCount> kGemKeys = {"GemCount", "GemCountIron", "GemCountDiamond",
                                                                  "GemCountEmerald", "GemCountAmethyst"};
inline constexpr std::array<const char*, kWorkerTypeCount> kRankKeys = {
    "PlayerAnt_UpgradeSaveData", "WorkerAnt_UpgradeSaveData", "BattleAnt_UpgradeSaveData", "SheffAnt_UpgradeSaveData"};
inline const Vector3 kZonePosition{20, 0, 20};

// A click as the event system delivers one: only to an active, enabled, interactable button.
inline bool Click(engine::ui::Button* button) {
  if (!button || !button->IsActiveAndInteractable()) return false;
  button->onClick.Invoke();
  return true;
}

class MenuScene {
 public:
  // Builds the menu in the current engine's active scene.
  MenuScene() {
    eventSystem = GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    GameObject* countersObject = GameObject::Create("Gem Counters");
    counters = countersObject->AddComponent<HaveGemCountManager>();
    for (int kind = 0; kind < kGemTypeCount; ++kind) counters->haveGemCounters.emplace_back(MakeCounter(kind));

    GameObject* menuObject = GameObject::Create("Menu");
    menuObject->SetActive(false);  // the level data leaves it hidden
    menu = menuObject->AddComponent<LevelMenuB>();
    menu->btnBack = Child(*menuObject, "Back")->AddComponent<engine::ui::Button>();
    for (int type = 0; type < kWorkerTypeCount; ++type) {
      boards[static_cast<std::size_t>(type)] = MakeBoard(*menuObject, static_cast<WorkerType>(type));
      menu->statesBoards.emplace_back(boards[static_cast<std::size_t>(type)]);
    }
    tabs = MakeCarousel(*menuObject);
    menu->rotationTabManager = tabs;

    GameObject* zoneObject = GameObject::Create("Entry Zone");
    zoneObject->transform().SetPosition(kZonePosition);
    auto* trigger = zoneObject->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = Vector3(2, 2, 2);
    entry = zoneObject->AddComponent<LevelMenuEntryService>();
    entry->tutorialPoint = Child(*zoneObject, "Tutorial Point");
  }

  // An object tagged `tag` with a collider, away from the zone.
  static GameObject* MakeWalker(const std::string& name, const std::string& tag) {
    GameObject* walker = GameObject::Create(name);
    walker->SetTag(tag);
    walker->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    return walker;
  }

  void SetGems(const GemCounts& gems) const {
    for (int kind = 0; kind < kGemTypeCount; ++kind) counters->haveGemCounters[kind]->gemCount->SetValue(gems[kind]);
  }
  GemCounts SavedGems() const {
    GemCounts gems{};
    for (int kind = 0; kind < kGemTypeCount; ++kind) gems[kind] = counters->haveGemCounters[kind]->GemCountValue();
    return gems;
  }
  static int SavedRank(WorkerType type) { return engine::PlayerPrefs::GetInt(kRankKeys[static_cast<std::size_t>(type)], 0); }

  BuffStatesBoard& Board(WorkerType type) const { return *boards[static_cast<std::size_t>(type)]; }
  engine::ui::Button* Upgrade(WorkerType type) const { return Board(type).btnUpgradeApply.button.Get(); }
  const std::string& RankText(WorkerType type) const { return Board(type).tmpLevel->text; }

  engine::ui::EventSystem* eventSystem = nullptr;
  HaveGemCountManager* counters = nullptr;
  LevelMenuB* menu = nullptr;
  std::array<BuffStatesBoard*, kWorkerTypeCount> boards{};
  RotationTabManager* tabs = nullptr;
  InputManager* touch = nullptr;
  engine::Animator* ring = nullptr;
  LevelMenuEntryService* entry = nullptr;

 private:
  static HaveGemCounter* MakeCounter(int kind) {
    const std::string name = kGemKeys[static_cast<std::size_t>(kind)];
    auto* saved = GameObject::Create(name + " Saved")->AddComponent<LevelValue>();
    saved->SetConstID(name);
    GameObject* object = GameObject::Create(name + " Counter");
    object->SetActive(false);  // fields first, then Awake subscribes
    auto* counter = object->AddComponent<HaveGemCounter>();
    counter->gemCount = saved;
    counter->tmpCount = Label(*object, name + " Text");
    object->SetActive(true);
    return counter;
  }

  BuffStatesBoard* MakeBoard(GameObject& menuObject, WorkerType type) const {
    GameObject* object = board_parts::Child(menuObject, "Board " + std::to_string(static_cast<int>(type)));
    return board_parts::MakeBoard(*object, type, counters);
  }

  RotationTabManager* MakeCarousel(GameObject& menuObject) {
    GameObject* object = Child(menuObject, "Carousel");
    object->SetActive(false);  // fields first, then Awake binds
    auto* made = object->AddComponent<RotationTabManager>();
    for (const char* name : {"Player", "Worker", "Soldier", "Feeder"}) made->buttons.push_back({name});
    made->leftButton = Child(*object, "Left")->AddComponent<engine::ui::Button>();
    made->rightButton = Child(*object, "Right")->AddComponent<engine::ui::Button>();
    made->tmpAntName = Label(*object, "Name");
    GameObject* surface = Child(*object, "Touch Surface");
    GameObject* inputObject = Child(*object, "Touch");
    inputObject->SetActive(false);
    touch = inputObject->AddComponent<InputManager>();
    touch->eventTrigger = surface->AddComponent<engine::ui::EventTrigger>();
    touch->isMain = false;
    touch->maxDistance = 100;
    inputObject->SetActive(true);
    made->inputManager = touch;
    ring = Child(*object, "Ring")->AddComponent<engine::Animator>();
    ring->controller = engine::ResourceRef<engine::AnimatorController>("Animators/Carousel");
    made->linkAnimators.emplace_back(ring);
    object->SetActive(true);
    return made;
  }
};

// One start of the game on a store: a colony scene with the colony registry, the player ant
// (whose upgrades the registry applies through its player hook) standing away from the entry
// zone, and the menu.
class MenuWorld {
 public:
  explicit MenuWorld(std::shared_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory())
      : game_(Options(std::move(store))) {
    colony_test::RegisterAll();
    game_.scenes().LoadSceneFrom(*engine::SceneFile::FromText(R"({"objects": []})", "scenes/Game.json"), "Game",
                                 engine::LoadSceneMode::Single);
    GameObject::Create("EatQueue")->AddComponent<EatQueue>();
    colony_test::MakeFloor({60, 1, 60});
    player = colony_test::MakeWorker("Player Ant", {.agent = false, .type = WorkerType::Player});
    player->gameObject()->SetTag("Player");
    const engine::Handle<Worker> playerHandle(player);
    AntsManagerServices::Current().playerAnt = [playerHandle] { return playerHandle.Get(); };
    colony = GameObject::Create("AntsManager")->AddComponent<AntsManager>();
    scene = std::make_unique<MenuScene>();
    Frames(2);
  }

  void Frames(int count = 1, float dt = 0.125f) {
    for (int i = 0; i < count; ++i) game_.Step(dt);
  }
  // The player ant walks into the entry zone; the menu opens in that frame.
  void Enter() {
    player->transform().SetPosition(kZonePosition);
    Frames();
  }
  void Leave() {
    player->transform().SetPosition(Vector3(0));
    Frames();
  }
  engine::Engine& game() { return game_; }

  Worker* player = nullptr;
  AntsManager* colony = nullptr;
  std::unique_ptr<MenuScene> scene;

 private:
  static engine::EngineOptions Options(std::shared_ptr<engine::PrefsStore> store) {
    engine::EngineOptions options;
    options.contentRoot = colony_test::AntContentRoot();
    options.prefs = std::move(store);
    return options;
  }
  engine::Engine game_;
};

}  // namespace progression_test
