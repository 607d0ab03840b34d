#pragma once
// The colony of the debug tests: ant rooms whose empty slots show an egg place with a work
// space, a feeder room whose food box is the colony's store, the queen with her egg box and egg
// distributor, the player ant with its controller, and the touch input of a world scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colony/AiColonyFixture.h"
#include "colony/ItemDistributor.h"
#include "colony/Player.h"
#include "colony/Queen.h"
#include "debug/DebugInstance.h"
#include "debug/DebugTypes.h"
#include "engine/store/PlayerPrefs.h"
#include "shell/InputManager.h"
#include "shell/PoolManager.h"
#include "shell/TouchScene.h"

namespace debug_test {

using colony_test::RowName;
using colony_test::SlotOptions;
using engine::GameObject;
using engine::Vector3;

inline const Vector3 kQueenPosition{0, 0, 10};
inline const Vector3 kEggDistributorPosition{4, 0, 10};
inline const Vector3 kPlayerStart{-6, 0, -6};

class DebugColonyFixture : public colony_test::AiColonyFixture {
 protected:
  DebugColonyFixture() {
    RegisterDebugTypes();
    LevelDesigner::Instance()->queenExpLine = {10, 30, 60};
    LoadSceneText(shelltest::TouchSceneText(), "Touch", engine::LoadSceneMode::Additive);
    input = InputManager::Main();
  }

  // A room whose slots each get an egg place with a work space at `eggPlaces[i]`.
  AntRoom* MakeRoomWithEggPlaces(WorkerType type, const std::vector<SlotOptions>& slots,
                                 const std::vector<Vector3>& eggPlaces) {
    AntRoom* room = MakeRoom(type, slots);
    for (std::size_t i = 0; i < room->antPacks.size() && i < eggPlaces.size(); ++i) {
      ItemSweeper* sweeper = room->antPacks[i]->EggSweeper();
      sweeper->transform().SetPosition(eggPlaces[i]);
      auto* zone = sweeper->gameObject()->AddComponent<WorkSpace>();
      zone->type = WorkSpace::WorkType::SetEgg;
      sweeper->workSpace = zone;
    }
    return room;
  }

  // The queen with saved level-ups and experience, a box of three egg points and an egg
  // distributor whose work space stands apart from her.
  Queen* MakeQueen(int savedLevel = 0, int savedExp = 0) {
    engine::PlayerPrefs::SetInt("QueenLevel", savedLevel);
    engine::PlayerPrefs::SetInt("QueenExp", savedExp);
    GameObject* object = GameObject::Create("Queen");
    object->SetActive(false);
    object->transform().SetPosition(kQueenPosition);
    queen = object->AddComponent<Queen>();
    queen->level = colony_test::MakeSaved(*object, "QueenLevel", 0);
    queen->exp = colony_test::MakeSaved(*object, "QueenExp", 0);

    GameObject* boxObject = GameObject::Create("QueenEggBox");
    boxObject->SetParent(object, false);
    auto* box = boxObject->AddComponent<ItemBox>();
    box->myPath = "QueenEggs";
    for (int i = 0; i < 3; ++i) {
      GameObject* point = GameObject::Create("Point" + std::to_string(i));
      point->SetParent(boxObject, false);
      box->stockPoints.emplace_back(point);
    }
    queen->myBox = box;

    GameObject* distributorObject = GameObject::Create("EggDistributor");
    auto* distributor = distributorObject->AddComponent<ItemDistributor>();
    distributor->myBox = box;
    distributor->workSpace = MakeZone("EggDistributorZone", WorkSpace::WorkType::GetEgg, kEggDistributorPosition);
    queen->eggDistributor = distributorObject;
    object->SetActive(true);
    return queen;
  }

  // The player ant and its controller, set up as the world scene's start does; on the walking
  // floor unless `agent` is false.
  Player* MakePlayer(bool agent = true) {
    playerAnt = colony_test::MakeWorker("PlayerAnt", {.position = kPlayerStart,
                                                      .agent = agent,
                                                      .player = true,
                                                      .level = 0,
                                                      .type = WorkerType::Player,
                                                      .boxPoints = 2,
                                                      .init = false});
    playerAnt->MyBox()->myPath = "PlayerBox";
    player = GameObject::Create("PlayerController")->AddComponent<Player>();
    player->ant = playerAnt;
    player->inputManager = input;
    player->Init();
    return player;
  }

  static Item* EggTemplate() { return LevelDesigner::Instance()->GetItemTemplate(ItemType::Egg)->GetComponent<Item>(); }
  static int EggsOut() { return PoolManager::GetActiveObjectCount(*EggTemplate()); }

  // Puts an egg into the box and lets it land.
  void GiveEgg(ItemBox& box) {
    ASSERT_TRUE(box.Enqueue(*NewItem(ItemType::Egg)));
    Frames(8);
  }

  Vector3 PlayerPosition() const { return playerAnt->transform().position(); }
  // Steps until the player controller takes the stick again (its walk ended).
  int FramesUntilPlayerArrives(int limit = 400) {
    return FramesUntil([&] { return player->enabled(); }, limit);
  }

  InputManager* input = nullptr;
  Queen* queen = nullptr;
  Worker* playerAnt = nullptr;
  Player* player = nullptr;
};

}  // namespace debug_test
