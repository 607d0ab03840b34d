// The world scenes as they ship, loaded headless with every game class: each later world points
// its first unlock area out with the guidance arrow, carries a gem room that opens with an area of
// its unlock order, grows from world to world, and keeps its saved values apart from the other
// worlds'; the gate to the next world gets its arrow once the world's last area is dug out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "colony/ItemBox.h"
#include "data/DataManager.h"
#include "data/LevelValue.h"
#include "enemies/EnemyManager.h"
#include "enemies/WaveManager.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"
#include "progression/GameScene.h"
#include "progression/GemRockPack.h"
#include "progression/StageManager.h"
#include "progression/UnlocksManager.h"
#include "tutorial/ArrowManager.h"
#include "tutorial/TutorialPhase.h"

namespace {

using Mode = UnlockArea::Mode;

// Loads the shipped scenes headless through the fixture and checks the live objects in them, not
// the scene files. The parametrised suite runs once for each later world, while the plain tests
// either walk this list or play the first world. The helpers read the scene managers through their
// Main() accessors, so a scene must be loaded before they are called. The list order matters: the
// growth test compares each entry with the one before it.
const std::vector<std::string> kWorlds = {"Game", "Game2", "Game3", "Game4", "Game5"};

class ShippedWorldsTest : public engine::testing::EngineFixture {
 protected:
  ShippedWorldsTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) { app::RegisterGameTypes(); }

  // Steps 30 frames after the load so that the start-up work of the scene's objects has run before
  // a test reads them.
  void Load(const std::string& scene) {
    engine().scenes().LoadScene(scene);
    Step(30);
  }

  // Keeps the order of the unlock list, so front() is the first area to dig out and back() the
  // last. The raw pointers belong to the loaded scene and must be fetched again after another
  // Load.
  static std::vector<UnlockArea*> Registered() {
    std::vector<UnlockArea*> areas;
    for (const UnlocksManager::UnlockState& state : UnlocksManager::Main()->unlocks) areas.push_back(state.unlockArea.Get());
    return areas;
  }

  // The keys of every saved value and item box of the loaded scene.
  static std::set<std::string> SavedKeys() {
    // A set folds equal keys together, so two values sharing a key inside one scene go unnoticed
    // here; only clashes between worlds are compared.
    std::set<std::string> keys;
    for (const LevelValue* value : engine::FindObjectsOfType<LevelValue>(true)) keys.insert(value->Key());
    for (const ItemBox* box : engine::FindObjectsOfType<ItemBox>(true)) keys.insert(box->myPath);
    // A scene without a wave manager simply adds no wave key.
    if (const WaveManager* waves = WaveManager::Main()) keys.insert(waves->saveKey);
    return keys;
  }

  // The values every world shares: the scene data's and the world travel's.
  static std::set<std::string> SharedKeys() {
    std::set<std::string> keys;
    // Both holders are searched with their children, so a value placed under either of them counts
    // as shared.
    for (const engine::GameObject* holder : {DataManager::Main()->gameObject(), StageManager::Main()->gameObject()}) {
      for (const LevelValue* value : holder->GetComponentsInChildren<LevelValue>(true)) keys.insert(value->Key());
    }
    return keys;
  }
};

class LaterWorldTest : public ShippedWorldsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(LaterWorldTest, TheArrowPointsAtTheFirstUnlockAreaOnAFreshSave) {
  Load(GetParam());
  const UnlockArea* first = Registered().front();
  ASSERT_NE(first, nullptr);
  const ArrowManager* arrows = ArrowManager::Main();
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(arrows->CurrentTarget(), first->UnlockPoint()->gameObject());
  EXPECT_TRUE(arrows->gameObject()->activeSelf());
}

TEST_P(LaterWorldTest, ItsGemRoomOpensWithAnAreaOfTheUnlockOrder) {
  Load(GetParam());
  const GameScene* scene = engine::FindObjectOfType<GameScene>(true);
  ASSERT_TRUE(scene && scene->gemUnlockManager && scene->gemRockManager);
  ASSERT_FALSE(scene->gemUnlockManager->gemRockPacks.empty());
  const GemRockPack* pack = scene->gemUnlockManager->gemRockPacks.front().Get();
  ASSERT_TRUE(pack && pack->MyUnlockArea() && pack->parentUnlock);
  const std::vector<UnlockArea*> order = Registered();
  // The room hangs on a parent area that is in the unlock order, while its own area stays outside
  // it and so does not count as a step of the world.
  EXPECT_NE(std::find(order.begin(), order.end(), pack->parentUnlock.Get()), order.end());
  EXPECT_EQ(std::find(order.begin(), order.end(), pack->MyUnlockArea()), order.end()) << "not in the unlock order";
  EXPECT_EQ(pack->MyUnlockArea()->UnlockMode(), Mode::Lock);  // until its parent area is dug out
  EXPECT_FALSE(pack->gemRoom->activeSelf());
  // The manager's pairs for the whole scene are compared with the rocks of the front pack alone.
  EXPECT_EQ(scene->gemRockManager->GemRockPairs.size(), pack->gemRocks.size());
  EXPECT_FALSE(pack->gemRocks.empty());
}

INSTANTIATE_TEST_SUITE_P(Worlds, LaterWorldTest, ::testing::Values("Game2", "Game3", "Game4", "Game5"));

TEST_F(ShippedWorldsTest, EachWorldHasMoreToDigAndStrongerEnemiesThanTheOneBefore) {
  // Starting at zero makes the first world need some sand and at least one enemy, since those two
  // comparisons are strict. The number of areas may stay equal from one world to the next.
  int areas = 0;
  int sand = 0;
  int enemies = 0;
  for (const std::string& world : kWorlds) {
    SCOPED_TRACE(world);
    Load(world);
    int worldSand = 0;
    for (const UnlockArea* area : Registered()) worldSand += area->StackSandCount();
    const int worldAreas = static_cast<int>(Registered().size());
    const int worldEnemies = static_cast<int>(EnemyManager::Main()->constEnemies.size());
    EXPECT_GE(worldAreas, areas);
    EXPECT_GT(worldSand, sand);
    EXPECT_GT(worldEnemies, enemies);
    areas = worldAreas;
    sand = worldSand;
    enemies = worldEnemies;
  }
}

TEST_F(ShippedWorldsTest, WorldsShareOnlyTheSavedValuesOfTheSceneDataAndTheTravel) {
  std::map<std::string, std::set<std::string>> keys;
  std::set<std::string> shared;
  for (const std::string& world : kWorlds) {
    Load(world);
    keys[world] = SavedKeys();
    // Overwritten on each pass, so the set used below is the one read from the last world.
    shared = SharedKeys();
  }
  EXPECT_EQ(WaveManager::SaveKey, std::string("WaveEnemySaves"));
  EXPECT_TRUE(keys["Game"].count(WaveManager::SaveKey)) << "the first world keeps the key saved games use";
  // Starting b at a + 1 compares each pair once, which gives 10 pairs for five worlds.
  for (std::size_t a = 0; a < kWorlds.size(); ++a) {
    for (std::size_t b = a + 1; b < kWorlds.size(); ++b) {
      std::vector<std::string> common;
      // The algorithm needs sorted ranges, which std::set provides by its iteration order.
      std::set_intersection(keys[kWorlds[a]].begin(), keys[kWorlds[a]].end(), keys[kWorlds[b]].begin(),
                            keys[kWorlds[b]].end(), std::back_inserter(common));
      for (const std::string& key : common) {
        EXPECT_TRUE(shared.count(key)) << kWorlds[a] << " and " << kWorlds[b] << " both save '" << key << "'";
      }
    }
  }
}

TEST_F(ShippedWorldsTest, TheGateShowsItsArrowOnceTheLastAreaIsDugOut) {
  engine::PlayerPrefs::SetInt(kTutorialLevelKey, kTutorialSkipped);  // its arrows and locks are not this test's
  Load("Game");
  const ArrowManager* arrows = ArrowManager::Main();
  const StageChangeArea* gate = StageManager::Main()->ToNextStageArea();
  ASSERT_TRUE(arrows && gate);
  EXPECT_EQ(arrows->CurrentTarget(), nullptr);
  const UnlockArea* last = Registered().back();
  // Ends as soon as the arrow reaches the gate. The cap of 3600 frames lets a stuck unlock chain
  // fail in the checks below instead of looping forever.
  for (int frame = 0; frame < 60 * 60 && arrows->CurrentTarget() != gate->gameObject(); ++frame) {
    for (UnlockArea* area : Registered()) {
      // Taking the sand away stands in for digging. Areas that are not Ready yet are left for a
      // later frame, and an area already emptied is not set again while it completes.
      if (area->UnlockMode() == Mode::Ready && area->StackSandCount() > 0) area->SetStackSandCount(0);
    }
    Step();
  }
  EXPECT_EQ(last->UnlockMode(), Mode::Completed);
  EXPECT_TRUE(gate->gameObject()->activeSelf());
  EXPECT_EQ(arrows->CurrentTarget(), gate->gameObject());
}

}  // namespace
