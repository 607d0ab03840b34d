// The player controller: the ant follows the virtual stick (direction, speed limit, speed rate,
// facing), stops when the finger lifts or input goes off, locks input while the collapsed ant
// walks home, fires the first-move event once, shows the full-box icon, and walks on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AntFixture.h"
#include "colony/Player.h"
#include "colony/PlayerServices.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/testing/MathAssertions.h"
#include "engine/ui/EventSystem.h"
#include "shell/InputManager.h"
#include "shell/TouchScene.h"

namespace colony_test {
namespace {

using engine::Vector2;
using engine::testing::Near;

// On the default 1080 x 1920 screen one short-side unit is 1080 pixels.
constexpr float kUnit = 1080.0f;
constexpr Vector2 kPress{540.0f, 960.0f};

class PlayerTest : public AntFixture {
 protected:
  static constexpr float kMaxSpeed = 0.45f;

  PlayerTest() {
    LoadSceneText(shelltest::TouchSceneText(), "Touch", engine::LoadSceneMode::Additive);
    input = InputManager::Main();
    MakeFloor();
  }

  // The player ant and its controller, set up as the world scene's start does. `savedBox` is
  // what the ant's box held when the game was last left.
  void MakePlayer(const std::string& savedBox = "") {
    if (!savedBox.empty()) engine::PlayerPrefs::SetString("PlayerBoxItem", savedBox);
    ant = MakeWorker("Player", {.player = true, .level = 0, .type = WorkerType::Player, .init = false});
    ant->MyBox()->myPath = "PlayerBox";
    ant->nav->SetAutoBraking(false);  // its walk target is always near: no slowing down for it
    speedEffect = GameObject::Create("SpeedEffect");
    ant->speedBuffEffect = speedEffect;
    boxIcon = GameObject::Create("MaxBoxIcon");

    player = GameObject::Create("PlayerController")->AddComponent<Player>();
    player->ant = ant;
    player->inputManager = input;
    player->maxSpeed = kMaxSpeed;
    player->maxBoxIcon = boxIcon;
    player->Init();
    Frames(2);  // started, and the agent is on the mesh
  }

  // Finger gestures as the device reports them, each shown in the next frame.
  void Press(Vector2 pixel = kPress) {
    engine::Input::InjectTouchBegin(0, pixel);
    engine::ui::EventSystem::InjectPointerDown(0, pixel);
    Frames();
  }
  // Drags to `offset` short-side units away from the press point.
  void DragTo(Vector2 offset) {
    const Vector2 pixel = kPress + offset * kUnit;
    engine::Input::InjectTouchMove(0, pixel);
    engine::ui::EventSystem::InjectPointerMove(0, pixel);
    Frames();
  }
  void Release(Vector2 offset) {
    const Vector2 pixel = kPress + offset * kUnit;
    engine::Input::InjectTouchMove(0, pixel);
    engine::Input::InjectTouchEnd(0);
    engine::ui::EventSystem::InjectPointerUp(0, pixel);
    Frames();
  }

  Vector3 Position() const { return ant->transform().position(); }
  Vector3 Facing() const { return ant->transform().forward(); }

  InputManager* input = nullptr;
  Worker* ant = nullptr;
  Player* player = nullptr;
  GameObject* speedEffect = nullptr;
  GameObject* boxIcon = nullptr;
};

// ---- set-up ----------------------------------------------------------------------------------

TEST_F(PlayerTest, InitHatchesTheAntAtRateOneAndAFightItEntersCallsTheBattleAnts) {
  std::vector<WorkerType> replans;
  PlayerServices::Current().requestReplan = [&](WorkerType type) { replans.push_back(type); };
  MakePlayer();
  EXPECT_EQ(ant->Level(), 1);
  EXPECT_TRUE(ant->isInitialized);
  EXPECT_FLOAT_EQ(player->_speedRate, 1.0f);
  EXPECT_FALSE(speedEffect->activeSelf());
  EXPECT_TRUE(input->IsActive());  // switched on at the first frame
  ant->OnBattleStart();
  EXPECT_EQ(replans, (std::vector<WorkerType>{WorkerType::Battle}));
}

// ---- steering --------------------------------------------------------------------------------

struct SteerCase {
  const char* name;
  float rate;
  Vector2 stick;       // offset of the finger from the press, short-side units
  Vector3 velocity;    // stick offset x speed 3, screen up = world +z, at most kMaxSpeed long
  bool effectShown;
};

void PrintTo(const SteerCase& row, std::ostream* out) { *out << row.name; }

class PlayerSteerTest : public PlayerTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(PlayerSteerTest, TheAntWalksAndFacesAlongTheStickAtItsLengthTimesTheRate) {
  const SteerCase& row = GetParam();
  MakePlayer();
  player->SetSpeedRate(row.rate);
  EXPECT_EQ(speedEffect->activeSelf(), row.effectShown);
  const Vector3 start = Position();
  Press();
  DragTo(row.stick);
  EXPECT_TRUE(Near(player->Vel, row.velocity, 1e-4f));
  EXPECT_FLOAT_EQ(ant->nav->speed(), engine::Vec3::Magnitude(row.velocity) * row.rate);
  const Vector3 direction = engine::Vec3::Normalized(row.velocity);
  EXPECT_TRUE(Near(Facing(), direction, 1e-3f));

  Frames(16);  // 2 s with the finger held still: the walk target keeps moving ahead of the ant
  const Vector3 moved = Position() - start;
  const float expected = engine::Vec3::Magnitude(row.velocity) * row.rate * 16 * kDt;
  EXPECT_NEAR(engine::Vec3::Magnitude(moved), expected, 0.05f * expected);
  EXPECT_TRUE(Near(engine::Vec3::Normalized(moved), direction, 0.01f));
}

INSTANTIATE_TEST_SUITE_P(
    Sticks, PlayerSteerTest,
    ::testing::Values(SteerCase{"Right", 1, {0.1f, 0}, {0.3f, 0, 0}, false},
                      SteerCase{"UpIsWorldForward", 1, {0, 0.1f}, {0, 0, 0.3f}, false},
                      SteerCase{"BeyondMaxSpeedIsCut", 1, {0.12f, -0.16f}, {0.27f, 0, -0.36f}, false},
                      SteerCase{"SpeedUpRate", 1.5f, {-0.1f, 0}, {-0.3f, 0, 0}, true}),
    [](const ::testing::TestParamInfo<SteerCase>& row) { return std::string(row.param.name); });

TEST_F(PlayerTest, AFingerBackOnItsStartPointStopsSteeringAndKeepsTheFacing) {
  MakePlayer();
  Press();
  DragTo({0.1f, 0});
  ASSERT_TRUE(Near(Facing(), Vector3(1, 0, 0), 1e-3f));
  DragTo({0, 0});
  EXPECT_TRUE(Near(player->Vel, Vector3(0), 1e-6f));
  EXPECT_TRUE(Near(Facing(), Vector3(1, 0, 0), 1e-3f));
  Frames(8);  // finishes the last target at most navOffsetScale ahead, then stands
  const Vector3 settled = Position();
  Frames(8);
  EXPECT_TRUE(Near(Position(), settled, 1e-4f));
  EXPECT_TRUE(Near(Facing(), Vector3(1, 0, 0), 1e-2f));
}

struct StopCase {
  const char* name;
  bool switchInputOff;  // a cut-in turns the touch input off; else the finger lifts
};

void PrintTo(const StopCase& row, std::ostream* out) { *out << row.name; }

class PlayerStopTest : public PlayerTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PlayerStopTest, TheAntHaltsWhereItStands) {
  MakePlayer();
  Press();
  DragTo({0, 0.15f});
  Frames(8);
  if (GetParam().switchInputOff) {
    input->SetActive(false);
  } else {
    Release({0, 0.15f});
  }
  EXPECT_TRUE(Near(player->Vel, Vector3(0), 1e-6f));
  const Vector3 stopped = Position();
  Frames(8);
  EXPECT_LT(engine::Vec3::Distance(Position(), stopped), 0.05f);  // no walk left to finish
}

INSTANTIATE_TEST_SUITE_P(Stops, PlayerStopTest,
                         ::testing::Values(StopCase{"FingerLifted", false}, StopCase{"InputSwitchedOff", true}),
                         [](const ::testing::TestParamInfo<StopCase>& row) { return std::string(row.param.name); });

TEST_F(PlayerTest, TheFirstMoveEventFiresAtTheNextDragStepOnly) {
  MakePlayer();
  int moves = 0;
  player->OnMoveOneShot.Add([&] { ++moves; });
  Press();
  EXPECT_EQ(moves, 0);  // a press is no move
  DragTo({0.05f, 0});
  DragTo({0.1f, 0});
  EXPECT_EQ(moves, 1);
  player->OnMoveOneShot.Add([&] { ++moves; });
  DragTo({0.15f, 0});
  EXPECT_EQ(moves, 2);
}

// ---- the input lock of a collapse ------------------------------------------------------------

TEST_F(PlayerTest, ACollapseLocksTheInputWalksHomeAtMaxSpeedAndTheRevivalUnlocksIt) {
  MakePlayer();
  player->SetSpeedRate(1.5f);
  Press();
  DragTo({0.1f, 0});
  ant->AbsoluteDie();
  EXPECT_FALSE(input->IsActive());
  EXPECT_TRUE(Near(player->Vel, Vector3(0), 1e-6f));
  EXPECT_FLOAT_EQ(ant->nav->speed(), kMaxSpeed * 1.5f);

  DragTo({0, 0.1f});  // touches do not arrive while the input is off
  EXPECT_TRUE(Near(player->Vel, Vector3(0), 1e-6f));
  EXPECT_FLOAT_EQ(ant->nav->speed(), kMaxSpeed * 1.5f);

  ASSERT_GE(FramesUntil([&] { return !ant->IsDie(); }, 400), 0);
  EXPECT_TRUE(input->IsActive());
  Release({0, 0.1f});
  Press();
  DragTo({0, 0.1f});
  EXPECT_TRUE(Near(player->Vel, Vector3(0, 0, 0.3f), 1e-4f));
}

// A cut-in that ends while the collapsed ant walks home gives the input back: the stick's stop
// replaces the walk home, and the ant revives where it stands instead of staying down.
TEST_F(PlayerTest, AStopThatReplacesTheWalkHomeRevivesTheAntWhereItStands) {
  MakePlayer();
  ant->AbsoluteDie();
  Frames(2);
  ASSERT_TRUE(ant->IsDie());
  input->SetActive(true);
  Press();
  Frames();
  EXPECT_FALSE(ant->IsDie());
  EXPECT_GT(engine::Vec3::Distance(Position(), ant->myHome->transform().position()), 1.0f);
}

// ---- full-box icon and walking on its own ----------------------------------------------------

TEST_F(PlayerTest, TheFullBoxIconFollowsTheBoxFromItsLoadOn) {
  MakePlayer("11");  // a full box of two food was saved
  EXPECT_TRUE(boxIcon->activeSelf());
  Frames(5);
  Item* food = ant->MyBox()->DequeueItem(ItemType::Food);
  ASSERT_NE(food, nullptr);
  EXPECT_FALSE(boxIcon->activeSelf());
  food->gameObject()->SetActive(true);
  ASSERT_TRUE(ant->MyBox()->Enqueue(*food));
  EXPECT_TRUE(boxIcon->activeSelf());
}

TEST_F(PlayerTest, NavMoveWalksWithoutTheStickAndGivesItBackOnArrival) {
  MakePlayer();
  const Vector3 target{0, 0, 3};
  player->NavMove(target);
  EXPECT_FALSE(player->enabled());
  EXPECT_FLOAT_EQ(ant->nav->speed(), Player::NavMoveSpeed);
  player->NavMove({0, 0, -3});  // one walk at a time
  ASSERT_GE(FramesUntil([&] { return player->enabled(); }, 100), 0);
  EXPECT_LT(engine::Vec3::Distance(Position(), target), 0.5f);
}

// A stop, or the walk home of a collapse, replaces the walk of NavMove: the stick comes back
// all the same, and a collapsed ant still walks home before it revives.
TEST_F(PlayerTest, NavMoveReplacedByAStopGivesTheStickBack) {
  MakePlayer();
  const Vector3 target{0, 0, 4};
  player->NavMove(target);
  Frames(2);
  Press();
  Frames();
  EXPECT_TRUE(player->enabled());
  Frames(40);
  EXPECT_GT(engine::Vec3::Distance(Position(), target), 2.0f);
}

TEST_F(PlayerTest, ACollapseDuringNavMoveWalksHomeAndGivesTheStickBack) {
  MakePlayer();
  player->NavMove({0, 0, 4});
  Frames(2);
  ant->AbsoluteDie();
  ASSERT_GE(FramesUntil([&] { return !ant->IsDie(); }, 400), 0);
  EXPECT_LT(engine::Vec3::Distance(Position(), ant->myHome->transform().position()), 0.5f);
  Frames();
  EXPECT_TRUE(player->enabled());
  EXPECT_TRUE(input->IsActive());
}

}  // namespace
}  // namespace colony_test
