// Cost of one trigger update: a level of mostly static colliders (rooms, work zones, props) with
// a tenth of them (workers) walking through it. The level grows with the count at a constant
// density, so a broadphase that scales shows a time per collider that stays flat.
//
//   build/release/bench/antcolony_bench --benchmark_filter=Trigger
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"

namespace {

using namespace engine;

class EnterCounter : public Component {
  ENGINE_COMPONENT(EnterCounter)
 public:
  long* calls = nullptr;
  void OnTriggerEnter(Collider&) override { ++*calls; }
  void OnTriggerExit(Collider&) override { ++*calls; }
};

struct Walker {
  Transform* transform;
  Vector3 from;
  Vector3 to;
  float phase;
};

struct Level {
  std::vector<Walker> walkers;
  long callbacks = 0;
  float time = 0;

  // Moves every walker along its path; one frame of 1/60 s.
  void Advance() {
    time += 1.0f / 60.0f;
    for (Walker& w : walkers) {
      const float t = 0.5f + 0.5f * std::sin(time * 0.7f + w.phase);
      w.transform->SetPosition(Vec3::Lerp(w.from, w.to, t));
    }
  }
};

void Build(Level& level, int count) {
  std::mt19937 random(1234);
  const float width = 200.0f * std::sqrt(static_cast<float>(count) / 500.0f);
  const float height = width * 0.5f;
  std::uniform_real_distribution<float> x(0, width);
  std::uniform_real_distribution<float> y(0, height);
  std::uniform_real_distribution<float> unit(0, 1);
  const int moving = count / 10;
  for (int i = 0; i < count - moving; ++i) {
    GameObject* o = GameObject::Create("static");
    o->transform().SetPosition({x(random), y(random), 0});
    o->transform().SetRotation(Quat::AngleAxis(unit(random) * 90, Vec3::Forward));
    const float kind = unit(random);
    if (kind < 0.6f) {
      auto* box = o->AddComponent<BoxCollider>();
      box->size = {1 + 4 * unit(random), 1 + 2 * unit(random), 1};
      box->isTrigger = unit(random) < 0.4f;  // rooms and work zones
    } else if (kind < 0.8f) {
      o->AddComponent<SphereCollider>()->radius = 0.5f + unit(random);
    } else {
      auto* capsule = o->AddComponent<CapsuleCollider>();
      capsule->height = 1 + 2 * unit(random);
      capsule->radius = 0.3f + 0.3f * unit(random);
    }
    o->AddComponent<EnterCounter>()->calls = &level.callbacks;
  }
  for (int i = 0; i < moving; ++i) {
    GameObject* o = GameObject::Create("walker");
    if (i % 2 == 0) {
      o->AddComponent<SphereCollider>()->radius = 0.4f;
    } else {
      o->AddComponent<CapsuleCollider>()->height = 1.2f;
    }
    o->AddComponent<EnterCounter>()->calls = &level.callbacks;
    const Vector3 from{x(random), y(random), 0};
    const Vector3 to{x(random), y(random), 0};
    level.walkers.push_back({&o->transform(), from, to, unit(random) * 6.28f});
  }
}

// One trigger update after the walkers moved (moving them is part of the measured time; it is a
// small share of it).
void BM_TriggerUpdate(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  RegisterPhysicsComponents();
  Engine engine;
  engine.scenes().CreateScene("Bench");
  Level level;
  Build(level, static_cast<int>(state.range(0)));
  PhysicsWorld& world = PhysicsWorld::Current();
  for (int i = 0; i < 60; ++i) {  // settle: the level's first enters are not the steady state
    level.Advance();
    world.UpdateTriggers();
  }
  level.callbacks = 0;
  for (auto _ : state) {
    level.Advance();
    world.UpdateTriggers();
  }
  state.SetComplexityN(state.range(0));
  state.counters["touching"] = static_cast<double>(world.touchingPairCount());
  state.counters["callbacks/step"] =
      benchmark::Counter(static_cast<double>(level.callbacks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TriggerUpdate)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity();

// The whole engine frame around it, for 500 colliders (the frame's other phases are near empty).
void BM_EngineFrameWith500Colliders(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  RegisterPhysicsComponents();
  Engine engine;
  engine.scenes().CreateScene("Bench");
  Level level;
  Build(level, 500);
  for (auto _ : state) {
    level.Advance();
    engine.Step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_EngineFrameWith500Colliders);

}  // namespace
