#include "bench/GrownColony.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "data/LevelDesigner.h"
#include "debug/DebugInstance.h"
#include "debug/DebugOptions.h"
#include "engine/store/PrefsStore.h"
#include "tutorial/TutorialPhase.h"
#include "engine/core/SceneManager.h"

namespace bench {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr float kSlotSpacing = 1.2f;
constexpr float kWingMargin = 1.5f;  // free ground between a slot grid and the floor's edges
constexpr int kUnhatchedEvery = 5;   // every fifth slot waits for an egg, the others start hatched
// The run command's example supply for the designers' 16 slots, scaled with the colony.
constexpr int kFoodPerMinutePerSixteenAnts = 60;

json& Named(json& objects, const std::string& name) {
  for (json& object : objects) {
    if (object.value("name", "") == name) return object;
  }
  throw std::runtime_error("Game.json: no object '" + name + "'");
}

bool HasComponent(const json& object, const std::string& type) {
  if (!object.contains("components")) return false;
  for (const json& component : object["components"]) {
    if (component.value("type", "") == type) return true;
  }
  return false;
}

json& Component(json& object, const std::string& type) {
  for (json& component : object["components"]) {
    if (component.value("type", "") == type) return component;
  }
  throw std::runtime_error("Game.json: object '" + object.value("name", "") + "' has no " + type);
}

// Every string below `value` with `from` replaced by `to` (the slot's save keys).
void ReplaceInStrings(json& value, const std::string& from, const std::string& to) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
    value = text;
  } else if (value.is_structured()) {
    for (json& item : value) ReplaceInStrings(item, from, to);
  }
}

struct RoomSlots {
  json* room = nullptr;
  int designed = 0;  // slots in the designers' scene
  int count = 0;     // slots in the generated one
  int columns = 0;
  float wingSign = 0.0f;  // -1 west wing, +1 east wing
  int firstColumn = 0;    // columns of the wing before this room's
};

// Room `slots.room` gets `slots.count` copies of its first slot, numbered from 1 with their own
// save keys, on a grid of columns running along z.
void RegrowSlots(const RoomSlots& slots, int rows, float floorHalfWidth, float floorHalfDepth) {
  json& room = *slots.room;
  json& slotList = Named(room["children"], "Slots")["children"];
  const json pattern = slotList.front();
  const std::string patternName = pattern.at("name").get<std::string>();  // "Slot 1"
  std::string patternKey = patternName;                                   // "Slot1", as in save keys
  patternKey.erase(std::remove(patternKey.begin(), patternKey.end(), ' '), patternKey.end());

  json& antPacks = Component(room, "AntRoom")["fields"]["antPacks"];
  const std::string firstPack = antPacks.front().get<std::string>();
  const std::string packFolder = firstPack.substr(0, firstPack.rfind('/') + 1);

  json newSlots = json::array();
  json newPacks = json::array();
  for (int i = 0; i < slots.count; ++i) {
    const int number = i + 1;
    const int column = slots.firstColumn + i / rows;
    const int row = i % rows;
    json slot = pattern;
    slot["name"] = "Slot " + std::to_string(number);
    ReplaceInStrings(slot["overrides"], "/" + patternKey + "/", "/Slot" + std::to_string(number) + "/");
    for (json& override : slot["overrides"]) {
      if (override.value("path", "") == "Ant/Level") override["fields"]["defaultValue"] = number % kUnhatchedEvery == 0 ? 0 : 1;
    }
    // Rooms sit at the origin, so a slot's local position is its place on the floor.
    const float x = slots.wingSign * (floorHalfWidth + kWingMargin + static_cast<float>(column) * kSlotSpacing);
    const float z = -floorHalfDepth + kWingMargin + static_cast<float>(row) * kSlotSpacing;
    slot["transform"]["position"] = {x, 0, z};
    newSlots.push_back(std::move(slot));
    newPacks.push_back(packFolder + "Slot " + std::to_string(number));
  }
  slotList = std::move(newSlots);
  antPacks = std::move(newPacks);
}

}  // namespace

json ColonyScene(int antCount) {
  std::ifstream in(engine::Engine::DefaultContentRoot() / "scenes" / "Game.json");
  if (!in) throw std::runtime_error("cannot read the content's scenes/Game.json");
  json scene = json::parse(in);
  json& colony = Named(scene["objects"], "Colony");
  json& floorSize = Component(Named(colony["children"], "Floor"), "NavFloor")["fields"]["size"];
  const float halfWidth = floorSize[0].get<float>() / 2;
  const float halfDepth = floorSize[2].get<float>() / 2;
  const int rows = static_cast<int>(std::floor((2 * halfDepth - 2 * kWingMargin) / kSlotSpacing)) + 1;

  std::vector<RoomSlots> rooms;
  int designedTotal = 0;
  for (json& room : Named(colony["children"], "Rooms")["children"]) {
    if (!HasComponent(room, "AntRoom")) continue;
    RoomSlots slots;
    slots.room = &room;
    slots.designed = static_cast<int>(Named(room["children"], "Slots")["children"].size());
    designedTotal += slots.designed;
    rooms.push_back(slots);
  }
  if (rooms.empty() || designedTotal == 0) throw std::runtime_error("Game.json: no ant rooms with slots");

  // Shares rounded down; the first room takes what rounding leaves over.
  int given = 0;
  for (RoomSlots& slots : rooms) {
    slots.count = antCount * slots.designed / designedTotal;
    given += slots.count;
  }
  rooms.front().count += antCount - given;

  // Each room fills whole columns in the wing that has fewer so far.
  std::array<int, 2> wingColumns{0, 0};
  for (RoomSlots& slots : rooms) {
    slots.columns = (slots.count + rows - 1) / rows;
    const int wing = wingColumns[0] <= wingColumns[1] ? 0 : 1;
    slots.wingSign = wing == 0 ? -1.0f : 1.0f;
    slots.firstColumn = wingColumns[wing];
    wingColumns[wing] += slots.columns;
  }
  for (const RoomSlots& slots : rooms) RegrowSlots(slots, rows, halfWidth, halfDepth);

  const int widestWing = std::max(wingColumns[0], wingColumns[1]);
  const float wingWidth = widestWing == 0 ? 0.0f : 2 * kWingMargin + static_cast<float>(widestWing - 1) * kSlotSpacing;
  floorSize[0] = 2 * (halfWidth + wingWidth);
  return scene;
}

ContentFolder::ContentFolder(int antCount)
    : root_(fs::temp_directory_path() /
            ("antcolony-bench-" + std::to_string(::getpid()) + "-" + std::to_string(antCount))) {
  fs::remove_all(root_);
  fs::create_directories(root_ / "scenes");
  const fs::path game = engine::Engine::DefaultContentRoot();
  fs::create_directory_symlink(game / "resources", root_ / "resources");
  fs::create_directory_symlink(game / "settings", root_ / "settings");
  std::ofstream(root_ / "scenes" / "Game.json") << ColonyScene(antCount).dump(1);
}

ContentFolder::~ContentFolder() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);  // removes the links, never what they point at
}

namespace {

engine::EngineOptions OptionsFor(const ContentFolder& content) {
  app::RegisterGameTypes();
  engine::EngineOptions options;
  options.contentRoot = content.root();
  // A real file, as the game has, so each frame's commit costs what it costs in the game.
  options.prefs = engine::PrefsStore::Open(content.root() / "prefs.sqlite");
  // The colony plays past its tutorial, as the debug tools' stage selection sets it, so the
  // figures are the colony's own and stay comparable.
  options.prefs->SetInt(kTutorialLevelKey, kTutorialSkipped);
  return options;
}

}  // namespace

RunningColony::RunningColony(int antCount)
    : content_(antCount), engine_(OptionsFor(content_)), foodPerMinute_(kFoodPerMinutePerSixteenAnts * antCount / 16) {
  if (!LevelDesigner::Instance()) throw std::runtime_error("no balance data in the content's resources");
  engine_.scenes().LoadScene("Game");
  DebugInstance::Main()->SetIsAutoPlay(true);
}

void RunningColony::Frame() {
  if (engine_.time().time + 1e-9 >= nextFood_) {
    DebugOptions::AddFood(foodPerMinute_);
    nextFood_ += 60.0;
  }
  engine_.Step(kFrame);
}

}  // namespace bench
