// Effects by number: one reusable instance each, shown where it is played and hidden on real
// time once its particles have run out; looping effects until they are stopped.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Find.h"
#include "engine/flow/Time.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/MathAssertions.h"
#include "shell/EffectManager.h"
#include "shell/ShellTypes.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using engine::testing::Near;

// A power of two, so frame times add up without rounding. The hide delays used here are whole
// multiples of it: 0.5, 0.75, 1, 1.5 and 2 seconds are 4, 6, 8, 12 and 16 frames.
constexpr float kDt = 0.125f;

// Loads six effects under one manager. An effect's number is its index in the "effects" list, so
// the object named Gem0 is effect 1 and the looping Gem3 is effect 4.
class EffectManagerTest : public engine::testing::EngineFixture {
 protected:
  EffectManagerTest() {
    RegisterShellTypes();
    // 0 the hit effect, 1 to 5 the gem effects; one of them loops.
    LoadSceneText(R"({"objects": [
      {"name": "Effects", "components": [{"type": "EffectManager", "fields": {
         "effects": ["hit", "gem0", "gem1", "gem2", "gem3", "gem4"]}}],
       "children": [
         {"name": "Hit", "components": [{"type": "ParticleSystem", "id": "hit", "fields": {
            "loop": false, "duration": 0.25, "startLifetime": 1}}]},
         {"name": "Gem0", "components": [{"type": "ParticleSystem", "id": "gem0", "fields": {
            "loop": false, "duration": 0.25,
            "startLifetime": {"mode": "TwoConstants", "constantMin": 0.5, "constantMax": 1.5}}}]},
         {"name": "Gem1", "components": [{"type": "ParticleSystem", "id": "gem1", "fields": {
            "loop": false, "duration": 0.25, "startLifetime": {"mode": "Curve", "curveMultiplier": 0.75,
                                                               "curve": [{"time": 0, "value": 1}]}}}]},
         {"name": "Gem2", "components": [{"type": "ParticleSystem", "id": "gem2", "fields": {
            "loop": false, "duration": 0.25, "startLifetime": 0.5}}]},
         {"name": "Gem3", "components": [{"type": "ParticleSystem", "id": "gem3", "fields": {
            "loop": true, "duration": 1, "startLifetime": 2}}]},
         {"name": "Gem4", "components": [{"type": "ParticleSystem", "id": "gem4", "fields": {
            "loop": false, "duration": 0.25, "startLifetime": 1}}]}]}
    ]})",
                  "Game");
    // Fetched after the load, since the manager is an object of the scene.
    effects = EffectManager::Main();
  }

  // The index is not checked here, so n must be 0 to 5. Shown also dereferences the result, so the
  // effect must still exist.
  engine::ParticleSystem* Effect(int n) const { return effects->effects[static_cast<std::size_t>(n)].Get(); }
  bool Shown(int n) const { return Effect(n)->gameObject()->activeSelf(); }

  EffectManager* effects = nullptr;
};

TEST_F(EffectManagerTest, EffectsStartHiddenAndPlayingOneShowsOnlyThatOneWhereAndHowItWasAsked) {
  ASSERT_NE(effects, nullptr);
  for (int n = 0; n <= 5; ++n) EXPECT_FALSE(Shown(n)) << n;
  // Five seconds, longer than the longest start lifetime in the scene (2 s), so a timer started by
  // loading would have fired by now.
  Step(40, kDt);  // the hide timers wait for a play
  for (int n = 0; n <= 5; ++n) EXPECT_FALSE(Shown(n)) << n;

  for (int n = 0; n <= 5; ++n) {
    SCOPED_TRACE(n);
    const Vector3 where{static_cast<float>(n), 1, 2};
    // The direction has length 3, while the forward checked below is the unit vector (0, 0, -1):
    // only the direction counts, not its length.
    effects->Play(n, where, {0, 0, -3});
    EXPECT_TRUE(Shown(n));
    EXPECT_TRUE(Effect(n)->isPlaying());
    EXPECT_TRUE(Near(Effect(n)->transform().position(), where));
    EXPECT_TRUE(Near(Effect(n)->transform().forward(), {0, 0, -1}));
    // Looks only at higher numbers, because lower ones were played in earlier rounds and no frame
    // has passed to hide them.
    for (int other = n + 1; other <= 5; ++other) EXPECT_FALSE(Shown(other)) << other;
  }
  // Six effects make 5 the last valid number, so 6 is one past the end.
  EXPECT_THROW(effects->Play(6), std::out_of_range);
}

TEST_F(EffectManagerTest, PlayUnderAParentKeepsTheWorldPose) {
  GameObject* ant = GameObject::Create("Ant");
  ant->transform().SetPosition({10, 0, 0});
  effects->Play(0, {1, 2, 3}, {1, 0, 0}, ant);
  EXPECT_EQ(Effect(0)->gameObject()->parent(), ant);
  EXPECT_TRUE(Near(Effect(0)->transform().position(), {1, 2, 3}));
  // The parent stands at x = 10, so a world x of 1 is a local x of 1 - 10 = -9. Had the pose been
  // taken as local, the world x would be 11.
  EXPECT_TRUE(Near(Effect(0)->transform().localPosition(), {-9, 2, 3}));
}

// ---- hiding ------------------------------------------------------------------------------

struct HideCase {
  // Also becomes the suffix of the test's name, where GoogleTest accepts no spaces or punctuation.
  const char* name;
  int effect;
  // 0 stands for a paused game, in which the hide timer must still run.
  float gameTimeScale;
  float hideAfter;  // real seconds
};

void PrintTo(const HideCase& row, std::ostream* out) { *out << row.name; }

class EffectHideTest : public EffectManagerTest, public ::testing::WithParamInterface<HideCase> {};

// Checks the delay twice: as computed by HideDelay, then as seen in frames. For 1.5 s that is 12
// frames: still shown after 11, hidden after the twelfth.
TEST_P(EffectHideTest, NonLoopingEffectHidesOnRealTimeAfterTheScaleOfItsLifetime) {
  const HideCase& c = GetParam();
  // Set before Play, so the whole wait runs under this scale.
  engine::Time::SetTimeScale(c.gameTimeScale);
  EXPECT_FLOAT_EQ(EffectManager::HideDelay(*Effect(c.effect)), c.hideAfter);
  effects->Play(c.effect);
  // The division is exact for the listed delays; one that is not a multiple of kDt would be cut by
  // the cast and move the checked frame.
  Step(static_cast<int>(c.hideAfter / kDt) - 1, kDt);
  EXPECT_TRUE(Shown(c.effect));
  Step(1, kDt);
  EXPECT_FALSE(Shown(c.effect));
}

// The expected delay follows the start lifetime alone; the 0.25 s duration is not added. A range
// counts with its upper end (0.5 to 1.5 gives 1.5) and the curve with its multiplier, 0.75. The
// last row repeats the first at time scale 0 and expects the same 1 s.
INSTANTIATE_TEST_SUITE_P(Lifetimes, EffectHideTest,
                         ::testing::Values(HideCase{"Constant", 0, 1, 1.0f}, HideCase{"ConstantBelowOne", 3, 1, 0.5f},
                                           HideCase{"TwoConstantsTakeTheUpper", 1, 1, 1.5f},
                                           HideCase{"CurveTakesItsMultiplier", 2, 1, 0.75f},
                                           HideCase{"WhileThePlayIsPaused", 0, 0, 1.0f}),
                         [](const ::testing::TestParamInfo<HideCase>& row) { return std::string(row.param.name); });

// The second play comes at 0.5 s, so hiding moves from 1.0 s to 1.5 s. A timer left over from the
// first play would already have hidden the effect at the 1.375 s check.
TEST_F(EffectManagerTest, PlayedAgainWhileShownItMovesStartsOverAndHidesOneDelayAfterTheSecondPlay) {
  effects->Play(0, {0, 0, 0}, {0, 0, 1});
  Step(4, kDt);
  effects->Play(0, {5, 0, 0}, {0, 0, 1});
  // Read before any frame is stepped: the restart takes place inside Play.
  EXPECT_FLOAT_EQ(Effect(0)->time(), 0.0f);
  EXPECT_TRUE(Near(Effect(0)->transform().position(), {5, 0, 0}));
  Step(7, kDt);  // 1.375 s after the first play
  EXPECT_TRUE(Shown(0));
  Step(1, kDt);
  EXPECT_FALSE(Shown(0));
}

TEST_F(EffectManagerTest, LoopingEffectStaysUntilStoppedThenHidesOneDelayAfterTheFirstStop) {
  constexpr int gem = 4;  // loops; a start lifetime of 2 s
  effects->Play(gem);
  // Ten seconds, five times the lifetime, so a hide timer started by Play would have fired.
  Step(80, kDt);
  EXPECT_TRUE(Shown(gem));
  EXPECT_TRUE(Effect(gem)->isEmitting());

  // Stops emission at once but leaves the object shown for one more start lifetime, 2 s or 16
  // frames.
  effects->Stop(gem);
  EXPECT_FALSE(Effect(gem)->isEmitting());
  Step(8, kDt);
  // Comes 1 s into the wait. The effect still hides at 8 + 7 + 1 = 16 frames from the first Stop;
  // a restarted timer would have kept it until 24.
  effects->Stop(gem);  // the hide timer runs: nothing
  Step(7, kDt);
  EXPECT_TRUE(Shown(gem));
  Step(1, kDt);
  EXPECT_FALSE(Shown(gem));

  // Played again while its hide timer runs, a looping effect stays.
  effects->Play(gem);
  effects->Stop(gem);
  Step(4, kDt);
  effects->Play(gem);
  // Five seconds, well past the 1.5 s that were left on the timer when Play was called.
  Step(40, kDt);
  EXPECT_TRUE(Shown(gem));
  EXPECT_TRUE(Effect(gem)->isEmitting());
}

// The list keeps its slot for the destroyed effect, so number 5 is still in range and gives a
// warning, not the std::out_of_range that 6 gives.
TEST_F(EffectManagerTest, AnEffectThatNoLongerExistsIsSkippedWithAWarning) {
  engine::Destroy(Effect(5)->gameObject());
  // Lets the destruction finish before the manager is asked for the effect.
  Step();
  effects->Play(5, {0, 0, 0}, {0, 0, 1});
  effects->Stop(5);
  // One warning from Play and one from Stop.
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 2);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "EffectManager: effect 5 no longer exists"));
}

}  // namespace
