// The same content, seed and frame times give the same run: agents, triggers and tweens.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Component.h"
#include "engine/navigation/NavFloor.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// Runs the same seeded simulation twice in one process and compares the results bit by bit.
// RunAndHash builds a scene of rocks and walking agents in an engine of its own, steps it for 600
// frames, and hashes the agents' final positions, the trigger counts kept by EnterCounter, and a
// tweened value. The component classes must be registered before the first run.
class EnterCounter : public Component {
  ENGINE_COMPONENT(EnterCounter)
 public:
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};

// FNV-1a over the bytes of every agent position and every trigger count after a seeded run.
std::uint64_t RunAndHash(int& totalEnters) {
  Engine engine;
  engine.scenes().CreateScene("Run");
  // Must come before the first Random::Range, since positions and destinations are drawn from this
  // sequence. Adding or reordering a draw changes everything after it.
  Random::InitState(7);
  GameObject* ground = GameObject::Create("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<NavFloor>()->size = {30, 1, 30};
  for (int i = 0; i < 6; ++i) {
    GameObject* rock = GameObject::Create("Rock");
    rock->transform().SetPosition({Random::Range(-10.0f, 10.0f), 0.5f, Random::Range(-10.0f, 10.0f)});
    rock->AddComponent<NavObstacle>()->size = {2, 1, 2};
    auto* zone = rock->AddComponent<BoxCollider>();
    // One unit wider than the obstacle in x and z, so ants that walk round the rock can still
    // enter the zone.
    zone->size = {3, 2, 3};
    zone->isTrigger = true;
  }
  std::vector<NavMeshAgent*> agents;
  std::vector<EnterCounter*> counters;
  for (int i = 0; i < 20; ++i) {
    GameObject* ant = GameObject::Create("Ant");
    ant->transform().SetPosition({Random::Range(-12.0f, 12.0f), 0, Random::Range(-12.0f, 12.0f)});
    agents.push_back(ant->AddComponent<NavMeshAgent>());
    ant->AddComponent<SphereCollider>()->radius = 0.3f;
    counters.push_back(ant->AddComponent<EnterCounter>());
  }
  float pulse = 0;
  // Loops without end, back and forth, so the tween is still running at the last frame and its
  // value depends on all the frame times before.
  Tweens().To([&] { return pulse; }, [&](float v) { pulse = v; }, 1.0f, 0.7f).SetLoops(-1, LoopType::Yoyo);
  for (int frame = 0; frame < 600; ++frame) {
    // New destinations at frames 0, 60, up to 540: ten rounds, one per simulated second.
    if (frame % 60 == 0) {
      for (NavMeshAgent* agent : agents) {
        agent->SetDestination({Random::Range(-12.0f, 12.0f), 0, Random::Range(-12.0f, 12.0f)});
      }
    }
    engine.Step(1.0f / 60);
  }
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Unsigned arithmetic wraps at 64 bits, as this hash needs. Working on bytes leaves no
    // tolerance: a difference in the last bit of a float changes the result.
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  for (NavMeshAgent* agent : agents) {
    const Vector3 p = agent->transform().position();
    mix(&p, sizeof(p));
  }
  totalEnters = 0;
  for (EnterCounter* counter : counters) {
    mix(&counter->enters, sizeof(counter->enters));
    totalEnters += counter->enters;
  }
  mix(&pulse, sizeof(pulse));
  return hash;
}

TEST(Determinism, ASeededRunRepeatsExactly) {
  Log::SetStderrLevel(LogLevel::Error);
  RegisterNavigationComponents();
  ComponentTypes::Register<EnterCounter>();
  int enters = 0;
  const std::uint64_t first = RunAndHash(enters);
  // Without a single trigger event the two runs would agree on the counts without testing them.
  EXPECT_GT(enters, 0);  // the ants did walk through the zones
  int again = 0;
  EXPECT_EQ(RunAndHash(again), first);
  EXPECT_EQ(again, enters);
}

}  // namespace
}  // namespace engine
