// The queen: feeding, experience against the balance data's line, level-ups that wait for the
// last egg and a free ant slot, eggs into her box, her labels, the start-up clamps, a broken
// line, and her level and experience across a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "AntFixture.h"
#include "colony/Queen.h"
#include "colony/QueenServices.h"
#include "data/LevelDesigner.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "shell/PoolManager.h"

namespace colony_test {
namespace {

const Vector3 kQueenPosition{0, 0, 10};
const Vector3 kAwayFromQueen{-20, 0, 0};

// What the queen asks of the colony registry, answered from plain numbers.
struct FakeColony {
  int freeSlots = 1;
  int slots = 5;
  std::vector<int> foodAdded;
  std::vector<int> levelCodes;

  void Install() {
    QueenServices& services = QueenServices::Current();
    services.anyFreeAntSlot = [this] { return freeSlots > 0; };
    services.antSlotCount = [this] { return slots; };
    services.addOverflowFood = [this](int count) { foodAdded.push_back(count); };
    services.reportLevelUp = [this](int code) { levelCodes.push_back(code); };
  }
};

struct QueenSetup {
  std::optional<int> savedLevel{};  // written to the store before she starts
  std::optional<int> savedExp{};
  bool upOnlyExp = false;
};

struct QueenScene {
  Queen* queen = nullptr;
  WorkSpace* zone = nullptr;
  engine::ui::Text* levelLabel = nullptr;
  engine::ui::Text* expLabel = nullptr;
};

constexpr const char* kQueenLevelKey = "QueenLevel";
constexpr const char* kQueenExpKey = "QueenExp";

// Her zone admits ants carrying food and completes after 1 s; her box has three saved points.
QueenScene MakeQueen(const QueenSetup& setup = {}) {
  if (setup.savedLevel) engine::PlayerPrefs::SetInt(kQueenLevelKey, *setup.savedLevel);
  if (setup.savedExp) engine::PlayerPrefs::SetInt(kQueenExpKey, *setup.savedExp);
  QueenScene scene;

  GameObject* zoneObject = GameObject::Create("FeedingZone");
  zoneObject->SetActive(false);
  zoneObject->transform().SetPosition(kQueenPosition);
  auto* trigger = zoneObject->AddComponent<engine::BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = {4, 2, 4};
  scene.zone = zoneObject->AddComponent<WorkSpace>();
  scene.zone->type = WorkSpace::WorkType::FeedFood;
  scene.zone->baseWorkTime = 1;
  scene.zone->workCollider = trigger;
  zoneObject->SetActive(true);

  GameObject* object = GameObject::Create("Queen");
  object->SetActive(false);
  object->transform().SetPosition(kQueenPosition);
  Queen* queen = object->AddComponent<Queen>();
  queen->myWorkSpace = scene.zone;
  queen->level = MakeSaved(*object, kQueenLevelKey, 0);
  queen->exp = MakeSaved(*object, kQueenExpKey, 0);
  queen->exp->isUpOnly = setup.upOnlyExp;

  GameObject* boxObject = GameObject::Create("EggBox");
  boxObject->SetParent(object, false);
  auto* box = boxObject->AddComponent<ItemBox>();
  box->myPath = "QueenEggs";
  for (int i = 0; i < 3; ++i) {
    GameObject* point = GameObject::Create("Point" + std::to_string(i));
    point->SetParent(boxObject, false);
    point->transform().SetLocalPosition(Vector3(static_cast<float>(i), 0, 0));
    box->stockPoints.emplace_back(point);
  }
  queen->myBox = box;

  scene.levelLabel = GameObject::Create("LevelLabel")->AddComponent<engine::ui::Text>();
  scene.expLabel = GameObject::Create("ExpLabel")->AddComponent<engine::ui::Text>();
  queen->msgBeginLevel = scene.levelLabel;
  queen->msgNextExp = scene.expLabel;
  object->SetActive(true);
  scene.queen = queen;
  return scene;
}

Item* ItemTemplate(ItemType type) {
  return LevelDesigner::Instance()->GetItemTemplate(type)->GetComponent<Item>();
}

int ItemsOut(ItemType type) { return PoolManager::GetActiveObjectCount(*ItemTemplate(type)); }

// Puts `count` items from the pool into the worker's box; they land within 0.5 s.
void GiveItems(Worker& worker, ItemType type, int count) {
  for (int i = 0; i < count; ++i) {
    Item* item = PoolManager::InstantiateObject(*ItemTemplate(type), true);
    item->gameObject()->SetActive(true);
    ASSERT_TRUE(worker.MyBox()->Enqueue(*item));
  }
}

using Labels2 = std::pair<std::string, std::string>;  // her level label, her progress label

// A line of 10, 30, 60 and one free slot of five; each test makes the queen, since her saved
// values come first.
class QueenFixture : public AntFixture {
 protected:
  QueenFixture() {
    LevelDesigner::Instance()->queenExpLine = {10, 30, 60};
    colony.Install();
  }

  // The queen, started and one frame past her late start.
  Queen* StartQueen(const QueenSetup& setup = {}) {
    scene = MakeQueen(setup);
    Frames(2);
    return scene.queen;
  }

  Worker* Carrier() {
    if (carrier_) return carrier_;
    carrier_ = MakeWorker("Carrier", {.position = kAwayFromQueen, .agent = false, .animator = false});
    Frames();  // its box has restored its saved contents, so what it is given next is not doubled
    return carrier_;
  }

  // The carrier steps out of her zone, picks up `count` food and walks back in. True once she
  // ate from it.
  bool BringFood(int count = 1) {
    Worker* carrier = Carrier();
    const int before = scene.queen->Exp();
    carrier->transform().SetPosition(kAwayFromQueen);
    GiveItems(*carrier, ItemType::Food, count);
    Frames(5);  // landed
    carrier->transform().SetPosition(kQueenPosition);
    return FramesUntil([&] { return scene.queen->Exp() > before; }, 40) >= 0;
  }

  // An ant takes a laid egg of hers to a slot, where it hatches (back into the pool).
  void HatchEgg() {
    Frames(5);  // a new egg lands first
    Item* egg = scene.queen->MyBox()->DequeueItem(ItemType::Egg);
    ASSERT_NE(egg, nullptr);
    PoolManager::RePool(egg);
  }

  bool ZoneOpen() const { return scene.zone->workCollider->enabled(); }
  Labels2 Labels() const { return {scene.levelLabel->text, scene.expLabel->text}; }

  FakeColony colony;
  QueenScene scene;

 private:
  Worker* carrier_ = nullptr;
};

class QueenTest : public QueenFixture {};

// ---- feeding and level-ups -------------------------------------------------------------------

TEST_F(QueenTest, TheFoodThatReachesHerThresholdLevelsHerUpLaysAnEggAndReopensHerZone) {
  Queen* queen = StartQueen({.savedExp = 9});
  queen->SetSceneLevel(2);
  EXPECT_TRUE(ZoneOpen());
  EXPECT_EQ(Labels(), (Labels2{"1", "9 / 10"}));

  ASSERT_TRUE(BringFood(2));
  EXPECT_EQ(queen->Exp(), 10);
  EXPECT_EQ(queen->Level(), 1);
  EXPECT_EQ(colony.levelCodes, (std::vector<int>{2001}));  // level 1 of the third world
  EXPECT_EQ(ItemsOut(ItemType::Egg), 1);
  EXPECT_TRUE(queen->HaveEgg());
  EXPECT_TRUE(ZoneOpen());  // next threshold 30
  EXPECT_EQ(Labels(), (Labels2{"2", "0 / 20"}));

  EXPECT_EQ(ItemsOut(ItemType::Food), 2);  // one still carried, one flying to her
  Frames(4);
  EXPECT_EQ(ItemsOut(ItemType::Food), 1);  // the flight ends in the pool
  // The re-opened zone admits the carrier again and she eats its second food.
  ASSERT_GE(FramesUntil([&] { return queen->Exp() == 11; }, 40), 0);
  EXPECT_FALSE(Carrier()->HaveAnyItems());
  EXPECT_EQ(queen->Level(), 1);
  EXPECT_EQ(Labels(), (Labels2{"2", "1 / 20"}));
}

struct EggCase {
  const char* name;
  bool inHerBox;  // else an ant carries it to a slot
};

void PrintTo(const EggCase& row, std::ostream* out) { *out << row.name; }

class QueenEggTest : public QueenFixture, public ::testing::WithParamInterface<EggCase> {};

TEST_P(QueenEggTest, WhileAnEggIsOutSheStaysFullAndLevelsUpWhenItHatches) {
  Queen* queen = StartQueen({.savedExp = 9});
  Item* carried = nullptr;
  if (GetParam().inHerBox) {
    queen->CreateEgg();
  } else {
    carried = PoolManager::InstantiateObject(*ItemTemplate(ItemType::Egg), true);
    carried->gameObject()->SetActive(true);
  }
  EXPECT_TRUE(queen->IsAnyExistEgg());

  ASSERT_TRUE(BringFood());
  EXPECT_EQ(queen->Exp(), 10);
  EXPECT_EQ(queen->Level(), 0);
  EXPECT_TRUE(queen->StopperFlag());
  EXPECT_FALSE(ZoneOpen());
  EXPECT_EQ(Labels(), (Labels2{"1", "10 / 10"}));
  Frames(10);
  EXPECT_EQ(queen->Level(), 0);
  EXPECT_FALSE(ZoneOpen());

  if (carried) {
    PoolManager::RePool(carried);
  } else {
    HatchEgg();
  }
  EXPECT_EQ(queen->Level(), 1);
  EXPECT_TRUE(queen->HaveEgg());
  EXPECT_TRUE(ZoneOpen());
  EXPECT_EQ(Labels(), (Labels2{"2", "0 / 20"}));
}

INSTANTIATE_TEST_SUITE_P(Eggs, QueenEggTest,
                         ::testing::Values(EggCase{"CarriedToASlot", false}, EggCase{"WaitingInHerBox", true}),
                         [](const ::testing::TestParamInfo<EggCase>& row) { return std::string(row.param.name); });

TEST_F(QueenTest, OneUpdateNeverGrantsTwoLevels) {
  Queen* queen = StartQueen({.savedExp = 35});  // two thresholds reached
  EXPECT_EQ(queen->Level(), 1);
  EXPECT_EQ(ItemsOut(ItemType::Egg), 1);
  EXPECT_FALSE(ZoneOpen());  // full: 35 >= 30
  HatchEgg();
  EXPECT_EQ(queen->Level(), 2);
  EXPECT_TRUE(ZoneOpen());
  HatchEgg();
  EXPECT_EQ(queen->Level(), 2);  // nothing more owed
  EXPECT_EQ(ItemsOut(ItemType::Egg), 0);
  EXPECT_EQ(colony.levelCodes, (std::vector<int>{1, 2}));
  EXPECT_EQ(Labels(), (Labels2{"3", "5 / 30"}));
}

struct MaxCase {
  const char* name;
  int freeSlots;
  int level;
  int exp;
};

void PrintTo(const MaxCase& row, std::ostream* out) { *out << row.name; }

class QueenMaxTest : public QueenFixture, public ::testing::WithParamInterface<MaxCase> {};

TEST_P(QueenMaxTest, SheShowsMaxAndDoesNotEat) {
  const MaxCase& row = GetParam();
  colony.freeSlots = row.freeSlots;
  Queen* queen = StartQueen({.savedLevel = row.level, .savedExp = row.exp});
  EXPECT_TRUE(queen->IsLevelMax());
  EXPECT_FALSE(ZoneOpen());
  EXPECT_EQ(Labels(), (Labels2{"MAX", "MAX"}));
  EXPECT_FALSE(BringFood());
  EXPECT_EQ(queen->Exp(), row.exp);
  EXPECT_EQ(queen->Level(), row.level);
}

INSTANTIATE_TEST_SUITE_P(Limits, QueenMaxTest,
                         ::testing::Values(MaxCase{"NoFreeAntSlot", 0, 0, 5},
                                           MaxCase{"EveryThresholdReached", 1, 3, 60}),
                         [](const ::testing::TestParamInfo<MaxCase>& row) { return std::string(row.param.name); });

TEST_F(QueenTest, TheTutorialsLockKeepsHerZoneClosedUntilItIsLifted) {
  Queen* queen = StartQueen({.savedExp = 3});
  queen->AbsoluteEatLock(true);
  EXPECT_FALSE(ZoneOpen());
  EXPECT_FALSE(BringFood());
  queen->AbsoluteEatLock(false);
  EXPECT_TRUE(ZoneOpen());
  ASSERT_GE(FramesUntil([&] { return queen->Exp() == 4; }, 40), 0);
}

TEST_F(QueenTest, ACompletionWithoutAFoodLeftInTheBoxGrantsNothing) {
  Queen* queen = StartQueen({.savedExp = 3});
  int completions = 0;
  scene.zone->OnComplete += [&] { ++completions; };
  Worker* carrier = Carrier();
  GiveItems(*carrier, ItemType::Food, 1);
  Frames(5);
  carrier->transform().SetPosition(kQueenPosition);
  Frames(2);
  ASSERT_TRUE(scene.zone->FindWorker(*carrier));
  // Another hand-over takes the food while the carrier works here.
  Item* taken = carrier->MyBox()->DequeueItem(ItemType::Food);
  ASSERT_NE(taken, nullptr);
  PoolManager::RePool(taken);
  ASSERT_EQ(completions, 0);

  ASSERT_GE(FramesUntil([&] { return completions == 1; }, 40), 0);
  EXPECT_EQ(queen->Exp(), 3);
  EXPECT_EQ(ItemsOut(ItemType::Food), 0);  // nothing flies to her
  EXPECT_TRUE(ZoneOpen());                 // still hungry: the work is back
  EXPECT_TRUE(scene.zone->IsSetAnyWork());
}

TEST_F(QueenTest, DebugLevelUpGivesTheExperienceOfHerNextThreshold) {
  colony.freeSlots = 0;  // keeps her from rising, so only the experience moves
  Queen* queen = StartQueen({.savedExp = 12});
  queen->DebugLevelUp();
  EXPECT_EQ(queen->Exp(), 30);
  queen->DebugLevelUp();
  EXPECT_EQ(queen->Exp(), 60);
  queen->DebugLevelUp();
  EXPECT_EQ(queen->Exp(), 60);  // the last threshold
}

// ---- start-up clamps -------------------------------------------------------------------------

struct ClampCase {
  const char* name;
  int level;
  int exp;
  bool upOnly;
  int expectedExp;
  std::vector<int> foodAdded;
};

void PrintTo(const ClampCase& row, std::ostream* out) { *out << row.name; }

class QueenClampTest : public QueenFixture, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(QueenClampTest, SheKeepsNoMoreExperienceThanHerSlotsAllowAndNoLessThanHerLevel) {
  const ClampCase& row = GetParam();
  LevelDesigner::Instance()->queenExpLine = {10, 30, 60, 100, 150};
  colony.slots = 3;
  colony.freeSlots = 0;  // every slot hatched
  Queen* queen = StartQueen({.savedLevel = row.level, .savedExp = row.exp, .upOnlyExp = row.upOnly});
  EXPECT_EQ(queen->Exp(), row.expectedExp);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(kQueenExpKey, -1), row.expectedExp);
  EXPECT_EQ(colony.foodAdded, row.foodAdded);
  Frames(5);
  EXPECT_EQ(colony.foodAdded, row.foodAdded);  // once
}

INSTANTIATE_TEST_SUITE_P(
    Clamps, QueenClampTest,
    ::testing::Values(ClampCase{"WithinTheSlots", 3, 120, false, 120, {}},
                      ClampCase{"BeyondTheSlotsGoesBackAsFood", 3, 170, false, 100, {70}},
                      // An up-only value cannot be lowered: no food is made from experience she keeps.
                      ClampCase{"UpOnlyExperienceIsKeptAndCreditsNothing", 3, 170, true, 170, {}},
                      ClampCase{"BelowHerLevelIsRaisedToItsThreshold", 2, 5, false, 30, {}}),
    [](const ::testing::TestParamInfo<ClampCase>& row) { return std::string(row.param.name); });

// ---- a broken experience line ----------------------------------------------------------------

constexpr const char* kEmptyLineError =
    "Queen.Start on 'Queen' threw: resources/LevelDesigner.json: field 'queenExpLine': needs at least one threshold";

TEST_F(QueenTest, AnEmptyLineIsALoadErrorNamingTheBalanceFileAndSheNeverEats) {
  LevelDesigner::Instance()->queenExpLine.clear();
  StartQueen({.savedExp = 5});
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, kEmptyLineError));
  EXPECT_FALSE(ZoneOpen());
  EXPECT_FALSE(scene.zone->IsSetAnyWork());
}

TEST(QueenBalanceFile, ABalanceFileWithoutALineStopsHerWithTheSameError) {
  // The game's content with a balance file whose line is empty.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("queen-content-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const ContentFolder cleanup{folder};
  std::filesystem::create_directories(folder / "resources");
  const std::filesystem::path source = AntContentRoot();
  std::filesystem::create_directory_symlink(std::filesystem::canonical(source / "settings"), folder / "settings");
  for (const auto& entry : std::filesystem::directory_iterator(source / "resources")) {
    if (entry.path().filename() == "LevelDesigner.json") continue;
    const std::filesystem::path link = folder / "resources" / entry.path().filename();
    std::filesystem::create_symlink(std::filesystem::canonical(entry.path()), link);
  }
  nlohmann::json balance = nlohmann::json::parse(std::ifstream(source / "resources" / "LevelDesigner.json"));
  balance["fields"]["queenExpLine"] = nlohmann::json::array();
  std::ofstream(folder / "resources" / "LevelDesigner.json") << balance.dump();

  {
    engine::LogCapture log;
    engine::EngineOptions options;
    options.contentRoot = folder;
    engine::Engine game(options);
    RegisterAll();
    game.scenes().LoadSceneFrom(*engine::SceneFile::FromText(R"({"objects": []})", "scenes/Game.json"), "Game",
                                engine::LoadSceneMode::Single);
    const QueenScene scene = MakeQueen();
    game.Step(0.125f);
    game.Step(0.125f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, kEmptyLineError));
    EXPECT_FALSE(scene.zone->workCollider->enabled());
  }
}

// ---- saved across a restart ------------------------------------------------------------------

TEST(QueenRestart, LevelExperienceAndTheWaitingEggSurviveARestart) {
  const std::shared_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
  auto run = [&](const QueenSetup& setup, const std::function<void(QueenScene&, engine::Engine&)>& body) {
    engine::EngineOptions options;
    options.contentRoot = AntContentRoot();
    options.prefs = store;
    engine::Engine game(options);
    RegisterAll();
    game.scenes().LoadSceneFrom(*engine::SceneFile::FromText(R"({"objects": []})", "scenes/Game.json"), "Game",
                                engine::LoadSceneMode::Single);
    LevelDesigner::Instance()->queenExpLine = {10, 30, 60};
    FakeColony colony;
    colony.Install();
    QueenScene scene = MakeQueen(setup);
    game.Step(0.125f);
    game.Step(0.125f);
    body(scene, game);
  };
  run({.savedExp = 9}, [](QueenScene& scene, engine::Engine& game) {
    scene.queen->exp->SetValue(10);  // as a feeding does
    ASSERT_EQ(scene.queen->Level(), 1);
    scene.queen->exp->SetValue(30);  // full again, but the egg is still waiting
    for (int i = 0; i < 5; ++i) game.Step(0.125f);
    EXPECT_EQ(scene.queen->Level(), 1);
  });
  run({}, [](QueenScene& scene, engine::Engine& game) {
    Queen& queen = *scene.queen;
    EXPECT_EQ(queen.Level(), 1);
    EXPECT_EQ(queen.Exp(), 30);
    // Her box restored the egg before she first decided, so she still waits for it.
    EXPECT_TRUE(queen.HaveEgg());
    EXPECT_TRUE(queen.IsAnyExistEgg());
    EXPECT_FALSE(scene.zone->workCollider->enabled());
    EXPECT_EQ(scene.levelLabel->text, "2");
    EXPECT_EQ(scene.expLabel->text, "20 / 20");
    PoolManager::RePool(queen.MyBox()->DequeueItem(ItemType::Egg));
    EXPECT_EQ(queen.Level(), 2);
    for (int i = 0; i < 2; ++i) game.Step(0.125f);
  });
}

}  // namespace
}  // namespace colony_test
