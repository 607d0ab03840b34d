// Component searches on one object find what dynamic_cast finds: the class itself, its
// subclasses (one without a type entry of its own included), and interfaces beside Component,
// however often and in whatever order the classes are asked for.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

class Tool : public Component {
  ENGINE_COMPONENT(Tool)
};
class Hammer : public Tool {
  ENGINE_COMPONENT(Hammer)
};
// Shares its base's type entry: only its object's dynamic type tells them apart.
class Mallet : public Hammer {};

class Sharp {
 public:
  virtual ~Sharp() = default;
};
class Saw : public Component, public Sharp {
  ENGINE_COMPONENT(Saw)
};
class Rope : public Component {
  ENGINE_COMPONENT(Rope)
};
// The interface elsewhere in the object than in Saw: after another base, and before Component.
class Grip {
 public:
  virtual ~Grip() = default;
  double grip[3] = {};
};
class Knife : public Component, public Grip, public Sharp {
  ENGINE_COMPONENT(Knife)
};
class Axe : public Sharp, public Component {
  ENGINE_COMPONENT(Axe)
};

template <class T>
std::vector<T*> ByDynamicCast(const GameObject& object) {
  std::vector<T*> found;
  for (Component* c : object.components()) {
    if (auto* t = dynamic_cast<T*>(c); t && !c->IsDestroyed()) found.push_back(t);
  }
  return found;
}

template <class T>
void ExpectSameAsDynamicCast(const GameObject& object) {
  SCOPED_TRACE(object.name());
  const std::vector<T*> expected = ByDynamicCast<T>(object);
  EXPECT_EQ(object.GetComponents<T>(), expected);
  EXPECT_EQ(object.GetComponent<T>(), expected.empty() ? nullptr : expected.front());
}

void ExpectEverySearchSameAsDynamicCast(const std::vector<GameObject*>& objects) {
  for (const GameObject* object : objects) {
    ExpectSameAsDynamicCast<Tool>(*object);
    ExpectSameAsDynamicCast<Hammer>(*object);
    ExpectSameAsDynamicCast<Mallet>(*object);
    ExpectSameAsDynamicCast<Sharp>(*object);
    ExpectSameAsDynamicCast<Saw>(*object);
    ExpectSameAsDynamicCast<Rope>(*object);
    ExpectSameAsDynamicCast<Knife>(*object);
    ExpectSameAsDynamicCast<Axe>(*object);
    ExpectSameAsDynamicCast<Grip>(*object);
    ExpectSameAsDynamicCast<Component>(*object);
  }
}

using ComponentSearchTest = testing::EngineFixture;

TEST_F(ComponentSearchTest, FindsWhatDynamicCastFindsForClassesSubclassesAndInterfaces) {
  engine().scenes().CreateScene("Test");
  GameObject* hammerFirst = GameObject::Create("hammer, then mallet");
  hammerFirst->AddComponent<Hammer>();
  hammerFirst->AddComponent<Mallet>();
  GameObject* malletFirst = GameObject::Create("mallet, then tool");
  malletFirst->AddComponent<Mallet>();
  malletFirst->AddComponent<Tool>();
  GameObject* sawAndRope = GameObject::Create("rope, saw");
  sawAndRope->AddComponent<Rope>();
  sawAndRope->AddComponent<Saw>();
  GameObject* blades = GameObject::Create("saw, knife, axe");
  blades->AddComponent<Saw>();
  blades->AddComponent<Knife>();
  blades->AddComponent<Axe>();
  GameObject* empty = GameObject::Create("empty");
  const std::vector<GameObject*> objects{hammerFirst, malletFirst, sawAndRope, blades, empty};

  // Twice: the second round answers from what the first learned of each class.
  ExpectEverySearchSameAsDynamicCast(objects);
  ExpectEverySearchSameAsDynamicCast(objects);

  // Destroyed components are not found; classes added later are learned then.
  Destroy(hammerFirst->GetComponent<Hammer>());
  malletFirst->AddComponent<Saw>();
  Step();
  ExpectEverySearchSameAsDynamicCast(objects);
  EXPECT_EQ(hammerFirst->GetComponents<Hammer>().size(), 1u);
  EXPECT_EQ(malletFirst->GetComponents<Sharp>().size(), 1u);
}

}  // namespace
}  // namespace engine
