// One enemy's life: statistics from the balance data, the saved mode entered at set-up, walking,
// its attacks and the ants' hits, death, butchering into food, emptying and spawning again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "enemies/EnemyServices.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/flow/Time.h"

namespace enemies_test {
namespace {

using enemies_test::PrintTo;  // the rows print by name

// Runs one enemy through its life on a real registry, driving it by frames, direct damage and
// emptied boxes. Most tests write a saved mode and hit points, then call Init, which reads the
// saved mode and enters it, so everything saved must be in place before Init. Damage down to zero
// leads to Butcher, finished butchering to FoodBox, an emptied box to Disable, and Spawn back to
// Battle. The saved values live in PlayerPrefs under keys built from the object's name, which is
// how a second enemy of the same name can resume the first one's life.
class EnemyLifeTest : public EnemyFixture {
 protected:
  // Init looks for a registry to enter the enemy in, so the registry has to exist before a test
  // sets up its first enemy.
  EnemyLifeTest() { MakeRegistry(); }

  // A full enemy set up (as its owner would) in `mode` with `hitPoints` saved.
  Enemy* SetUpEnemy(Mode mode, int hitPoints = 30, const FullEnemyOptions& options = {}) {
    // The mode and the hit points are written before Init because Init chooses the state to enter
    // from both: Battle with 0 hit points enters Butcher instead.
    Enemy* enemy = MakeFullEnemy("Enemy", options);
    enemy->SetBeginMode(mode);
    enemy->hp->SetDefaultHPValue(30);  // the table's value, so the saved value reads as stored
    enemy->hp->SetHPValue(hitPoints);
    // The action counts deaths for the tests, and 8 is the walk width, so the enemy turns at -8
    // and 8.
    enemy->Init([this] { ++deaths; }, 8);
    return enemy;
  }

  // Completes the butchering of a dead enemy with a battle ant standing in the butcher zone.
  void Butcher(Enemy& enemy) {
    // The enemy must already be a carcass: its butcher zone gets its work on entering Butcher, and
    // an ant standing there before that has nothing to do.
    Admit(*enemy.ButcherArea(), BattleAnt());
    // FramesUntil gives a negative count when the condition never came true. The ASSERT below then
    // leaves this helper alone, and the calling test runs on.
    const int frames = FramesUntil([&] { return enemy.BeginMode() == Mode::FoodBox; });
    ASSERT_GE(frames, 0) << "the butchering never completed";
    Frames(5);  // the food lands in the box
  }

  // Draws items until the box hands out null and returns each to the pool. Taking the last one
  // makes a FoodBox enemy clear its save and go to Disable, so a test that needs the full box must
  // look at it first.
  static void TakeAllFood(Enemy& enemy) {
    while (Item* item = enemy.MyBox()->DequeueAnyItem()) PoolManager::RePool(item);
  }

  // Calls of the action that SetUpEnemy hands to Init. Enemies set up with a null action leave it
  // at 0.
  int deaths = 0;
};

// ---- set-up ------------------------------------------------------------------------------------

TEST_F(EnemyLifeTest, TakesItsStatisticsFromTheEnemyTableByKey) {
  // The hit points get no default by hand here, unlike in SetUpEnemy, so the 60 below can come
  // from nowhere but the Beetle entry.
  Enemy* enemy = MakeFullEnemy("Enemy", {.key = "Beetle"});
  enemy->Init(nullptr, 8);
  EXPECT_EQ(enemy->hp->MaxValue(), 60);
  EXPECT_EQ(enemy->hp->HPValue(), 60);  // a first read takes the table's value as default
  EXPECT_EQ(enemy->baseAttack, 2);
  EXPECT_FLOAT_EQ(enemy->baseAttackSpeed, 0.5f);
  EXPECT_FLOAT_EQ(enemy->ButcherArea()->BaseWorkTime(), 4);
  EXPECT_EQ(enemy->foodEmitter->foodCount, 6);
  EXPECT_FLOAT_EQ(enemy->baseWalkSpeed, 1.0f);
}

// A failed lookup is logged with the object's name and the key, and set-up goes on with the values
// the components already held: 100 hit points, no attack, walking speed 1. The message is compared
// as text, so rewording it breaks the test.
TEST_F(EnemyLifeTest, AnUnknownKeyIsReportedAndKeepsTheDesignersValues) {
  Enemy* enemy = MakeFullEnemy("Stranger", {.key = "Dragon"});
  enemy->Init(nullptr, 8);
  EXPECT_TRUE(log().Contains("Enemy 'Stranger': no enemy entry has the key 'Dragon'"));
  EXPECT_EQ(enemy->hp->MaxValue(), 100);
  EXPECT_EQ(enemy->baseAttack, 0);
  EXPECT_FLOAT_EQ(enemy->baseWalkSpeed, 1.0f);
}

// What each saved mode brings back at set-up.
struct SetModeRow {
  // Becomes part of the test's name through RowName, so it must be unique in the suite and made of
  // letters, digits and underscores.
  std::string name;
  Mode saved;
  // Saved together with the mode, since a living mode with 0 hit points is entered as a carcass.
  int hitPoints;
  // Differs from the saved mode in one row, Battle with 0 hit points, which enters Butcher.
  Mode entered;
  // Each flag but isDie is compared with the object's own switch, activeSelf, which ignores hidden
  // parents. That is why the Disable row can expect shown zones under a hidden enemy.
  bool enemyShown, battleShown, butcherShown, modelShown, distributorShown, floatingShown, isDie;
  // Whether entering the mode writes the enemy's x as its spawn distance. Battle leaves the value
  // at its default of 0.
  bool positionSaved;
};

class SetModeTest : public EnemyLifeTest, public ::testing::WithParamInterface<SetModeRow> {};

TEST_P(SetModeTest, EntersTheSavedMode) {
  const SetModeRow& row = GetParam();
  Enemy* enemy = MakeFullEnemy("Enemy");
  // A negative fraction tells truncation from rounding down: -3.7 is saved as -3, where a floor
  // would give -4. It also differs from the unsaved 0.
  enemy->transform().SetPosition(Vector3(-3.7f, -1, 0));
  enemy->SetBeginMode(row.saved);
  enemy->hp->SetDefaultHPValue(30);
  enemy->hp->SetHPValue(row.hitPoints);
  int modeEvents = 0;
  // The handlers are added before Init because Init itself raises the event of the mode it enters.
  // All four share one counter, so the expected 1 also rules out a second mode being passed
  // through on the way.
  for (engine::Event<>* event : {&enemy->OnToDisable, &enemy->OnToBattle, &enemy->OnToButcher, &enemy->OnToFoodBox}) {
    *event += [&] { ++modeEvents; };
  }
  enemy->Init(nullptr, 8);

  EXPECT_EQ(enemy->BeginMode(), row.entered);
  EXPECT_EQ(modeEvents, 1);
  EXPECT_EQ(enemy->gameObject()->activeSelf(), row.enemyShown);
  EXPECT_EQ(enemy->BattleArea()->gameObject()->activeSelf(), row.battleShown);
  EXPECT_EQ(enemy->ButcherArea()->gameObject()->activeSelf(), row.butcherShown);
  EXPECT_EQ(enemy->avatar->gameObject()->activeSelf(), row.modelShown);
  EXPECT_EQ(enemy->FoodBox()->gameObject()->activeSelf(), row.distributorShown);
  EXPECT_EQ(enemy->floatingObject->activeSelf(), row.floatingShown);
  EXPECT_EQ(enemy->avatar->GetBool("IsDie"), row.isDie);
  EXPECT_EQ(enemy->SpawnRange(), row.positionSaved ? -3 : 0);  // truncated toward zero
  // The zone of the entered mode carries its work; the others are closed.
  EXPECT_EQ(enemy->BattleArea()->BeginWork(), row.entered == Mode::Battle ? enemy : nullptr);
  // The cast gives both branches of the conditional one pointer type, as the emitter is compared
  // through its IWork side.
  EXPECT_EQ(enemy->ButcherArea()->BeginWork(),
            row.entered == Mode::Butcher ? static_cast<IWork*>(enemy->foodEmitter.Get()) : nullptr);
}

// The second and third rows save the same mode and differ in hit points alone: 30 keeps the battle
// zone open, while 0 closes it, opens the butcher zone, sets IsDie and saves the position.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetModeTest,
    ::testing::Values(
        //                                                 shown: enemy battle butcher model distr. floating  IsDie  saved x
        SetModeRow{"Disable", Mode::Disable, 30, Mode::Disable, false, true, true, true, true, true, false, true},
        SetModeRow{"Battle", Mode::Battle, 30, Mode::Battle, true, true, false, true, false, true, false, false},
        SetModeRow{"BattleWithNoHitPointsLeftIsACarcass", Mode::Battle, 0, Mode::Butcher, true, false, true, true,
                   false, false, true, true},
        SetModeRow{"Butcher", Mode::Butcher, 0, Mode::Butcher, true, false, true, true, false, false, true, true},
        SetModeRow{"FoodBox", Mode::FoodBox, 0, Mode::FoodBox, true, false, false, false, true, false, true, true}),
    RowName<SetModeRow>);

// The second action adds 100, which separates the possible outcomes: 1 means the first action was
// kept, 100 that it was replaced, 101 that both run. A box handler subscribed twice would likewise
// report 8 changes for 4 items.
TEST_F(EnemyLifeTest, ARepeatedSetUpSubscribesItsDeathAndBoxHandlersOnce) {
  Enemy* enemy = SetUpEnemy(Mode::Battle);
  enemy->Init([this] { deaths += 100; }, 8);  // the first call's action stays
  int foodGets = 0;
  registry->OnAnyFoodGet += [&] { ++foodGets; };
  Frames();  // the hit points start and report their value

  // Exactly the 30 hit points left, so the death comes from reaching zero and not from going past
  // it.
  enemy->hp->TakeDamage(30);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(enemy->BeginMode(), Mode::Butcher);
  Butcher(*enemy);
  EXPECT_EQ(foodGets, 4);  // one change per emitted item
  EXPECT_EQ(registry->AllEnemies.size(), 1u);
}

// ---- walking -----------------------------------------------------------------------------------

TEST_F(EnemyLifeTest, AnEnemyPlacedBeyondTheBoundWalksInAndTurnsAtBothBounds) {
  // SetUpEnemy has already called Init with 8. The second call below just widens the walk to 8.5,
  // a bound that is not a whole number of units.
  Enemy* enemy = SetUpEnemy(Mode::Disable);
  enemy->Init(nullptr, 8.5f);
  enemy->Spawn(12);
  const float step = enemy->baseWalkSpeed * kDt;
  EXPECT_LT(enemy->transform().right().x, -0.99f);  // right of the centre it faces -x

  float lowest = 100, highestAfterEntering = -100;
  bool entered = false;
  for (int i = 0; i < 400; ++i) {  // 50 s: well over two crossings at 0.8 u/s
    Frames();
    const float x = enemy->transform().position().x;
    // Stays true once the enemy is inside. Without it the walk in from about 12 would count as the
    // highest position and break the upper check.
    entered = entered || x <= 8.5f;
    if (entered) highestAfterEntering = std::max(highestAfterEntering, x);
    lowest = std::min(lowest, x);
  }
  // At 0.8 units a second a frame moves the enemy 0.1, so the right-hand limits are 8.4 and 8.6
  // and the left-hand ones -8.4 and -8.6. An enemy may pass a bound by one step because it moves
  // in whole frames.
  ASSERT_TRUE(entered);
  EXPECT_GT(highestAfterEntering, 8.5f - step);  // came back to the right bound...
  EXPECT_LE(highestAfterEntering, 8.5f + step);  // ...and stood at most one step beyond it
  EXPECT_LT(lowest, -8.5f + step);
  EXPECT_GE(lowest, -8.5f - step);
  EXPECT_TRUE(enemy->IsWalking());
  EXPECT_FLOAT_EQ(enemy->avatar->GetFloat("Speed"), enemy->baseWalkSpeed);
}

// Walking stops in the frame after the admission, but the animation speed runs down over 0.5 s, or
// 4 frames. One frame shows the blend under way, and four more take it to 0.625 s, past its end.
TEST_F(EnemyLifeTest, StandsWhileAnAntFightsItAndBlendsTheWalkingSpeedOut) {
  Enemy* enemy = SetUpEnemy(Mode::Battle);
  Frames(8);
  ASSERT_TRUE(enemy->IsWalking());
  Admit(*enemy->BattleArea(), BattleAnt());
  Frames();
  const float x = enemy->transform().position().x;
  EXPECT_FALSE(enemy->IsWalking());
  EXPECT_GT(enemy->avatar->GetFloat("Speed"), 0.0f);  // the blend takes 0.5 s
  Frames(4);
  EXPECT_FLOAT_EQ(enemy->avatar->GetFloat("Speed"), 0.0f);
  // Compared exactly with the position taken while the blend was still running: the animation
  // slows down, the enemy itself does not slide.
  EXPECT_EQ(enemy->transform().position().x, x);
}

// The enemy may land up to one unit away from the asked distance, yet the saved value is the asked
// distance itself. It faces the centre by the sign of its real position: placed near 8 its right
// vector points to -x, near -8 to +x.
TEST_F(EnemyLifeTest, PlacingFacesTheCentreAndSavesTheSpawnDistance) {
  Enemy* enemy = SetUpEnemy(Mode::Disable);
  for (int spawnAt : {-8, 8, 3}) {
    enemy->Spawn(spawnAt);
    const Vector3 position = enemy->transform().position();
    EXPECT_NEAR(position.x, static_cast<float>(spawnAt), 1.0f);
    EXPECT_EQ(position.y, -1.0f);
    EXPECT_EQ(position.z, 0.0f);
    EXPECT_EQ(enemy->transform().right().x > 0, position.x < 0) << spawnAt;
    EXPECT_EQ(enemy->SpawnRange(), spawnAt);
  }
}

// ---- fighting ----------------------------------------------------------------------------------

TEST_F(EnemyLifeTest, AttacksThePlayerAntFirstWhateverTheAdmissionOrder) {
  // The battle ant is admitted first, so a choice by order of admission would hit it. Attack is
  // called directly, with no frames run, so one blow is all that can change the hit points.
  Enemy* enemy = SetUpEnemy(Mode::Battle);
  Worker& ant = BattleAnt();
  Admit(*enemy->BattleArea(), ant);
  Admit(*enemy->BattleArea(), PlayerAnt());
  const int antHP = ant.HPValue();
  const int playerHP = PlayerAnt().HPValue();
  enemy->Attack();
  EXPECT_EQ(PlayerAnt().HPValue(), playerHP - 1);
  EXPECT_EQ(ant.HPValue(), antHP);
  EXPECT_TRUE(enemy->avatar->GetTrigger("AttackTrigger"));
}

// Attacks on one standing ant in 2 s of frames, by attack speed and time scale.
struct AttackRateRow {
  std::string name;
  // Units the attack timer gains per second of scaled time; one attack falls due at each whole
  // unit.
  float attackSpeed;
  // Scales the time the timer sees. At 0 the frames still run but the timer stands still.
  float timeScale;
  int attacks;
};

class AttackRateTest : public EnemyLifeTest, public ::testing::WithParamInterface<AttackRateRow> {};

TEST_P(AttackRateTest, OneAttackPerWholeUnitOfTheTimer) {
  const AttackRateRow& row = GetParam();
  Enemy* enemy = SetUpEnemy(Mode::Battle);
  // Set after Init, which would otherwise overwrite it with the table's attack speed.
  enemy->baseAttackSpeed = row.attackSpeed;
  Worker& ant = *MakeWorker("Ant", {.agent = false, .type = WorkerType::Battle});
  // With 50 hit points the ant outlives every row, and as each attack takes one point, the points
  // lost equal the number of attacks.
  ant.hp->SetDefaultHPValue(50);
  ant.hp->SetHPValue(50);
  Admit(*enemy->BattleArea(), ant);
  engine::Time::SetTimeScale(row.timeScale);
  Frames(16);  // 2 s of frames, exact in binary
  EXPECT_EQ(50 - ant.HPValue(), row.attacks);
}

// Over 16 frames of 0.125 s a speed of 2 adds 0.25 a frame and reaches 4, giving 4 attacks. A
// speed of 0.5 adds 0.0625 a frame and reaches 1 on the last frame, giving one.
INSTANTIATE_TEST_SUITE_P(Rates, AttackRateTest,
                         ::testing::Values(AttackRateRow{"TwoPerSecond", 2, 1, 4},
                                           AttackRateRow{"TheTablesHalfPerSecond", 0.5f, 1, 1},
                                           AttackRateRow{"Paused", 2, 0, 0}),
                         RowName<AttackRateRow>);

TEST_F(EnemyLifeTest, AnAttackWithoutWorkOnTheBattleZoneDoesNothing) {
  Enemy* enemy = SetUpEnemy(Mode::Disable);  // its battle zone never got its work
  Worker& ant = BattleAnt();
  Admit(*enemy->BattleArea(), ant);
  // Makes sure a target really stands in the zone, so the unchanged hit points below are due to
  // the missing work and not to an empty zone.
  ASSERT_TRUE(enemy->BattleArea()->FindWorker(ant));
  const int before = ant.HPValue();
  enemy->Attack();
  EXPECT_EQ(ant.HPValue(), before);
}

// ICompleteAction is called directly, as for a finished hit. The same ant hits twice: the first
// hit lands, and the second, after the zone is hidden, is dropped, so the total stays at one hit's
// damage.
TEST_F(EnemyLifeTest, AnAntsHitTakesItsAttackDamageUnlessTheBattleZoneIsHidden) {
  Enemy* enemy = SetUpEnemy(Mode::Battle);
  Worker& ant = BattleAnt();
  const int damage = ant.GetAttackDamage();
  // With zero damage both comparisons below would hold whatever the code did.
  ASSERT_GT(damage, 0);
  enemy->ICompleteAction(ant);
  EXPECT_EQ(enemy->hp->HPValue(), 30 - damage);
  enemy->BattleArea()->gameObject()->SetActive(false);
  enemy->ICompleteAction(ant);
  EXPECT_EQ(enemy->hp->HPValue(), 30 - damage);
}

// The whole chain is left to run by itself: 30 hit points at 5 a hit need six hits. The death then
// has to reach both listeners once, the action given to Init and the wanted-list hook.
TEST_F(EnemyLifeTest, HitsInTheBattleZoneKillItAndTheDeathIsReported) {
  int wantedRecounts = 0;
  EnemyServices::Current().updateWantedStates = [&] { ++wantedRecounts; };
  Enemy* enemy = SetUpEnemy(Mode::Battle);
  Frames();
  Worker& ant = BattleAnt();  // attack 5 at 1 hit per second
  Admit(*enemy->BattleArea(), ant);
  // Waits for any mode but Battle, so a wrong next mode shows up in the check below and not as a
  // wait that never ends.
  ASSERT_GE(FramesUntil([&] { return enemy->BeginMode() != Mode::Battle; }), 0);
  EXPECT_EQ(enemy->BeginMode(), Mode::Butcher);
  EXPECT_EQ(enemy->hp->HPValue(), 0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(wantedRecounts, 1);
  EXPECT_FALSE(enemy->BattleArea()->FindWorker(ant));  // it left with the hidden zone
}

// ---- butchering and emptying ---------------------------------------------------------------------

TEST_F(EnemyLifeTest, ButcheringFillsTheBoxAndEmptyingItClearsTheSaveAndHidesTheEnemy) {
  Enemy* enemy = SetUpEnemy(Mode::Battle);
  Frames();
  int toFoodBox = 0, foodGets = 0;
  registry->OnAnyEnemyFoodToBox += [&] { ++toFoodBox; };
  enemy->hp->TakeDamage(100);
  Butcher(*enemy);
  EXPECT_EQ(toFoodBox, 1);
  EXPECT_EQ(enemy->FoodBoxCount(), 4);
  EXPECT_EQ(registry->GetActiveFoodCount(), 4);
  EXPECT_TRUE(enemy->FoodBox()->gameObject()->activeSelf());
  EXPECT_EQ(enemy->GetWorkPoint(), enemy->FoodBox()->MyWorkSpace());
  // The box is saved as one character per item held, so four pieces of food read 1111.
  EXPECT_EQ(engine::PlayerPrefs::GetString("EnemyBoxItem", ""), "1111");

  // Subscribed after the butchering, because filling the box raises the same event once per item
  // and would bring the count to 8.
  registry->OnAnyFoodGet += [&] { ++foodGets; };
  // Kept beforehand to check afterwards that emptying the box deleted the stored entry itself. The
  // hit points still read 30 then, which is their default and no longer a saved value.
  const std::string hpKey = enemy->hp->HP()->Key();
  TakeAllFood(*enemy);
  EXPECT_EQ(foodGets, 4);  // the last change too
  EXPECT_EQ(enemy->BeginMode(), Mode::Disable);
  EXPECT_FALSE(enemy->gameObject()->activeSelf());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(hpKey));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("EnemyBoxItem"));
  EXPECT_EQ(enemy->hp->HPValue(), 30);
  EXPECT_EQ(registry->GetActiveFoodCount(), 0);
}

// Two full lives on one object. The butcher zone must get its work again at the second death, or
// the second carcass could not be butchered and would give no food.
TEST_F(EnemyLifeTest, EveryDeathAttachesTheFoodEmitterAgain) {
  Enemy* enemy = SetUpEnemy(Mode::Battle);
  Frames();
  for (int life = 0; life < 2; ++life) {
    enemy->hp->TakeDamage(100);
    ASSERT_EQ(enemy->ButcherArea()->BeginWork(), static_cast<IWork*>(enemy->foodEmitter.Get())) << life;
    Butcher(*enemy);
    EXPECT_EQ(enemy->FoodBoxCount(), 4) << life;
    TakeAllFood(*enemy);
    ASSERT_EQ(enemy->BeginMode(), Mode::Disable);
    // Spawn brings a used-up enemy back with full hit points; the frame below lets it run before
    // the next round kills it.
    enemy->Spawn(0);
    EXPECT_EQ(enemy->hp->HPValue(), 30);
    Frames();
  }
  EXPECT_EQ(deaths, 2);
}

// The carcass is entered twice: by Init, which finds Battle saved with 0 hit points, and by the
// death handler when the hit points report 0 in the first frame. That counts as one death, and the
// finished butchering must still raise its event once.
TEST_F(EnemyLifeTest, ACarcassEnteredTwiceBecomesAFoodBoxOnce) {
  Enemy* enemy = SetUpEnemy(Mode::Battle, 0);  // set up as a carcass, then the hit points report 0
  Frames();
  ASSERT_EQ(deaths, 1);
  int toFoodBox = 0;
  enemy->OnToFoodBox += [&] { ++toFoodBox; };
  Butcher(*enemy);
  EXPECT_EQ(toFoodBox, 1);
}

// Restored dead, an enemy's hit points report 0 at their start: that is no new death.
struct RestoredDeadRow {
  std::string name;
  Mode saved;
};

class RestoredDeadTest : public EnemyLifeTest, public ::testing::WithParamInterface<RestoredDeadRow> {};

TEST_P(RestoredDeadTest, DoesNotDieAgainWhenItsHitPointsFirstReport) {
  const RestoredDeadRow& row = GetParam();
  // Stored before set-up so that the box finds it when it loads: 11 stands for two items, the
  // count expected below.
  engine::PlayerPrefs::SetString("EnemyBoxItem", row.saved == Mode::FoodBox ? "11" : "");
  int wantedRecounts = 0, toButcher = 0;
  EnemyServices::Current().updateWantedStates = [&] { ++wantedRecounts; };
  Enemy* enemy = SetUpEnemy(row.saved, 0);
  // Added after set-up on purpose, as Init raises this event itself when it enters a saved
  // Butcher. What is counted here is a second entry caused by the first report of 0.
  enemy->OnToButcher += [&] { ++toButcher; };
  Frames(2);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(wantedRecounts, 0);
  EXPECT_EQ(toButcher, 0);
  EXPECT_EQ(enemy->BeginMode(), row.saved);
  EXPECT_EQ(enemy->FoodBoxCount(), row.saved == Mode::FoodBox ? 2 : 0);
  // No second carcass to butcher: only a restored carcass keeps its butcher zone open.
  EXPECT_EQ(enemy->ButcherArea()->gameObject()->activeSelf(), row.saved == Mode::Butcher);
}

INSTANTIATE_TEST_SUITE_P(Modes, RestoredDeadTest,
                         ::testing::Values(RestoredDeadRow{"Carcass", Mode::Butcher},
                                           RestoredDeadRow{"FoodBox", Mode::FoodBox}),
                         RowName<RestoredDeadRow>);

// InitFoodBoxEnemy enters FoodBox whatever was saved, and a box with nothing in it sends the enemy
// on to Disable within the same call. The active food count at the end is 2, all of it from the
// stocked enemy.
TEST_F(EnemyLifeTest, TheFoodBoxEnemyWithAnEmptyBoxIsClearedAndHiddenAtOnce) {
  Enemy* empty = MakeFullEnemy("EmptyBox");
  empty->InitFoodBoxEnemy();
  EXPECT_EQ(empty->BeginMode(), Mode::Disable);
  EXPECT_FALSE(empty->gameObject()->activeSelf());

  // The key is the object's name followed by BoxItem, so it must match the name given to
  // MakeFullEnemy on the next line.
  engine::PlayerPrefs::SetString("StockedBoxItem", "11");
  Enemy* stocked = MakeFullEnemy("Stocked");
  stocked->_mapSize = 5;
  stocked->InitFoodBoxEnemy();
  EXPECT_EQ(stocked->BeginMode(), Mode::FoodBox);
  EXPECT_EQ(stocked->FoodBoxCount(), 2);
  EXPECT_EQ(stocked->MapSize(), 5.0f);  // keeps its designer-set walk width
  EXPECT_EQ(registry->GetActiveFoodCount(), 2);
}

// ---- saving between runs -------------------------------------------------------------------------

TEST_F(EnemyLifeTest, ACopyWithTheSameKeysResumesWhereTheEnemyStood) {
  {
    // Spawn(5) saves the mode Battle and the distance 5, and the damage leaves 30 - 12 = 18 hit
    // points. These are the three values the copy has to find.
    Enemy* enemy = SetUpEnemy(Mode::Disable);
    enemy->Spawn(5);
    enemy->hp->TakeDamage(12);
    Frames();
    const int savedX = enemy->SpawnRange();
    ASSERT_EQ(savedX, 5);
    // Destruction takes effect at the end of a frame, so one frame runs before the copy with the
    // same keys is made.
    engine::Destroy(enemy->gameObject());
    Frames();
  }
  // Nothing is written to this enemy before Init; its mode and hit points come from the store
  // through the shared name.
  Enemy* again = MakeFullEnemy("Enemy");
  again->Init(nullptr, 8);
  EXPECT_EQ(again->BeginMode(), Mode::Battle);
  EXPECT_EQ(again->hp->HPValue(), 18);
  EXPECT_EQ(again->SpawnRange(), 5);
  // Init restores the saved distance as a value, and LoadPoint then places the enemy there, within
  // a unit like any placing.
  again->LoadPoint();
  EXPECT_NEAR(again->transform().position().x, 5.0f, 1.0f);
}

TEST_F(EnemyLifeTest, ClearSaveDataDeletesTheThreeValuesAndTheBoxString) {
  Enemy* enemy = SetUpEnemy(Mode::Butcher, 0);
  engine::PlayerPrefs::SetString("EnemyBoxItem", "11");
  // Starts at a value no mode has, so the 0 below proves that the listener was called.
  int modeHeard = -1;
  enemy->beginMode->Subscribe([&](int mode) { modeHeard = mode; }, *enemy->gameObject());
  enemy->ClearSaveData();
  EXPECT_EQ(modeHeard, 0);  // listeners see the default
  for (const std::string& key : {enemy->hp->HP()->Key(), enemy->beginMode->Key(), enemy->spawnRange->Key(),
                                 std::string("EnemyBoxItem")}) {
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(key)) << key;
  }
  EXPECT_EQ(enemy->hp->HPValue(), 30);
}

// Both enemies begin under one name and are renamed before SetUpWaveEnemy, which builds the keys
// from the current name. Renamed later, the twins would share their saved mode and box. The number
// passed in is kept as the template index, and here 3 makes a boss while 0 does not.
TEST_F(EnemyLifeTest, AWaveEnemyIsKeyedByItsNameAndKeepsItsFoodApartFromItsTwins) {
  Enemy* first = MakeFullEnemy("Template");
  Enemy* second = MakeFullEnemy("Template");
  first->gameObject()->SetName("0_Wave_1_Enemy_0");
  second->gameObject()->SetName("0_Wave_1_Enemy_1");
  first->SetUpWaveEnemy(0);
  second->SetUpWaveEnemy(3);
  EXPECT_EQ(first->beginMode->Key(), "0_Wave_1_Enemy_0/BeginMode");
  EXPECT_NE(first->MyBox()->myPath, second->MyBox()->myPath);
  EXPECT_FALSE(first->IsBoss());
  EXPECT_TRUE(second->IsBoss());
  EXPECT_EQ(second->TemplateIndex(), 3);
}

}  // namespace
}  // namespace enemies_test
