#pragma once
// Ant bodies for the colony tests: a content folder that adds an ant animator controller to
// the game's own resources, and builders for ants and workers with saved level, hit points
// and food, an avatar carrying the animator, a feeding spot and a request sign.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "colony/AntsManager.h"
#include "colony/ColonyRegistration.h"
#include "colony/EatQueue.h"
#include "colony/ItemSweeper.h"
#include "colony/Worker.h"
#include "data/DataTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/navigation/NavFloor.h"
#include "engine/testing/EngineFixture.h"
#include "shell/ShellTypes.h"

namespace colony_test {

using engine::GameObject;
using engine::Vector3;

// Move, Work and Battle states follow "MotionNumber"; Battle plays once (1 s) and the attack
// trigger plays a 0.5 s Attack inside it.
inline constexpr const char* kAntController = R"({"asset": "AnimatorController", "fields": {
  "parameters": [
    {"name": "MotionNumber", "type": "Int"},
    {"name": "Speed", "type": "Float", "default": 1},
    {"name": "AttackTrigger", "type": "Trigger"}],
  "layers": [
    {"name": "Base Layer", "defaultState": "Move",
     "states": [
       {"name": "Move", "length": 1, "loop": true},
       {"name": "Work", "length": 1, "loop": true},
       {"name": "Battle", "length": 1},
       {"name": "Attack", "length": 0.5}],
     "transitions": [
       {"from": "Any State", "to": "Move", "canTransitionToSelf": false,
        "conditions": [{"parameter": "MotionNumber", "mode": "Equals", "threshold": 0}]},
       {"from": "Any State", "to": "Work", "canTransitionToSelf": false,
        "conditions": [{"parameter": "MotionNumber", "mode": "Equals", "threshold": 1}]},
       {"from": "Move", "to": "Battle",
        "conditions": [{"parameter": "MotionNumber", "mode": "Equals", "threshold": 2}]},
       {"from": "Work", "to": "Battle",
        "conditions": [{"parameter": "MotionNumber", "mode": "Equals", "threshold": 2}]},
       {"from": "Battle", "to": "Attack", "conditions": [{"parameter": "AttackTrigger", "mode": "If"}]}]}]}})";

// The game's content with the ant controller added, in a folder of its own that goes when the
// test program ends.
struct ContentFolder {
  std::filesystem::path path;
  ~ContentFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

inline std::filesystem::path AntContentRoot() {
  static const ContentFolder root{[] {
    const std::filesystem::path game(ANTCOLONY_TEST_CONTENT_DIR);
    const auto folder = std::filesystem::temp_directory_path() / ("ant-content-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "resources");
    std::filesystem::create_directory_symlink(game / "settings", folder / "settings");
    for (const auto& entry : std::filesystem::directory_iterator(game / "resources")) {
      std::filesystem::create_symlink(entry.path(), folder / "resources" / entry.path().filename());
    }
    std::ofstream(folder / "resources" / "AntBody.json") << kAntController;
    return folder;
  }()};
  return root.path;
}

inline void RegisterAll() {
  RegisterDataTypes();
  RegisterShellTypes();
  RegisterColonyTypes();
}

// A walkable floor whose top is at y = 0.
inline engine::NavFloor* MakeFloor(Vector3 size = {20, 1, 20}) {
  GameObject* floor = GameObject::Create("Floor");
  floor->transform().SetPosition(Vector3(0, -0.5f, 0));
  auto* navFloor = floor->AddComponent<engine::NavFloor>();
  navFloor->size = size;
  return navFloor;
}

inline LevelValue* MakeSaved(GameObject& owner, const std::string& key, int defaultValue) {
  auto* saved = owner.AddComponent<LevelValue>();
  saved->SetConstID(key);
  saved->defaultValue = defaultValue;
  return saved;
}

struct AntOptions {
  Vector3 position{0};
  bool agent = true;
  bool animator = true;
  bool player = false;
  int level = 1;
  int equipments = 0;
};

// Fills in the body parts every ant has; `object` is still hidden.
inline void BuildBody(Ant& ant, const std::string& name, const AntOptions& options) {
  GameObject& object = *ant.gameObject();
  object.transform().SetPosition(options.position);
  if (options.player) object.SetTag("Player");
  ant.myLevel = MakeSaved(object, name + "Level", options.level);
  if (options.agent) {
    auto* agent = object.AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(4);
    agent->SetAcceleration(100);
    agent->SetStoppingDistance(0.1f);
    ant.nav = agent;
  }
  GameObject* avatar = GameObject::Create(name + "Avatar");
  avatar->SetParent(&object, false);
  ant.avatarParent = avatar;
  if (options.animator) {
    auto* animator = avatar->AddComponent<engine::Animator>();
    animator->controller = engine::ResourceRef<engine::AnimatorController>("AntBody");
    ant.animator = animator;
  }
  for (int i = 0; i < options.equipments; ++i) {
    GameObject* equipment = GameObject::Create(name + "Equipment" + std::to_string(i));
    equipment->SetParent(avatar, false);
    ant.levelEquipments.emplace_back(equipment);
  }
}

inline Ant* MakeAnt(const std::string& name, const AntOptions& options = {}) {
  GameObject* object = GameObject::Create(name);
  object->SetActive(false);
  auto* ant = object->AddComponent<Ant>();
  BuildBody(*ant, name, options);
  object->SetActive(true);
  return ant;
}

struct WorkerOptions {
  Vector3 position{0};
  bool agent = true;
  bool animator = true;
  bool player = false;
  int level = 1;
  int equipments = 0;
  WorkerType type = WorkerType::Work;
  Vector3 home{5, 0, 0};
  int boxPoints = 2;
  bool init = true;

  AntOptions Body() const { return {position, agent, animator, player, level, equipments}; }
};

// A worker with hit points, food, a box, a body collider, a home point, a feeding spot and a
// food-request sign, set up as its ant slot would (Init) unless told otherwise.
inline Worker* MakeWorker(const std::string& name, const WorkerOptions& options = {}) {
  GameObject* object = GameObject::Create(name);
  object->SetActive(false);
  auto* worker = object->AddComponent<Worker>();
  worker->type = options.type;
  BuildBody(*worker, name, options.Body());
  auto* body = object->AddComponent<engine::SphereCollider>();
  body->radius = 0.3f;
  worker->myCollider = body;
  worker->food = MakeSaved(*object, name + "Food", 0);

  auto* hitPoint = object->AddComponent<HitPoint>();
  hitPoint->hp = MakeSaved(*object, name + "HP", 10);
  worker->hp = hitPoint;

  GameObject* boxObject = GameObject::Create(name + "Box");
  boxObject->SetParent(object, false);
  auto* box = boxObject->AddComponent<ItemBox>();
  box->myPath = name + "Box";
  for (int i = 0; i < options.boxPoints; ++i) {
    GameObject* point = GameObject::Create("Point" + std::to_string(i));
    point->SetParent(boxObject, false);
    point->transform().SetLocalPosition(Vector3(0, 0.25f * static_cast<float>(i), 0));
    box->stockPoints.emplace_back(point);
  }
  worker->myBox = box;

  GameObject* home = GameObject::Create(name + "Home");
  home->transform().SetPosition(options.home);
  worker->myHome = home;
  GameObject* spot = GameObject::Create(name + "FeedingSpot");
  spot->SetParent(object, false);
  worker->foodSweeper = spot->AddComponent<ItemSweeper>();
  GameObject* sign = GameObject::Create(name + "MeatRequest");
  sign->SetParent(object, false);
  worker->meatRequestObject = sign;
  auto* fill = sign->AddComponent<engine::ui::Image>();
  fill->fillAmount = 0;
  worker->meatRequestGauge = fill;

  object->SetActive(true);
  if (options.init) worker->Init(nullptr);
  return worker;
}

// A fresh engine on the game content plus the ant controller, with the colony services an ant
// reaches for: the ants manager and the feeding queue.
class AntFixture : public engine::testing::EngineFixture {
 protected:
  // Exact in binary, so times add up without rounding.
  static constexpr float kDt = 0.125f;

  explicit AntFixture(std::shared_ptr<engine::PrefsStore> prefs = nullptr)
      : EngineFixture(AntContentRoot(), std::move(prefs)) {
    RegisterAll();
    LoadSceneText(R"({"objects": []})", "Game");
    manager = GameObject::Create("AntsManager")->AddComponent<AntsManager>();
    queue = GameObject::Create("EatQueue")->AddComponent<EatQueue>();
  }

  void Frames(int count = 1) { Step(count, kDt); }

  // Steps until `done` holds, at most `limit` frames; the frames taken.
  template <class Done>
  int FramesUntil(Done done, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frames();
    }
    return done() ? limit : -1;
  }

  AntsManager* manager = nullptr;
  EatQueue* queue = nullptr;
};

}  // namespace colony_test
