// Gem rocks: each completed work moves one gem from the rock into the saved counter of its kind,
// a worker ant pays hit points for it, an emptied rock closes and fills up again two minutes of
// game time later, and the gem effect follows each gem on real time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AiColonyFixture.h"
#include "GemRockFixture.h"
#include "engine/flow/Time.h"

namespace colony_test {
namespace {

class GemRockTest : public AntFixture {
 protected:
  GemRockTest() {
    AddGemSkinController();
    data = MakeGemData();
    effects = MakeEffects();
    miner = MakeWorker("Miner");
    miner->hp->SetHPValue(100);
  }

  static int Seconds(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }
  // Records the rock's events for the rest of the test.
  void Watch(GemRock& rock) {
    rock.OnEmptyGem.Add([this](GemRock&) { ++emptied; });
    rock.OnUpdateWork.Add([this](GemRock&) { ++minable; });
  }

  DataManager* data = nullptr;
  EffectManager* effects = nullptr;
  Worker* miner = nullptr;
  int emptied = 0;
  int minable = 0;
};

struct TypeRow {
  std::string name;
  GemType type;
  int effect;
};

void PrintTo(const TypeRow& row, std::ostream* out) { *out << row.name; }

class GemTypeTest : public GemRockTest, public ::testing::WithParamInterface<TypeRow> {};

// The edge case of the whole cycle, for every kind of gem: three gems to its own counter, 30
// hit points from the ant, the zone closed after the third, open again with three gems two
// minutes later.
TEST_P(GemTypeTest, ARockOfThreeGemsIsMinedOutByAWorkerAndRefillsTwoMinutesLater) {
  const TypeRow& row = GetParam();
  GemRock* rock = MakeRock("Rock", {.type = row.type, .stock = 3});
  Watch(*rock);
  Frames();  // the rock starts
  EXPECT_TRUE(ZoneOpen(*rock));
  EXPECT_EQ(minable, 1);

  for (int gem = 1; gem <= 3; ++gem) {
    if (gem > 1) Frames(2);  // the next gem comes before the last one's effect
    rock->ICompleteAction(*miner);
    EXPECT_EQ(SavedGems(row.type), gem);
    EXPECT_EQ(rock->GemCount()->Value(), 3 - gem);
    EXPECT_EQ(miner->HPValue(), 100 - 10 * gem);
    EXPECT_EQ(ZoneOpen(*rock), gem < 3) << gem;
  }
  for (int other = 0; other < kGemTypeCount; ++other) {
    if (static_cast<GemType>(other) != row.type) {
      EXPECT_EQ(SavedGems(static_cast<GemType>(other)), 0) << other;
    }
  }
  EXPECT_EQ(emptied, 1);
  EXPECT_FALSE(rock->IsActive());

  Frames(Seconds(1));
  EXPECT_EQ(EffectPlays(*effects, row.effect), 3);  // the pending ones played at the next gem
  EXPECT_EQ(EffectPlays(*effects, 0), 0);

  Frames(Seconds(GemRock::RespawnTime - 1) - 1);
  EXPECT_FALSE(ZoneOpen(*rock));
  Frames();
  EXPECT_TRUE(ZoneOpen(*rock));
  EXPECT_EQ(rock->GemCount()->Value(), 3);
  EXPECT_EQ(minable, 2);
  EXPECT_TRUE(rock->IsActive());
  EXPECT_FALSE(rock->DoRespawn.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Types, GemTypeTest,
                         ::testing::Values(TypeRow{"Bronze", GemType::Bronze, 1}, TypeRow{"Iron", GemType::Iron, 2},
                                           TypeRow{"Diamond", GemType::Diamond, 3},
                                           TypeRow{"Emerald", GemType::Emerald, 4},
                                           TypeRow{"Amethyst", GemType::Amethyst, 5}),
                         RowName<TypeRow>);

TEST_F(GemRockTest, ThePlayerAntMinesForFree) {
  GemRock* rock = MakeRock("Rock", {.stock = 2});
  Frames();
  miner->IsPlayer = true;
  rock->ICompleteAction(*miner);
  EXPECT_EQ(miner->HPValue(), 100);
  EXPECT_EQ(SavedGems(GemType::Bronze), 1);
}

TEST_F(GemRockTest, ARockSavedEmptyStartsClosedAndRefillsTwoMinutesAfterTheSceneStarts) {
  GemRock* rock = MakeRock("Rock", {.stock = 4, .saved = 0});
  Watch(*rock);
  Frames();
  EXPECT_FALSE(ZoneOpen(*rock));
  EXPECT_EQ(emptied, 1);
  EXPECT_EQ(minable, 0);
  EXPECT_EQ(rock->GemCount()->Value(), 0);  // stays saved at 0 until the refill

  // The refill was scheduled in the start frame, whose time already counts.
  Frames(Seconds(GemRock::RespawnTime) - 2);
  EXPECT_FALSE(ZoneOpen(*rock));
  Frames();
  EXPECT_TRUE(ZoneOpen(*rock));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Rock/GemCount", -1), 4);
  EXPECT_EQ(minable, 1);
}

TEST_F(GemRockTest, ARockSavedPartlyMinedKeepsItsCount) {
  GemRock* rock = MakeRock("Rock", {.stock = 5, .saved = 2});
  Frames();
  EXPECT_TRUE(ZoneOpen(*rock));
  rock->ICompleteAction(*miner);
  rock->ICompleteAction(*miner);
  EXPECT_EQ(SavedGems(GemType::Bronze), 2);
  EXPECT_FALSE(ZoneOpen(*rock));
}

TEST_F(GemRockTest, PausingHaltsTheRefillButNotTheGemEffect) {
  GemRock* rock = MakeRock("Rock", {.type = GemType::Iron, .stock = 1});
  Frames();
  engine::Time::SetTimeScale(0);
  rock->ICompleteAction(*miner);
  Frames(Seconds(0.5f) - 1);
  EXPECT_EQ(EffectPlays(*effects, 2), 0);
  Frames();
  EXPECT_EQ(EffectPlays(*effects, 2), 1);

  Frames(Seconds(GemRock::RespawnTime) + 8);
  EXPECT_FALSE(ZoneOpen(*rock));
  engine::Time::SetTimeScale(1);
  Frames(Seconds(GemRock::RespawnTime) - 1);
  EXPECT_FALSE(ZoneOpen(*rock));
  Frames();
  EXPECT_TRUE(ZoneOpen(*rock));
}

TEST_F(GemRockTest, TheEffectPlaysAtTheRockFacingAwayFromTheCamera) {
  GemRock* rock = MakeRock("Rock", {.type = GemType::Diamond, .position = {4, 0, 2}});
  Frames();
  rock->ICompleteAction(*miner);
  Frames(Seconds(0.5f));
  const engine::Transform& effect = effects->effects[3]->transform();
  EXPECT_EQ(effect.position(), Vector3(4, 0, 2));
  EXPECT_NEAR(effect.forward().z, -1.0f, 1e-5f);  // no camera: as seen from behind
}

TEST_F(GemRockTest, MiningAnEmptyRockCountsNoGemAndStartsTheRefillOver) {
  GemRock* rock = MakeRock("Rock", {.stock = 1});
  Watch(*rock);
  Frames();
  rock->ICompleteAction(*miner);
  Frames(Seconds(60));
  rock->ICompleteAction(*miner);
  EXPECT_EQ(SavedGems(GemType::Bronze), 1);
  EXPECT_EQ(miner->HPValue(), 90);
  EXPECT_EQ(emptied, 2);

  Frames(Seconds(GemRock::RespawnTime) - 1);  // the first refill would have come by now
  EXPECT_FALSE(ZoneOpen(*rock));
  Frames();
  EXPECT_TRUE(ZoneOpen(*rock));
}

TEST_F(GemRockTest, ARockOfAnUnknownTypeCountsNoGemAndPlaysTheFirstGemEffect) {
  GemRock* rock = MakeRock("Rock", {.stock = 2});
  rock->SetType(static_cast<GemType>(7));
  Frames();
  rock->ICompleteAction(*miner);
  Frames(Seconds(0.5f));
  for (int type = 0; type < kGemTypeCount; ++type) EXPECT_EQ(SavedGems(static_cast<GemType>(type)), 0) << type;
  EXPECT_EQ(rock->GemCount()->Value(), 1);
  EXPECT_EQ(EffectPlays(*effects, 1), 1);
  EXPECT_EQ(rock->SkinAnimator(), nullptr);
}

TEST_F(GemRockTest, OnlyTheSkinOfItsTypeIsShownAndItFollowsTheGemsLeft) {
  GemRock* rock = MakeRock("Rock", {.type = GemType::Emerald, .stock = 3});
  Frames();
  for (int i = 0; i < kGemTypeCount; ++i) {
    EXPECT_EQ(rock->skins[static_cast<std::size_t>(i)]->gameObject()->activeSelf(), i == 3) << i;
  }
  ASSERT_EQ(rock->SkinAnimator(), rock->skins[3].Get());
  EXPECT_EQ(rock->SkinAnimator()->GetInteger("GemCount"), 3);
  rock->ICompleteAction(*miner);
  EXPECT_EQ(rock->SkinAnimator()->GetInteger("GemCount"), 2);
  rock->GemCount()->SetValue(7);  // any holder of the key
  EXPECT_EQ(rock->SkinAnimator()->GetInteger("GemCount"), 7);
}

TEST_F(GemRockTest, AZoneThatDropsItsWorkAtCompletionIsReported) {
  GemRock* rock = MakeRock("Rock");
  rock->MyWorkSpace()->isDontAutoRemove = false;
  Frames();
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "drops the work at completion"));
}

// In the zone: a worker standing in it mines gem after gem until the rock closes and drops it.
TEST_F(GemRockTest, AWorkerStandingInTheZoneMinesItOut) {
  GemRock* rock = MakeRock("Rock", {.type = GemType::Amethyst, .stock = 2, .position = {0, 0, 0}});
  Frames();
  const int frames = FramesUntil([&] { return !ZoneOpen(*rock); }, 400);
  ASSERT_GE(frames, 0);
  EXPECT_EQ(SavedGems(GemType::Amethyst), 2);
  EXPECT_EQ(miner->HPValue(), 80);
  EXPECT_FALSE(miner->FindBeginWork(WorkSpace::WorkType::GetGem));
}

}  // namespace
}  // namespace colony_test
