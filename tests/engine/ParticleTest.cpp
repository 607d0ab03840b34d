// Particle systems, headless: play, stop, pause and clear; lifetime after emission; children;
// play on awake; start lifetime curves.
#include <gtest/gtest.h>

#include "engine/particles/ParticleComponents.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// An eighth of a second has an exact binary form, so summed steps land on the expected times
// without rounding drift: 8 steps make exactly 1.0.
constexpr float kDt = 0.125f;

class ParticleTest : public testing::EngineFixture {
 protected:
  ParticleTest() {
    RegisterParticleComponents();
    engine().scenes().CreateScene("Test");
  }

  // Gives back a system that stands still until a test calls Play itself, because playOnAwake is
  // off before the object becomes active. With a parent, the object joins it while still hidden.
  static ParticleSystem* MakeSystem(const std::string& name, bool loop, float duration, float lifetime,
                                    GameObject* parent = nullptr) {
    // Set up hidden, as content is, so playOnAwake is read only once it is set.
    GameObject* object = GameObject::Create(name);
    object->SetActive(false);
    if (parent) object->SetParent(parent);
    auto* system = object->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->loop = loop;
    system->duration = duration;
    system->startLifetime = MinMaxCurve(lifetime);
    object->SetActive(true);
    return system;
  }

  // "<path> <kind>" for each logged event, then clears the log.
  static std::vector<std::string> TakeEvents() {
    // Indexed by the numeric value of the event's kind, so the names must stand in the order of
    // that enum, and a kind added there needs its name here.
    static constexpr const char* kKinds[] = {"Play", "Pause", "Stop", "Clear", "Finished"};
    std::vector<std::string> lines;
    for (const ParticleEvent& e : ParticleLog::Current().Events()) {
      lines.push_back(e.path + " " + kKinds[static_cast<int>(e.kind)]);
    }
    // Emptied so that a later call lists only what was logged after this one.
    ParticleLog::Current().Clear();
    return lines;
  }
};

TEST_F(ParticleTest, NonLoopingSystemEmitsForItsDurationAndPlaysUntilTheLastParticleDies) {
  ParticleSystem* burst = MakeSystem("Burst", false, 1.0f, 0.5f);
  EXPECT_TRUE(burst->isStopped());
  burst->Play();
  // 7 x 0.125 = 0.875 s, one step short of the 1 s duration.
  Step(7, kDt);
  EXPECT_TRUE(burst->isEmitting());
  EXPECT_FLOAT_EQ(burst->time(), 0.875f);
  Step(1, kDt);  // 1 s: emission over, particles still alive
  EXPECT_FALSE(burst->isEmitting());
  EXPECT_TRUE(burst->isPlaying());
  EXPECT_FLOAT_EQ(burst->time(), 1.0f);
  // 1.375 s: emission has ended, but a particle born at the very end lives until 1.5 s.
  Step(3, kDt);
  EXPECT_TRUE(burst->isPlaying());
  Step(1, kDt);  // 1.5 s = duration + lifetime
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_TRUE(burst->isStopped());
  EXPECT_FALSE(burst->IsAlive());
  // Running out by itself is logged as Finished; a Stop entry appears only where Stop, or hiding
  // the object, ended the emission.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Burst Play", "Burst Finished"}));
}

TEST_F(ParticleTest, LoopingSystemWrapsItsTimeAndStopsAsAskedWithOrWithoutItsParticles) {
  ParticleSystem* smoke = MakeSystem("Smoke", true, 1.0f, 0.0f);
  // Replaces the constant 0 given above with a range, so the wait after Stop has to follow the
  // range's upper end, 0.75 s.
  smoke->startLifetime = MinMaxCurve(0.25f, 0.75f);
  smoke->Play();
  // 1.25 s of a 1 s loop: the time wraps to 0.25 while emission goes on.
  Step(10, kDt);
  EXPECT_TRUE(smoke->isEmitting());
  EXPECT_FLOAT_EQ(smoke->time(), 0.25f);

  smoke->Stop();  // particles live out the longest lifetime
  EXPECT_FALSE(smoke->isEmitting());
  EXPECT_TRUE(smoke->isPlaying());
  // 5 steps are 0.625 s, still under the longest lifetime of 0.75 s; the sixth step reaches it.
  Step(5, kDt);
  EXPECT_TRUE(smoke->isPlaying());
  Step(1, kDt);
  EXPECT_TRUE(smoke->isStopped());

  smoke->Play();
  smoke->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(smoke->isStopped());
  smoke->Stop();  // nothing left to stop: not logged
  // A plain Stop is logged at once and Finished follows when the particles are gone. Stopping with
  // a clear ends the system on the spot, so the second Stop has no Finished after it.
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Smoke Play", "Smoke Stop", "Smoke Finished", "Smoke Play", "Smoke Stop"}));
}

TEST_F(ParticleTest, ClearEndsADyingSystemAndPlayRestartsIt) {
  ParticleSystem* sparks = MakeSystem("Sparks", true, 2.0f, 1.0f);
  sparks->Play();
  Step(3, kDt);
  sparks->Clear();  // still emitting: keeps playing
  EXPECT_TRUE(sparks->isEmitting());
  sparks->Stop();
  sparks->Play();  // a dying system starts over
  EXPECT_TRUE(sparks->isEmitting());
  // The 0.375 s played before the Stop are dropped, unlike a Play after Pause, which goes on from
  // the held time.
  EXPECT_FLOAT_EQ(sparks->time(), 0.0f);
  sparks->Stop();
  // With emission already stopped, removing the particles leaves nothing to wait for, so the
  // system stops without a further step and without a Finished entry.
  sparks->Clear();
  EXPECT_TRUE(sparks->isStopped());
  EXPECT_EQ(TakeEvents(),
            (std::vector<std::string>{"Sparks Play", "Sparks Clear", "Sparks Stop", "Sparks Play", "Sparks Stop", "Sparks Clear"}));
}

TEST_F(ParticleTest, PauseHoldsTimeAndPlayResumesWhereItWas) {
  ParticleSystem* fire = MakeSystem("Fire", true, 5.0f, 1.0f);
  fire->Play();
  Step(2, kDt);
  fire->Pause();
  // These 0.5 s must not count: the time stays at the 0.25 s reached before the pause.
  Step(4, kDt);
  EXPECT_TRUE(fire->isPaused());
  EXPECT_FALSE(fire->isPlaying());
  EXPECT_TRUE(fire->IsAlive());
  EXPECT_FLOAT_EQ(fire->time(), 0.25f);
  fire->Play();
  Step(1, kDt);
  EXPECT_FLOAT_EQ(fire->time(), 0.375f);

  // Scaled time by default: a time scale of 0 holds it too, unless it runs unscaled.
  ParticleSystem* menu = MakeSystem("Menu", true, 5.0f, 1.0f);
  menu->useUnscaledTime = true;
  menu->Play();
  // Both systems are playing here, so the next two steps tell them apart: Fire stays at 0.375
  // while Menu gains 2 x 0.125 s.
  Time::SetTimeScale(0);
  Step(2, kDt);
  EXPECT_FLOAT_EQ(fire->time(), 0.375f);
  EXPECT_FLOAT_EQ(menu->time(), 0.25f);
}

TEST_F(ParticleTest, WithChildrenReachesTheSystemsOfActiveChildren) {
  ParticleSystem* root = MakeSystem("Root", true, 1.0f, 1.0f);
  ParticleSystem* child = MakeSystem("Child", true, 1.0f, 1.0f, root->gameObject());
  ParticleSystem* hidden = MakeSystem("Hidden", true, 1.0f, 1.0f, root->gameObject());
  hidden->gameObject()->SetActive(false);

  // False leaves the children out, so only Root starts. The Play after it finds Root already
  // playing and logs nothing more for it, which is why the log holds a single "Root Play".
  root->Play(false);
  EXPECT_FALSE(child->isPlaying());
  root->Play();
  EXPECT_TRUE(child->isPlaying());
  EXPECT_FALSE(hidden->isPlaying());
  root->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(child->isStopped());
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Root Play", "Root/Child Play", "Root Stop", "Root/Child Stop"}));
}

TEST_F(ParticleTest, PlayOnAwakeFromContentAndHidingClearsIt) {
  // The text leaves playOnAwake out, so the system starts by its default as the scene loads.
  LoadSceneText(R"({"objects": [{"name": "Torch", "components": [{"type": "ParticleSystem", "fields": {
    "loop": false, "duration": 2, "startLifetime": {"mode": "TwoConstants", "constantMin": 0.5, "constantMax": 1.5}}}]}]})");
  auto* torch = engine().scenes().GetActiveScene()->GetRootGameObjects()[0]->GetComponent<ParticleSystem>();
  ASSERT_NE(torch, nullptr);
  EXPECT_TRUE(torch->isPlaying());
  // For two constants the multiplier is the upper one.
  EXPECT_FLOAT_EQ(torch->startLifetimeMultiplier(), 1.5f);
  Step(2, kDt);
  // Hiding stops the system at once though its particles could live longer; the log shows this as
  // a Stop, with neither Clear nor Finished.
  torch->gameObject()->SetActive(false);
  EXPECT_TRUE(torch->isStopped());
  torch->gameObject()->SetActive(true);  // plays again from the start
  EXPECT_TRUE(torch->isPlaying());
  EXPECT_FLOAT_EQ(torch->time(), 0.0f);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Torch Play", "Torch Stop", "Torch Play"}));
}

TEST_F(ParticleTest, StartLifetimeCurveSetsHowLongTheLastParticlesLive) {
  LoadSceneText(R"({"objects": [{"name": "Puff", "components": [{"type": "ParticleSystem", "fields": {
    "loop": false, "duration": 1, "playOnAwake": false,
    "startLifetime": {"mode": "Curve", "curveMultiplier": 2,
                      "curve": [{"time": 0, "value": 0.25}, {"time": 0.5, "value": 0.5}, {"time": 1, "value": 0.125}]}}}]}]})");
  auto* puff = engine().scenes().GetActiveScene()->GetRootGameObjects()[0]->GetComponent<ParticleSystem>();
  ASSERT_NE(puff, nullptr);
  EXPECT_FLOAT_EQ(puff->startLifetime.MaxValue(), 1.0f);  // the middle key, doubled
  // The last key, 0.125, doubled. Particles born at the end live only 0.25 s, yet the system below
  // waits for the curve's highest value, 1 s.
  EXPECT_FLOAT_EQ(puff->startLifetime.Evaluate(1.0f), 0.25f);
  puff->Play();
  Step(15, kDt);  // 1 s of emission + 1 s of the longest life - one frame
  EXPECT_TRUE(puff->isPlaying());
  Step(1, kDt);
  EXPECT_TRUE(puff->isStopped());

  // Sets the multiplier rather than scaling the old one: 2 becomes 4, and the highest key gives
  // 0.5 x 4 = 2.
  puff->SetStartLifetimeMultiplier(4);
  EXPECT_FLOAT_EQ(puff->startLifetime.curveMultiplier, 4.0f);
  EXPECT_FLOAT_EQ(puff->startLifetime.MaxValue(), 2.0f);
}

// The two numbers are what the curve must report before the test changes its multiplier.
struct MultiplierCase {
  MinMaxCurve curve;
  float multiplier;
  float max;
};

// Found by gtest through the argument's type and used to describe the row in its output.
void PrintTo(const MultiplierCase& row, std::ostream* out) {
  *out << EnumNames<MinMaxCurveMode>::names[static_cast<int>(row.curve.mode)] << " x" << row.multiplier;
}

class MinMaxCurveMultiplierTest : public ::testing::TestWithParam<MultiplierCase> {};

TEST_P(MinMaxCurveMultiplierTest, MultiplierIsTheScaleOfTheCurrentMode) {
  // A copy, since the parameter is const and SetMultiplier changes the curve.
  MinMaxCurve curve = GetParam().curve;
  EXPECT_FLOAT_EQ(curve.multiplier(), GetParam().multiplier);
  EXPECT_FLOAT_EQ(curve.MaxValue(), GetParam().max);
  curve.SetMultiplier(10);
  EXPECT_FLOAT_EQ(curve.multiplier(), 10.0f);
}

// A constant is its own multiplier. For two constants the multiplier is the second argument, 2,
// while MaxValue picks the larger of both, 4. The line rises from 1 to 3 and is doubled, giving 6.
INSTANTIATE_TEST_SUITE_P(Table, MinMaxCurveMultiplierTest,
                         ::testing::Values(MultiplierCase{MinMaxCurve(3.0f), 3.0f, 3.0f},
                                           MultiplierCase{MinMaxCurve(4.0f, 2.0f), 2.0f, 4.0f},  // min above max
                                           MultiplierCase{MinMaxCurve(2.0f, AnimationCurve::Linear(0, 1, 1, 3)), 2.0f, 6.0f}));

}  // namespace
}  // namespace engine
