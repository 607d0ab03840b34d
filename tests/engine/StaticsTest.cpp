// The per-engine values behind the game's static registries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {
namespace {

std::vector<std::string>& Destroyed() {
  static std::vector<std::string> names;
  return names;
}

template <int N>
struct Registry {
  int value = 0;
  ~Registry() { Destroyed().push_back("registry " + std::to_string(N)); }
};

// Asks for another value while it dies, as a cache unsubscribing from a registry would.
struct UsesRegistryWhenDestroyed {
  ~UsesRegistryWhenDestroyed() {
    Destroyed().push_back("user saw " + std::to_string(Engine::Current().Statics<Registry<1>>().value));
  }
};

TEST(Statics, EachEngineHasItsOwnValues) {
  Engine first;
  first.Statics<Registry<1>>().value = 7;
  EXPECT_EQ(&first.Statics<Registry<1>>(), &first.Statics<Registry<1>>());
  {
    Engine second;
    EXPECT_EQ(second.Statics<Registry<1>>().value, 0);
    second.Statics<Registry<1>>().value = 3;
  }
  EXPECT_EQ(first.Statics<Registry<1>>().value, 7);
}

TEST(Statics, DestroyedWithTheEngineTheLastMadeFirst) {
  Destroyed().clear();
  {
    Engine engine;
    engine.Statics<Registry<2>>();
    engine.Statics<Registry<1>>().value = 5;
    engine.Statics<UsesRegistryWhenDestroyed>();
    engine.Statics<Registry<3>>();
  }
  EXPECT_EQ(Destroyed(), (std::vector<std::string>{"registry 3", "user saw 5", "registry 1", "registry 2"}));
}

}  // namespace
}  // namespace engine
