#pragma once
// A small colony for the ant AI tests: a navigation floor, ant rooms with slots holding real
// workers, a food store, a nest door and the colony registry, which is created last (as a scene
// load would wire it after every object exists). The answers of the queen, the enemies, the dig
// points and the player controller are the test's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AntFixture.h"
#include "colony/AIAntPack.h"
#include "colony/AntRoom.h"
#include "colony/AntsManager.h"
#include "colony/AntsManagerServices.h"
#include "colony/ItemSweeper.h"
#include "colony/MapManager.h"
#include "colony/WorkSpace.h"
#include "data/LevelDesigner.h"
#include "engine/core/Find.h"
#include "shell/PoolManager.h"

namespace colony_test {

// Table rows are named by their `name` in test listings.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  return row.param.name;
}
template <class Row>
  requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

struct SlotOptions {
  int level = 1;  // 0: the slot is empty until its ant hatches
  Vector3 position{0};
  bool agent = true;
  int boxPoints = 2;
};

class AiColonyFixture : public engine::testing::EngineFixture {
 protected:
  static constexpr float kDt = 0.125f;  // exact in binary

  AiColonyFixture() : EngineFixture(AntContentRoot()) {
    RegisterAll();
    LoadSceneText(R"({"objects": []})", "Game");
    queue = GameObject::Create("EatQueue")->AddComponent<EatQueue>();
    MakeFloor({40, 1, 40});
  }

  void Frames(int count = 1) { Step(count, kDt); }
  // Steps until `done` holds, at most `limit` frames; the frames taken, -1 if never.
  template <class Done>
  int FramesUntil(Done done, int limit = 400) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frames();
    }
    return done() ? limit : -1;
  }

  static AntsManagerServices& Services() { return AntsManagerServices::Current(); }

  // A closed work space (no trigger: ants are only sent there).
  static WorkSpace* MakeZone(const std::string& name, WorkSpace::WorkType type, Vector3 position) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetPosition(position);
    auto* zone = object->AddComponent<WorkSpace>();
    zone->type = type;
    return zone;
  }

  // A room of one type with its slots, a saved unlimited food box (under a holder object of its
  // own), a put point and a take point.
  AntRoom* MakeRoom(WorkerType type, const std::vector<SlotOptions>& slots, Vector3 origin = Vector3(0)) {
    const std::string name = "Room" + std::to_string(rooms_.size());
    GameObject* object = GameObject::Create(name);
    object->transform().SetPosition(origin);
    auto* room = object->AddComponent<AntRoom>();
    room->type = type;

    GameObject* holder = GameObject::Create(name + "FoodBoxHolder");
    GameObject* boxObject = GameObject::Create(name + "FoodBox");
    boxObject->SetParent(holder, false);
    auto* box = boxObject->AddComponent<ItemBox>();
    box->myPath = name + "FoodBox";
    box->isNotLimit = true;
    GameObject* point = GameObject::Create("Point0");
    point->SetParent(boxObject, false);
    box->stockPoints.emplace_back(point);
    room->foodBox = box;
    room->foodSweeper = MakeZone(name + "Put", WorkSpace::WorkType::StashFood, origin + Vector3(3, 0, 3));
    room->foodGetter = MakeZone(name + "Take", WorkSpace::WorkType::GetFood, origin + Vector3(-3, 0, 3));

    for (const SlotOptions& options : slots) room->antPacks.emplace_back(MakeSlot(*room, type, options));
    rooms_.push_back(room);
    return room;
  }

  // A slot and its worker (not set up: its room does that), an idle point and an egg place.
  AIAntPack* MakeSlot(AntRoom& room, WorkerType type, const SlotOptions& options) {
    const std::string name = room.name() + "Ant" + std::to_string(room.antPacks.size());
    WorkerOptions body;
    body.type = type;
    body.level = options.level;
    body.position = options.position;
    body.agent = options.agent;
    body.boxPoints = options.boxPoints;
    body.home = options.position + Vector3(0, 0, -4);
    body.init = false;
    Worker* ant = MakeWorker(name, body);
    GiveFeedingZone(*ant);

    auto* slot = GameObject::Create(name + "Slot")->AddComponent<AIAntPack>();
    slot->worker = ant;
    GameObject* idle = GameObject::Create(name + "Idle");
    idle->transform().SetPosition(options.position + Vector3(0, 0, 2));
    slot->myPoint = idle;
    GameObject* egg = GameObject::Create(name + "EggPlace");
    slot->eggSweeper = egg->AddComponent<ItemSweeper>();
    return slot;
  }

  // The ant's feeding spot gets the work space a feeder is sent to.
  static WorkSpace* GiveFeedingZone(Worker& ant) {
    ItemSweeper* spot = ant.foodSweeper.Get();
    auto* zone = spot->gameObject()->AddComponent<WorkSpace>();
    zone->type = WorkSpace::WorkType::FeedFood;
    spot->workSpace = zone;
    return zone;
  }

  // The registry over the rooms made so far, and the map with its nest door.
  AntsManager* StartColony() {
    door = MakeZone("Door", WorkSpace::WorkType::TrashSand, Vector3(0, 0, -8));
    map = GameObject::Create("Map")->AddComponent<MapManager>();
    map->door = door;
    GameObject* object = GameObject::Create("AntsManager");
    object->SetActive(false);
    manager = object->AddComponent<AntsManager>();
    for (AntRoom* room : rooms_) manager->antRooms.emplace_back(room);
    object->SetActive(true);
    return manager;
  }

  static Item* NewItem(ItemType type) {
    auto* templateItem = LevelDesigner::Instance()->GetItemTemplate(type)->GetComponent<Item>();
    Item* item = PoolManager::InstantiateObject(*templateItem, true);
    item->gameObject()->SetActive(true);
    return item;
  }

  // Boxes restore at their start: load them after the first frame.
  static void Carry(Worker& ant, ItemType type, int count = 1) {
    for (int i = 0; i < count; ++i) ant.MyBox()->Enqueue(*NewItem(type));
  }

  static void SetStock(const AntRoom& room, int count) {
    ItemBox::SetOverFlowItemCount(room.FoodBox()->myPath, ItemType::Food, count);
  }

  static Worker& AntOf(const AIAntPack& slot) { return *slot.AntWorker(); }
  static AIAntPack& SlotOf(const AntRoom& room, std::size_t index = 0) { return *room.antPacks[index]; }

  EatQueue* queue = nullptr;
  AntsManager* manager = nullptr;
  MapManager* map = nullptr;
  WorkSpace* door = nullptr;

 private:
  std::vector<AntRoom*> rooms_;
};

}  // namespace colony_test
