// Damage and death: hit points fall below 0 unclamped, death turns the keeper inactive once,
// sets "IsDie" and hides the owner a second of real time later; what a hit shows.
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"
#include "engine/camera/Camera.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/testing/MathAssertions.h"
#include "shell/EffectManager.h"

namespace battle_test {
namespace {

// Calls TakeDamage directly on units without agents and on nests, so the only damage is what a
// test deals. InitState or Init must supply a record first for a hit to lower anything; the
// results are then read from that record, the active flag, the animator, the bar and the owner's
// visibility. Hiding and the bar's tween need stepped frames, whereas hit points and the active
// flag change within the call.
class DamageTest : public BattleFixture {};

// With 5 hit points and hits of 3 the record goes 5, 2, -1, and the third hit leaves it at -1.
TEST_F(DamageTest, HitsInOneFrameKillAtZeroOrBelowAndLaterHitsAreIgnored) {
  BattleUnit* unit = MakeUnit("Ant", {.agent = false});
  unit->InitState(MakeState(5, 0, 1, 0));
  std::vector<bool> told;
  // The list begins with true, the value held on subscribing, and gains one false at the killing
  // hit; a death announced twice would add another entry.
  unit->DamageSystem()->IsActive().Subscribe([&told](const bool& active) { told.push_back(active); });

  unit->TakeDamage(3);
  EXPECT_FLOAT_EQ(unit->State()->HitPoint, 2);
  EXPECT_TRUE(unit->IsActive());
  unit->TakeDamage(3);
  EXPECT_FLOAT_EQ(unit->State()->HitPoint, -1);  // not clamped
  EXPECT_FALSE(unit->IsActive());
  unit->TakeDamage(3);
  EXPECT_FLOAT_EQ(unit->State()->HitPoint, -1);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_TRUE(unit->animator->GetBool("IsDie"));
}

TEST_F(DamageTest, TheDeadHideAfterOneSecondOfRealTimeEvenWhilePaused) {
  BattleUnit* unit = MakeUnit("Ant", {.agent = false});
  unit->InitState(MakeState(1, 0, 1, 0));
  AntNest* nest = MakeNest();
  auto nestState = std::make_shared<BattleState>(10);
  nest->Init(nestState);

  // With the time scale at 0 game time stands still, so a delay counted in it would never end and
  // both owners would stay visible.
  engine::Time::SetTimeScale(0);
  unit->TakeDamage(1);
  nest->TakeDamage(10);
  Frames(7);  // 0.875 s
  EXPECT_TRUE(unit->gameObject()->activeSelf());
  EXPECT_TRUE(nest->gameObject()->activeSelf());
  // The eighth frame of 0.125 s brings the real time to exactly 1 s.
  Frames(1);
  EXPECT_FALSE(unit->gameObject()->activeSelf());
  EXPECT_FALSE(nest->gameObject()->activeSelf());
}

TEST_F(DamageTest, TheNestIsInactiveUntilInitAndSharesTheRecordItWasGiven) {
  AntNest* nest = MakeNest();
  EXPECT_FALSE(nest->IsActive());
  nest->TakeDamage(5);  // nothing to lower yet

  auto state = std::make_shared<BattleState>(30);
  // Init makes the nest active and keeps the shared pointer, so the hits below change the caller's
  // record: 30 - 12 = 18, then 18 - 18 = 0, which is already death.
  nest->Init(state);
  EXPECT_TRUE(nest->IsActive());
  nest->TakeDamage(12);
  EXPECT_FLOAT_EQ(state->HitPoint, 18);  // the caller's record itself
  nest->TakeDamage(18);
  EXPECT_FALSE(nest->IsActive());
  EXPECT_EQ(Errors(), "");
}

// One combination of record and bar with its outcome. The -1 in hitPointsAfter is never compared,
// because a unit without a record is checked for a null state instead.
struct BarRow {
  const char* name;
  bool initialised;
  bool bar;
  float hitPointsAfter;  // of a 10 hp record hit by 4; -1: no record
  bool barShown;
};
void PrintTo(const BarRow& row, std::ostream* os) { *os << row.name; }

// Adds only the parameter interface, since DamageTest already brings the test base class.
class DamageBarTest : public DamageTest, public ::testing::WithParamInterface<BarRow> {};

TEST_P(DamageBarTest, AHitLowersWhatThereIsAndShowsTheBarOnlyWithARecordAndABar) {
  const BarRow& row = GetParam();
  BattleUnit* unit = MakeUnit("Ant", {.agent = false, .bar = row.bar});
  if (row.initialised) unit->InitState(MakeState(10, 0, 1, 0));
  unit->TakeDamage(4);
  if (row.initialised) {
    EXPECT_FLOAT_EQ(unit->State()->HitPoint, row.hitPointsAfter);
  } else {
    EXPECT_EQ(unit->State(), nullptr);
    EXPECT_FALSE(unit->IsActive());
  }
  if (row.bar) {
    EXPECT_EQ(BarShown(*unit), row.barShown);
    // Longer than the bar's one-second tween, so the bar is hidden again and the fill is final: 6
    // of 10 gives 0.6, while a bar that was never played stays at 1.
    Seconds(1.25f);
    EXPECT_FALSE(BarShown(*unit));
    EXPECT_FLOAT_EQ(Fill(*unit->hpView), row.barShown ? 0.6f : 1.0f);
  }
  EXPECT_EQ(Errors(), "");
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DamageBarTest,
                         ::testing::Values(BarRow{"InitialisedWithBar", true, true, 6, true},
                                           BarRow{"InitialisedWithoutBar", true, false, 6, false},
                                           BarRow{"BeforeInitState", false, true, -1, false}),
                         [](const ::testing::TestParamInfo<BarRow>& row) { return std::string(row.param.name); });

TEST_F(DamageTest, TheHitEffectShowsThreeUnitsFromTheUnitTowardTheCamera) {
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->SetTag("MainCamera");
  // The view direction is (0, -1, 0), so three units against it from (2, 0, 5) give (2, 3, 5). The
  // camera is not placed above the unit, which shows that the offset follows its view direction
  // and not the line to its position.
  cameraObject->transform().SetEulerAngles(Vector3(90, 0, 0));  // looking straight down
  cameraObject->AddComponent<engine::Camera>();
  GameObject* effectObject = GameObject::Create("HitEffect");
  auto* particles = effectObject->AddComponent<engine::ParticleSystem>();
  GameObject* managerObject = GameObject::Create("Effects");
  managerObject->SetActive(false);
  managerObject->AddComponent<EffectManager>()->effects = {particles};
  managerObject->SetActive(true);

  BattleUnit* unit = MakeUnit("Ant", {.position = Vector3(2, 0, 5), .agent = false});
  unit->TakeDamage(1);  // before InitState too
  EXPECT_TRUE(engine::testing::Near(effectObject->transform().position(), Vector3(2, 3, 5)));
  EXPECT_TRUE(engine::testing::Near(effectObject->transform().forward(), Vector3(0, 1, 0)));
}

}  // namespace
}  // namespace battle_test
