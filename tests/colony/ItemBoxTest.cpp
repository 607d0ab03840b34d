// Items and item boxes: placing, overflow, taking out, saving and restoring.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "colony/ColonyRegistration.h"
#include "colony/ItemBox.h"
#include "data/LevelDesigner.h"
#include "data/DataTypes.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefsStore.h"
#include "engine/testing/EngineFixture.h"
#include "shell/ShellTypes.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::GetString;

class ItemBoxTest : public engine::testing::EngineFixture {
 protected:
  explicit ItemBoxTest(std::shared_ptr<engine::PrefsStore> prefs = nullptr)
      : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR, std::move(prefs)) {
    RegisterDataTypes();
    RegisterShellTypes();
    RegisterColonyTypes();
    LoadSceneText(R"({"objects": []})", "Game");
  }

  // A box with `points` stock points under it, not started yet.
  static ItemBox* MakeBox(const std::string& path, int points, bool unlimited = false, bool save = true) {
    GameObject* object = GameObject::Create("Box");
    auto* box = object->AddComponent<ItemBox>();
    box->myPath = path;
    box->isNotLimit = unlimited;
    box->isSave = save;
    // Without `unlimited` the number of points is the capacity; with it, further items are only
    // counted.
    for (int i = 0; i < points; ++i) {
      GameObject* point = GameObject::Create("Point" + std::to_string(i));
      point->SetParent(object);
      point->transform().SetLocalPosition(engine::Vector3(static_cast<float>(i), 0, 0));
      box->stockPoints.emplace_back(point);
    }
    return box;
  }

  static Item* NewItem(ItemType type) {
    auto* templateItem = LevelDesigner::Instance()->GetItemTemplate(type)->GetComponent<Item>();
    Item* item = PoolManager::InstantiateObject(*templateItem, true);
    item->gameObject()->SetActive(true);
    return item;
  }

  // Counts items standing on points, without the overflow; the cast keeps comparisons with int
  // literals signed.
  static int Shown(const ItemBox& box) { return static_cast<int>(box.Items.size()); }
};

TEST_F(ItemBoxTest, LimitedBoxRefusesWhenFullAndIsMaxWhileTheLastStillLands) {
  ItemBox* box = MakeBox("Store", 3);
  Step();  // starts: Init
  EXPECT_TRUE(box->IsInitialized);
  int changes = 0;
  box->OnChangeValue += [&](ItemBox&) { ++changes; };
  EXPECT_TRUE(box->Enqueue(*NewItem(ItemType::Sand)));
  EXPECT_TRUE(box->Enqueue(*NewItem(ItemType::Food)));
  Item* third = NewItem(ItemType::Egg);
  EXPECT_TRUE(box->Enqueue(*third));
  EXPECT_TRUE(third->BeginAnimated());
  // The item still in the air already holds its point, so the box is full before it lands.
  EXPECT_TRUE(box->IsMax());
  EXPECT_FALSE(box->Enqueue(*third));  // already in
  Item* fourth = NewItem(ItemType::Sand);
  EXPECT_FALSE(box->Enqueue(*fourth));
  // Three items went in; the two refused calls must not raise the event.
  EXPECT_EQ(changes, 3);
  // One digit per item in the order of entry: sand 0, food 1, egg 2.
  EXPECT_EQ(GetString("StoreItem"), "012");
  // A landing item cannot be taken out yet.
  EXPECT_EQ(box->DequeueItem(ItemType::Egg), nullptr);
  // One frame more than the 30 that 0.5 s takes at 60 frames a second.
  Step(31);  // 0.5 s jump
  EXPECT_FALSE(third->BeginAnimated());
  // The third point is at x = 2 in the box, so a local zero shows the item hangs under its point
  // and not under the box.
  EXPECT_EQ(third->transform().localPosition(), engine::Vector3(0));
  EXPECT_EQ(box->DequeueItem(ItemType::Egg), third);
  EXPECT_EQ(GetString("StoreItem"), "01");
  EXPECT_EQ(third->gameObject()->parent(), nullptr);
}

TEST_F(ItemBoxTest, UnlimitedFoodStoreCountsOverflowAndHandsItOutFirst) {
  ItemBox* box = MakeBox("FoodStore", 5, true);
  Step();
  std::vector<Item*> placed;
  for (int i = 0; i < 8; ++i) {
    Item* food = NewItem(ItemType::Food);
    // Kept to tell the five shown items from those made later out of the count.
    if (i < 5) placed.push_back(food);
    EXPECT_TRUE(box->Enqueue(*food));
  }
  EXPECT_EQ(Shown(*box), 5);
  // 8 put in less 5 points leaves 3, which exist only as this number and not in the item string.
  EXPECT_EQ(GetInt("FoodStoreFood"), 3);
  EXPECT_EQ(GetString("FoodStoreItem"), "11111");
  Step(31);
  for (int i = 0; i < 3; ++i) {
    Item* out = box->DequeueItem(ItemType::Food);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::find(placed.begin(), placed.end(), out), placed.end());  // a new one, not a shown one
  }
  // The three taken out came off the count, 3 to 0, so the points are untouched until the next
  // call.
  EXPECT_EQ(Shown(*box), 5);
  EXPECT_EQ(GetInt("FoodStoreFood"), 0);
  EXPECT_EQ(box->DequeueItem(ItemType::Food), placed.back());  // the newest shown item
  EXPECT_EQ(GetString("FoodStoreItem"), "1111");
}

TEST_F(ItemBoxTest, OverflowCountsAtTheEndOfIntStayThere) {
  constexpr int kMax = std::numeric_limits<int>::max();
  ItemBox* box = MakeBox("FoodStore", 0, true);
  ItemBox::SetOverFlowItemCount("FoodStore", ItemType::Food, kMax);
  ItemBox::SetOverFlowItemCount("FoodStore", ItemType::Sand, kMax);
  Step();
  // Both the single count and the sum over types must stop at the largest int; plain addition
  // would overflow, which is undefined for signed values.
  box->AddOverFlowItem(ItemType::Food);
  EXPECT_EQ(GetInt("FoodStoreFood"), kMax);
  EXPECT_EQ(box->GetAllOverFlowItemCount(), kMax);
}

// The overflow counts are those saved under the key prefix as it stands at each question, also
// right after it changed (the new prefix here as long as the old one).
TEST_F(ItemBoxTest, OverflowCountsFollowTheKeyPrefixAsItStandsAtEachQuestion) {
  ItemBox* box = MakeBox("Old", 0, true);
  ItemBox::SetOverFlowItemCount("Old", ItemType::Food, 2);
  ItemBox::SetOverFlowItemCount("New", ItemType::Sand, 5);
  Step();
  struct Question {
    const char* name;
    std::function<void()> change;
    int food;
    int all;
  };
  // The rows build on each other, so their order matters. "New" starts with 5 sand, and the added
  // food makes it 1 food and 6 in all; back on "Old" the 2 food are unchanged. The prefix is
  // changed both through SetPath and by writing the field, so a count cached per path would have
  // to notice either.
  const std::vector<Question> questions = {
      {"FirstPrefix", [] {}, 2, 2},
      {"OtherPrefixOfTheSameLength", [&] { box->SetPath("New", false); }, 0, 5},
      {"AddedUnderTheOtherPrefix", [&] { box->AddOverFlowItem(ItemType::Food); }, 1, 6},
      {"FirstPrefixAgain", [&] { box->myPath = "Old"; }, 2, 2},
      {"NoPrefix", [&] { box->myPath.clear(); }, 0, 0},
  };
  for (const Question& question : questions) {
    SCOPED_TRACE(question.name);
    question.change();
    EXPECT_EQ(box->GetOverFlowItemCount(ItemType::Food), question.food);
    EXPECT_EQ(box->GetAllOverFlowItemCount(), question.all);
    EXPECT_EQ(box->FindAnyOverFlowItem(), question.all > 0);
  }
  EXPECT_EQ(GetInt("OldFood"), 2);
  EXPECT_EQ(GetInt("NewFood"), 1);
}

TEST_F(ItemBoxTest, DequeueAnyTakesSandBeforeFoodBeforeEgg) {
  ItemBox* box = MakeBox("Mixed", 3);
  Step();
  // The egg goes in first, so taking by order of entry would return it instead of the sand.
  box->Enqueue(*NewItem(ItemType::Egg));
  Item* sand = NewItem(ItemType::Sand);
  box->Enqueue(*sand);
  Step(31);
  EXPECT_EQ(box->DequeueAnyItem(), sand);
  EXPECT_EQ(box->DequeueAnyItem()->Type(), ItemType::Egg);
  EXPECT_EQ(box->DequeueAnyItem(), nullptr);
}

TEST_F(ItemBoxTest, RestoreCutsATooLongStringAndSkipsUnknownCharacters) {
  engine::PlayerPrefs::SetString("LongItem", "0120");
  ItemBox* box = MakeBox("Long", 3);
  Step();
  EXPECT_TRUE(log().Contains("Limit:Long"));
  // Three points take "012"; the fourth character is dropped from the save as well, not just from
  // view.
  EXPECT_EQ(GetString("LongItem"), "012");
  // Stops the test here on a wrong size, since the lines below index up to 2.
  ASSERT_EQ(Shown(*box), 3);
  EXPECT_EQ(box->Items[0]->Type(), ItemType::Sand);
  EXPECT_EQ(box->Items[2]->Type(), ItemType::Egg);

  engine::PlayerPrefs::SetString("OddItem", "1x9");
  ItemBox* odd = MakeBox("Odd", 3, true);
  Step();
  // Only the "1" names a type; 'x' and '9' are skipped without ending the restore.
  EXPECT_EQ(Shown(*odd), 1);
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 2);
}

TEST_F(ItemBoxTest, AnItemPutInBeforeTheBoxStartedIsShownOnce) {
  engine::PlayerPrefs::SetString("EarlyItem", "1");
  ItemBox* box = MakeBox("Early", 3);
  EXPECT_TRUE(box->Enqueue(*NewItem(ItemType::Sand)));  // before its start
  Step();
  EXPECT_EQ(Shown(*box), 2);
  // The saved food comes first and the early sand after it, each once. Restoring a string that
  // already held the sand would show it twice.
  EXPECT_EQ(GetString("EarlyItem"), "10");
}

TEST_F(ItemBoxTest, CounterFormatsThousands) {
  struct Case {
    int count;
    const char* text;
  };
  // 1000 is still written in full and the short form begins at 1001, cut to one decimal: 12340 /
  // 1000 = 12.34 gives "12.3K".
  for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1000"}, Case{1001, "1.0K"}, Case{12340, "12.3K"}}) {
    EXPECT_EQ(ItemBox::FormatCount(c.count), c.text) << c.count;
  }
}

TEST_F(ItemBoxTest, GrowingStockPointsNeedsOneToGrowFrom) {
  ItemBox* box = MakeBox("Grow", 1);
  box->SetMaxItemCount(3, engine::Vector3(0, 0.25f, 0));
  ASSERT_EQ(box->stockPoints.size(), 3u);
  EXPECT_EQ(box->stockPoints[2]->name(), "AdditionalStockPoint");
  // Each new point sits one offset further than the one before: 2 x 0.25 = 0.5 above the first.
  EXPECT_NEAR(box->stockPoints[2]->transform().localPosition().y, 0.5f, 1e-5f);
  box->SetMaxItemCount(2, engine::Vector3(0, 1, 0));  // never shrinks
  EXPECT_EQ(box->stockPoints.size(), 3u);
  ItemBox* empty = MakeBox("Empty", 0);
  empty->SetMaxItemCount(2, engine::Vector3(0, 1, 0));
  EXPECT_TRUE(empty->stockPoints.empty());
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "cannot grow"));
}

TEST_F(ItemBoxTest, ItemLevelOnlyRisesBelowTheHighestLook) {
  Item* item = NewItem(ItemType::Food);
  item->SetLevel(2);
  EXPECT_EQ(item->MyLevel.Value(), 2);
  EXPECT_TRUE(item->levelEquipments[2]->activeSelf());
  EXPECT_FALSE(item->levelEquipments[0]->activeSelf());
  item->SetLevel(0);  // already at the highest look
  EXPECT_EQ(item->MyLevel.Value(), 2);
  // Init is the way back to level 0, which a reused item needs because SetLevel does not lower it.
  item->Init();
  EXPECT_EQ(item->MyLevel.Value(), 0);
}

TEST(ItemBoxRestart, ARestartRestoresTheSameItemsAndAnUnsavedBoxStartsEmpty) {
  // The process id keeps test processes running side by side off each other's file.
  const auto file = std::filesystem::temp_directory_path() / ("items-" + std::to_string(::getpid()) + ".sqlite");
  std::filesystem::remove(file);
  RegisterDataTypes();
  RegisterShellTypes();
  RegisterColonyTypes();
  // One run is one life of the game: the engine and its store end when the lambda returns, so the
  // second run can only know what reached the file.
  auto run = [&](const std::function<void()>& body) {
    engine::EngineOptions options;
    options.contentRoot = ANTCOLONY_TEST_CONTENT_DIR;
    options.prefs = engine::PrefsStore::Open(file);
    engine::Engine engine(options);
    engine.scenes().CreateScene("Game");
    body();
  };
  auto makeBox = [](const std::string& path, bool save) {
    auto* box = GameObject::Create("Box")->AddComponent<ItemBox>();
    box->myPath = path;
    box->isSave = save;
    box->isNotLimit = true;
    for (int i = 0; i < 4; ++i) {
      GameObject* point = GameObject::Create("P");
      point->SetParent(box->gameObject());
      box->stockPoints.emplace_back(point);
    }
    return box;
  };
  run([&] {
    for (bool save : {true, false}) {
      ItemBox* box = makeBox(save ? "Saved" : "Memory", save);
      // Starts the box first, so its restore is done before items go in.
      engine::Engine::Current().Step(1.0f / 60);
      // Deliberately not in type order, so the second run can tell order of entry from sorting by
      // type.
      for (ItemType t : {ItemType::Egg, ItemType::Sand, ItemType::Food}) {
        auto* source = LevelDesigner::Instance()->GetItemTemplate(t)->GetComponent<Item>();
        Item* item = PoolManager::InstantiateObject(*source, true);
        item->gameObject()->SetActive(true);
        box->Enqueue(*item);
      }
    }
    // Overflow counts go to the store even for a box with isSave off, whose shown items are lost.
    ItemBox::SetOverFlowItemCount("Memory", ItemType::Food, 4);
    engine::Engine::Current().Step(1.0f / 60);
  });
  run([&] {
    ItemBox* saved = makeBox("Saved", true);
    ItemBox* memory = makeBox("Memory", false);
    engine::Engine::Current().Step(1.0f / 60);
    ASSERT_EQ(saved->Items.size(), 3u);
    EXPECT_EQ(saved->Items[0]->Type(), ItemType::Egg);
    EXPECT_EQ(saved->Items[1]->Type(), ItemType::Sand);
    EXPECT_EQ(memory->Items.size(), 0u);
    EXPECT_TRUE(memory->FindAnyItem());  // its overflow count is still read
  });
  std::filesystem::remove(file);
  // SQLite may leave its write-ahead log beside the database; removing a file that is not there is
  // no error.
  std::filesystem::remove(file.string() + "-wal");
}

}  // namespace
