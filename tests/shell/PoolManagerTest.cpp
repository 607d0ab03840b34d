// The object pool: hand-out order, holders, counts, scene changes.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/testing/EngineFixture.h"
#include "shell/PoolManager.h"
#include "shell/ShellTypes.h"

namespace {

using engine::GameObject;

// Stands in for a pooled component with animations and counts how often the pool tells it to stop
// them.
class Grain : public engine::Component, public IPooledAnimations {
  ENGINE_COMPONENT(Grain)
 public:
  int kills = 0;
  void KillAnimations() override { ++kills; }
};

class PoolManagerTest : public engine::testing::EngineFixture {
 protected:
  PoolManagerTest() {
    RegisterShellTypes();
    // The scene text names Grain, which is local to these tests, so it is registered here before
    // the scene is loaded.
    engine::ComponentTypes::Register<Grain>();
    LoadSceneText(R"({"objects": [{"name": "Sand", "components": [{"type": "Grain"}]}]})", "Game");
    sand = engine::FindObjectOfType<Grain>();
  }
  // The template that copies are made from. It lives in the "Game" scene and is destroyed with it.
  Grain* sand = nullptr;
};

TEST_F(PoolManagerTest, FirstHandOutMakesHolderAndCopyAndPublishesCounts) {
  std::vector<std::pair<int, int>> counts;
  GameObject* watcher = GameObject::Create("Watcher");
  // The callback writes to the local `counts`, and the subscription is tied to `watcher`, whose
  // destruction ends it.
  PoolManager::AddOnChangePool(*sand, [&](int a, int p) { counts.emplace_back(a, p); }, *watcher);
  Grain* grain = PoolManager::InstantiateObject(*sand, true);
  ASSERT_NE(grain, nullptr);
  EXPECT_NE(grain, sand);
  EXPECT_EQ(grain->name(), "Sand");
  // A copy comes out inactive, without a parent, in the active scene and at a position far from
  // the origin. Activating and placing it is left to the caller.
  EXPECT_FALSE(grain->gameObject()->activeSelf());
  EXPECT_EQ(grain->gameObject()->parent(), nullptr);
  EXPECT_EQ(grain->gameObject()->scene(), engine().scenes().GetActiveScene());
  EXPECT_EQ(grain->transform().position(), engine::Vector3(100, -100, -100));
  // The holder is found by the template's name. It is inactive and sits in the persistent scene,
  // so parked objects do not go away with a scene.
  GameObject* holder = PoolManager::GetPoolView("Sand");
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_EQ(holder->scene(), &engine().scenes().persistentScene());
  // Two notifications so far: {0, 0}, then {1, 0} for the hand-out.
  EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
  EXPECT_EQ(PoolManager::GetActiveObjectCount(*sand), 1);

  // The subscription ends with its link object.
  engine::Destroy(watcher);
  Step();
  // The return changes the counts, yet the list stays at two entries because the link object is
  // gone.
  PoolManager::RePool(grain);
  EXPECT_EQ(counts.size(), 2u);
}

TEST_F(PoolManagerTest, ReturnedObjectsComeOutFirstInFirstOutBeforeNewOnes) {
  Grain* a = PoolManager::InstantiateObject(*sand, true);
  Grain* b = PoolManager::InstantiateObject(*sand, true);
  // Returned in the reverse of the order they were made, so getting b first shows that the order
  // of return decides.
  PoolManager::RePool(b);
  PoolManager::RePool(a);
  PoolManager::RePool(a);  // twice: one entry
  // Returning an object stops its animations, once per return.
  EXPECT_EQ(b->kills, 1);
  EXPECT_EQ(PoolManager::GetPoolSet("Sand").DisableQueue.size(), 2u);
  EXPECT_EQ(b->gameObject()->parent(), PoolManager::GetPoolView("Sand"));
  EXPECT_EQ(PoolManager::InstantiateObject(*sand, true), b);
  EXPECT_EQ(PoolManager::InstantiateObject(*sand, true), a);
  EXPECT_EQ(PoolManager::InstantiateObject(*sand, false), nullptr);  // empty and no auto-new
  // The copies are inactive, so the search must include inactive objects. Three in total means
  // that the two later hand-outs reused the copies and made nothing new.
  EXPECT_EQ(engine::FindObjectsOfType<Grain>(true).size(), 3u);     // the template and two copies
}

TEST_F(PoolManagerTest, ParkedObjectDestroyedMeanwhileIsNeverHandedOut) {
  Grain* a = PoolManager::InstantiateObject(*sand, true);
  Grain* b = PoolManager::InstantiateObject(*sand, true);
  PoolManager::RePool(a);
  PoolManager::RePool(b);
  // a is at the front of the queue when it is destroyed, so the next hand-out has to pass over its
  // dead entry to reach b.
  engine::Destroy(a->gameObject());
  Step();
  EXPECT_EQ(PoolManager::InstantiateObject(*sand, true), b);
  PoolManager::RePool(nullptr);  // ignored
}

TEST_F(PoolManagerTest, SceneChangeReturnsLiveObjectsAndDropsDeadOnes) {
  Grain* kept = PoolManager::InstantiateObject(*sand, true);
  // Moves the object out of "Game", making it the one handed-out copy that outlives the scene
  // change.
  kept->gameObject()->DontDestroyOnLoad();  // still alive after the change
  Grain* parked = PoolManager::InstantiateObject(*sand, true);
  PoolManager::RePool(parked);
  PoolManager::InstantiateObject(*sand, true);  // parked comes out again, dies with the scene
  PoolManager::InstantiateObject(*sand, true);  // a new one, dies too
  // The three are kept, the reused parked and the new copy.
  EXPECT_EQ(PoolManager::GetActiveObjectCount(*sand), 3);
  LoadSceneText(R"({"objects": []})", "Next");
  // Looked up by name, because the template `sand` was destroyed with "Game" and its pointer must
  // no longer be used.
  auto& pool = PoolManager::GetPoolSet("Sand");
  EXPECT_TRUE(pool.EnableObjects.empty());
  // Of the three objects that were out, the two destroyed ones are dropped from the pool and only
  // the live one is queued for reuse.
  ASSERT_EQ(pool.DisableQueue.size(), 1u);
  EXPECT_EQ(pool.DisableQueue.front().Get(), kept);
  EXPECT_EQ(kept->gameObject()->parent(), PoolManager::GetPoolView("Sand"));
}

}  // namespace
