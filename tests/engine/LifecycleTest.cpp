// Callback order, activation, start, destruction and handles of the object model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

using testing::CallLog;

// Logs "<label>.<callback>" for every callback; the label is the object's name.
class Probe : public Component {
  ENGINE_COMPONENT(Probe)
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnTransformParentChanged() override { Note("ParentChanged"); }
  std::function<void(Probe&)> onUpdate;

 protected:
  void Note(const char* what) { CallLog().push_back(name() + "." + what); }
};

// Same callbacks at other run orders.
class EarlyProbe : public Probe {
  ENGINE_COMPONENT(EarlyProbe)
 public:
  static constexpr int RunOrder = -100;
};
class LateProbe : public Probe {
  ENGINE_COMPONENT(LateProbe)
 public:
  static constexpr int RunOrder = 100;
};

// Defines no frame callback at all.
class Quiet : public Component {
  ENGINE_COMPONENT(Quiet)
};

class Thrower : public Component {
  ENGINE_COMPONENT(Thrower)
 public:
  void Update() override { throw std::runtime_error("boom"); }
};

// Throws what is no exception class, after the frame's updates.
class LateThrower : public Component {
  ENGINE_COMPONENT(LateThrower)
 public:
  void LateUpdate() override { throw 7; }
};

class Chain : public Component {
  ENGINE_COMPONENT(Chain)
 public:
  Handle<GameObject> next;
  void OnDestroy() override { Destroy(next); }
};

class LifecycleTest : public testing::EngineFixture {
 protected:
  LifecycleTest() {
    CallLog().clear();
    engine().scenes().CreateScene("Test");
  }
  static std::vector<std::string> Take() {
    auto calls = CallLog();
    CallLog().clear();
    return calls;
  }
};

TEST_F(LifecycleTest, CompileTimeCallbackDetection) {
  EXPECT_TRUE(TypeOf<Probe>().hasUpdate);
  EXPECT_TRUE(TypeOf<EarlyProbe>().hasUpdate);  // inherited from its base
  EXPECT_FALSE(TypeOf<Quiet>().hasUpdate);
  EXPECT_FALSE(TypeOf<Quiet>().hasStart);
  EXPECT_EQ(TypeOf<LateProbe>().runOrder, 100);
  EXPECT_EQ(RunOrderOf("AntRoom"), -2500);
  EXPECT_EQ(RunOrderOf("HitPoint"), 10000);
  EXPECT_EQ(RunOrderOf("SomethingElse"), 0);
}

TEST_F(LifecycleTest, EveryPhaseVisitsClassesInRunOrderThenCreationOrder) {
  // Made in an order unrelated to run order; all on one hidden parent, shown at once.
  GameObject* root = GameObject::Create("root");
  root->SetActive(false);
  auto add = [&](const char* name, auto tag) {
    GameObject* o = GameObject::Create(name);
    o->SetParent(root);
    o->AddComponent<typename decltype(tag)::type>();
  };
  add("late", std::type_identity<LateProbe>{});
  add("mid1", std::type_identity<Probe>{});
  add("early", std::type_identity<EarlyProbe>{});
  add("mid2", std::type_identity<Probe>{});
  Take();
  root->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"early.Awake", "early.OnEnable", "mid1.Awake", "mid1.OnEnable",
                                               "mid2.Awake", "mid2.OnEnable", "late.Awake", "late.OnEnable"}));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"early.Start", "mid1.Start", "mid2.Start", "late.Start",
                                               "early.Update", "mid1.Update", "mid2.Update", "late.Update",
                                               "early.LateUpdate", "mid1.LateUpdate", "mid2.LateUpdate",
                                               "late.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationCascadesToChildrenAndRespectsOwnFlags) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  GameObject* hiddenChild = GameObject::Create("hidden");
  child->SetParent(parent);
  hiddenChild->SetParent(parent);
  hiddenChild->SetActive(false);
  child->AddComponent<Probe>();
  hiddenChild->AddComponent<Probe>();
  Take();

  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(Take(), (std::vector<std::string>{"child.OnDisable"}));

  hiddenChild->SetActive(true);  // parent still hidden: nothing runs
  EXPECT_FALSE(hiddenChild->activeInHierarchy());
  EXPECT_TRUE(Take().empty());

  parent->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"child.OnEnable", "hidden.Awake", "hidden.OnEnable"}));

  // A hidden object runs no frame steps.
  child->SetActive(false);
  Take();
  Step();
  const auto calls = Take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "child.Update"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "hidden.Update"), 1);
}

TEST_F(LifecycleTest, StartRunsOnceBeforeFirstUpdateAndWaitsWhileDisabled) {
  GameObject* o = GameObject::Create("o");
  auto* probe = o->AddComponent<Probe>();
  probe->SetEnabled(false);
  Take();
  Step(2);
  EXPECT_TRUE(Take().empty());  // Awake ran at creation; no Start while disabled
  probe->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"o.OnEnable", "o.Start", "o.Update", "o.LateUpdate"}));
  probe->SetEnabled(false);
  probe->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"o.OnDisable", "o.OnEnable", "o.Update", "o.LateUpdate"}));
}

TEST_F(LifecycleTest, CreatedDuringUpdateStartsNextFrame) {
  GameObject* spawner = GameObject::Create("spawner");
  auto* probe = spawner->AddComponent<Probe>();
  bool spawned = false;
  probe->onUpdate = [&](Probe&) {
    if (spawned) return;
    spawned = true;
    GameObject::Create("spawned")->AddComponent<Probe>();
  };
  Step();
  auto calls = Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "spawned.Awake"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "spawned.Update"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "spawned.Start"), calls.end());
  Step();
  calls = Take();
  EXPECT_EQ(calls.front(), "spawned.Start");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "spawned.Update"), calls.end());
}

TEST_F(LifecycleTest, DestroyIsDeferredChildrenFirstAndHandlesGoEmpty) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->SetParent(parent);
  parent->AddComponent<Probe>();
  auto* childProbe = child->AddComponent<Probe>();
  Handle<GameObject> parentHandle(parent);
  Handle<Probe> childHandle(childProbe);
  CancellationToken token = child->destroyToken();
  Step();
  Take();

  Destroy(parent);
  EXPECT_TRUE(parentHandle);  // still there until the end of the frame
  Step();
  const auto calls = Take();
  const std::vector<std::string> tail(calls.end() - 4, calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy", "parent.OnDisable", "parent.OnDestroy"}));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "parent.Update"), calls.end());  // ran this frame
  EXPECT_FALSE(parentHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_EQ(childHandle.Get(), nullptr);
  EXPECT_TRUE(token.IsCancellationRequested());
  EXPECT_TRUE(engine().scenes().GetActiveScene()->GetRootGameObjects().empty());
}

// Handles read the objects of the engine that is current; an engine made and ended during another
// one's life gives the outer engine's objects back to its handles.
TEST_F(LifecycleTest, HandlesReadTheCurrentEnginesObjects) {
  GameObject* outer = GameObject::Create("outer");
  const Handle<GameObject> outerHandle(outer);
  {
    Engine inner(MakeOptions({}));
    inner.scenes().CreateScene("Inner");
    GameObject* made = GameObject::Create("made");
    EXPECT_EQ(Handle<GameObject>(made).Get(), made);
  }
  EXPECT_EQ(outerHandle.Get(), outer);
}

TEST_F(LifecycleTest, DestroyedMidPassIsSkippedAndDestroyCallbacksMayDestroyMore) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* pa = a->AddComponent<Probe>();
  b->AddComponent<Probe>();
  GameObject* c = GameObject::Create("c");
  c->AddComponent<Quiet>();
  Handle<GameObject> cHandle(c);
  Step();
  Take();
  Handle<GameObject> bHandle(b);
  pa->onUpdate = [&](Probe&) { Destroy(bHandle); };
  // b is destroyed at the end of this frame, so it still updates this frame; next frame it is gone.
  Step();
  Take();
  Step();
  auto calls = Take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "b.Update"), 0);

  // A destroy callback that destroys another object: flushed in the same frame.
  GameObject* first = GameObject::Create("first");
  first->AddComponent<Chain>()->next = cHandle;
  Destroy(first);
  Step();
  EXPECT_FALSE(cHandle);
}

// A paused component is passed by in the Update pass only, also when paused before its first
// pass; it keeps its place while others join and leave, and updates again from the moment it is
// resumed, within the same pass when an earlier component resumes it.
TEST_F(LifecycleTest, APausedUpdateIsSkippedUntilResumedInItsPlace) {
  auto* a = GameObject::Create("a")->AddComponent<Probe>();
  auto* b = GameObject::Create("b")->AddComponent<Probe>();
  GameObject* leaving = GameObject::Create("leaving");
  leaving->AddComponent<LateProbe>();
  Step();
  Take();
  const auto count = [](const std::vector<std::string>& calls, const char* what) {
    return std::count(calls.begin(), calls.end(), what);
  };

  b->SetUpdatePaused(true);
  auto* fresh = GameObject::Create("fresh")->AddComponent<EarlyProbe>();
  fresh->SetUpdatePaused(true);
  EXPECT_TRUE(fresh->updatePaused());
  Step();
  auto calls = Take();
  EXPECT_EQ(count(calls, "a.Update"), 1);
  EXPECT_EQ(count(calls, "b.Update"), 0);
  EXPECT_EQ(count(calls, "b.LateUpdate"), 1);
  EXPECT_EQ(count(calls, "fresh.Start"), 1);
  EXPECT_EQ(count(calls, "fresh.Update"), 0);

  Destroy(leaving);
  GameObject::Create("joining")->AddComponent<Probe>();
  Step();
  calls = Take();
  EXPECT_EQ(count(calls, "b.Update") + count(calls, "fresh.Update"), 0);

  a->onUpdate = [b](Probe&) { b->SetUpdatePaused(false); };
  Step();
  calls = Take();
  EXPECT_EQ(count(calls, "b.Update"), 1);
  EXPECT_EQ(count(calls, "fresh.Update"), 0);
  fresh->SetUpdatePaused(false);
  Step();
  calls = Take();
  EXPECT_EQ(calls.front(), "fresh.Update");
  EXPECT_EQ(count(calls, "b.Update"), 1);
}

// The passes leave a component they found not running (disabled, or not started yet) unread
// until it may run again: enabled, it runs from that moment on, in its place, within the same pass
// when an earlier component enables it; shown during a pass, it starts next frame and runs in both.
TEST_F(LifecycleTest, APassedByComponentRunsAgainInItsPlaceOnceEnabledOrStarted) {
  auto* a = GameObject::Create("a")->AddComponent<Probe>();
  auto* b = GameObject::Create("b")->AddComponent<Probe>();
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Probe>();
  GameObject::Create("c")->AddComponent<Probe>();
  Step();
  Take();
  const std::vector<std::string> allButHidden{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"};

  b->SetEnabled(false);
  Step(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.OnDisable", "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate",
                                              "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
  a->onUpdate = [b](Probe& self) {
    b->SetEnabled(true);
    self.onUpdate = nullptr;
  };
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "b.OnEnable", "b.Update", "c.Update", "a.LateUpdate",
                                              "b.LateUpdate", "c.LateUpdate"}));

  // Disabled by an earlier one during the pass, enabled again between frames.
  a->onUpdate = [b](Probe& self) {
    b->SetEnabled(false);
    self.onUpdate = nullptr;
  };
  Step();
  Take();
  b->SetEnabled(true);
  Take();
  Step();
  EXPECT_EQ(Take(), allButHidden);

  a->onUpdate = [hidden](Probe& self) {
    hidden->SetActive(true);
    self.onUpdate = nullptr;
  };
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "hidden.Awake", "hidden.OnEnable", "b.Update", "c.Update",
                                              "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"hidden.Start", "a.Update", "b.Update", "hidden.Update", "c.Update",
                                              "a.LateUpdate", "b.LateUpdate", "hidden.LateUpdate", "c.LateUpdate"}));
}

// A pass keeps its entries' skip marks 64 to a word: pauses and disablings at the edges of words,
// whole words and the last, partial word passed by, and an earlier component resuming or enabling
// one a word or more further on, which then runs in the same pass; a later one waits a frame.
TEST_F(LifecycleTest, LongPassListsPassByAndRunAgainExactlyTheMarkedEntries) {
  constexpr int kCount = 150;  // two full words and part of a third
  std::vector<Probe*> probes;
  for (int i = 0; i < kCount; ++i) probes.push_back(GameObject::Create("p" + std::to_string(i))->AddComponent<Probe>());
  Step();
  Take();
  const auto range = [](int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) out.push_back(i);
    return out;
  };
  struct Case {
    const char* name;
    std::vector<int> paused;    // before the frame
    std::vector<int> disabled;  // before the frame
    int actor = -1;             // its Update resumes (or enables) `target`
    int target = -1;
    bool enables = false;
  };
  std::vector<int> allBut77 = range(0, kCount);
  allBut77.erase(allBut77.begin() + 77);
  const std::vector<Case> cases = {
      {"WordEdgesPaused", {0, 63, 64, 127, 128, 149}, {}},
      {"WordEdgesDisabled", {}, {0, 63, 64, 127, 128, 149}},
      {"WholeWordPaused", range(64, 128), {}},
      {"LastPartialWordDisabled", {}, range(128, kCount)},
      {"AllButOnePaused", allBut77, {}},
      {"ResumedByTheOneBeforeAcrossAWordEdge", {64}, {}, 63, 64},
      {"ResumedTwoWordsOnInAPausedStretch", range(70, kCount), {}, 5, 140},
      {"EnabledInTheLastWord", {}, {149}, 0, 149, true},
      {"EnabledAfterAWholeDisabledWord", {}, range(64, 129), 63, 128, true},
      {"ResumingAnEarlierOneWaitsForTheNextFrame", {10}, {}, 100, 10},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    for (int i : row.paused) probes[i]->SetUpdatePaused(true);
    for (int i : row.disabled) probes[i]->SetEnabled(false);
    if (row.actor >= 0) {
      Probe* target = probes[row.target];
      const bool enables = row.enables;
      probes[row.actor]->onUpdate = [target, enables](Probe& self) {
        if (enables) target->SetEnabled(true); else target->SetUpdatePaused(false);
        self.onUpdate = nullptr;
      };
    }
    Take();
    Step();
    std::vector<std::string> updates;
    std::vector<std::string> lateUpdates;
    for (const std::string& call : Take()) {
      if (call.ends_with(".Update")) updates.push_back(call);
      if (call.ends_with(".LateUpdate")) lateUpdates.push_back(call);
    }
    const auto in = [](const std::vector<int>& set, int i) { return std::find(set.begin(), set.end(), i) != set.end(); };
    std::vector<std::string> expectedUpdates;
    std::vector<std::string> expectedLateUpdates;
    for (int i = 0; i < kCount; ++i) {
      const bool changedInTime = i == row.target && row.target > row.actor;
      if (changedInTime || (!in(row.paused, i) && !in(row.disabled, i))) expectedUpdates.push_back("p" + std::to_string(i) + ".Update");
      if ((i == row.target && row.enables) || !in(row.disabled, i)) expectedLateUpdates.push_back("p" + std::to_string(i) + ".LateUpdate");
    }
    EXPECT_EQ(updates, expectedUpdates);
    EXPECT_EQ(lateUpdates, expectedLateUpdates);
    for (Probe* p : probes) {
      p->SetUpdatePaused(false);
      p->SetEnabled(true);
    }
  }
  Take();
  Step();
  EXPECT_EQ(Take().size(), 2u * kCount);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
  GameObject::Create("bad")->AddComponent<Thrower>();
  GameObject::Create("good")->AddComponent<Probe>();
  Step();
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Thrower.Update on 'bad' threw: boom"));
  const auto calls = Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "good.Update"), calls.end());
}

TEST_F(LifecycleTest, ThrowInLateUpdateIsLoggedWithItsCallbackAndFrameGoesOn) {
  GameObject::Create("late")->AddComponent<LateThrower>();
  GameObject::Create("good")->AddComponent<LateProbe>();
  Step();
  EXPECT_TRUE(log().Contains(LogLevel::Error, "LateThrower.LateUpdate on 'late' threw an unknown exception"));
  const auto calls = Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "good.LateUpdate"), calls.end());
}

TEST_F(LifecycleTest, ReparentingUnderHiddenParentHidesAndTellsComponents) {
  GameObject* hidden = GameObject::Create("hiddenParent");
  hidden->SetActive(false);
  GameObject* o = GameObject::Create("o");
  o->AddComponent<Probe>();
  Take();
  o->SetParent(hidden);
  EXPECT_FALSE(o->activeInHierarchy());
  EXPECT_EQ(Take(), (std::vector<std::string>{"o.OnDisable", "o.ParentChanged"}));
  EXPECT_EQ(engine().scenes().GetActiveScene()->rootCount(), 1u);
  o->SetParent(nullptr);
  EXPECT_TRUE(o->activeInHierarchy());
  EXPECT_EQ(engine().scenes().GetActiveScene()->rootCount(), 2u);
}

TEST_F(LifecycleTest, FindWithAndWithoutInactiveObjectsInHierarchyOrder) {
  GameObject* a = GameObject::Create("a");
  GameObject* a1 = GameObject::Create("a1");
  a1->SetParent(a);
  GameObject* b = GameObject::Create("b");
  a->AddComponent<Quiet>();
  a1->AddComponent<Quiet>();
  b->AddComponent<Quiet>();
  a1->SetActive(false);
  auto names = [](const std::vector<Quiet*>& found) {
    std::vector<std::string> out;
    for (auto* q : found) out.push_back(q->name());
    return out;
  };
  EXPECT_EQ(names(FindObjectsOfType<Quiet>()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(names(FindObjectsOfType<Quiet>(true)), (std::vector<std::string>{"a", "a1", "b"}));
  a->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Quiet>()->name(), "b");
  EXPECT_EQ(FindObjectOfType<Quiet>(true)->name(), "a");

  // The cached Main instance is found again once the cached one dies.
  EXPECT_EQ(MainInstance<Quiet>()->name(), "a");
  Destroy(a);
  Step();
  EXPECT_EQ(MainInstance<Quiet>()->name(), "b");
  // With none left, a miss is remembered only until a component is created again.
  Destroy(FindObjectOfType<Quiet>(true)->gameObject());
  Destroy(FindObjectOfType<Quiet>(true)->gameObject());
  Step();
  EXPECT_EQ(MainInstance<Quiet>(), nullptr);
  EXPECT_EQ(MainInstance<Quiet>(), nullptr);
  GameObject* late = GameObject::Create("late");
  late->SetActive(false);
  late->AddComponent<Quiet>();
  EXPECT_EQ(MainInstance<Quiet>(), late->GetComponent<Quiet>());
}

// A miss is kept while components of other classes come and go, and forgotten as soon as one of
// the class (or a subclass) can be found: created, or built unplaced and then placed in a scene.
TEST_F(LifecycleTest, AMainSearchThatFoundNoneIsRememberedPerClass) {
  MissedSearches& misses = engine().lifecycle().missedSearches();
  const auto probeMissed = [&] { return misses.Remembered(engine().Statics<MainCache<Probe>>().missSlot); };
  EXPECT_EQ(MainInstance<Probe>(), nullptr);
  EXPECT_EQ(MainInstance<Quiet>(), nullptr);
  EXPECT_TRUE(probeMissed());
  GameObject::Create("other")->AddComponent<Quiet>();
  EXPECT_TRUE(probeMissed());
  EXPECT_EQ(MainInstance<Quiet>()->name(), "other");

  GameObject* sub = GameObject::Create("sub");
  sub->SetActive(false);
  sub->AddComponent<EarlyProbe>();
  EXPECT_FALSE(probeMissed());
  EXPECT_EQ(MainInstance<Probe>(), sub->GetComponent<EarlyProbe>());
  Destroy(sub);
  Step();

  // Built outside any scene, where no search looks, then placed: found from then on.
  EXPECT_EQ(MainInstance<Probe>(), nullptr);
  GameObject* unplaced = engine().NewUnplacedObject("unplaced");
  GameObject* child = engine().NewUnplacedObject("child");
  child->transform().SetParent(&unplaced->transform(), false);
  child->AddComponent<Probe>();
  EXPECT_EQ(MainInstance<Probe>(), nullptr);
  EXPECT_TRUE(probeMissed());
  PlaceTree(*unplaced, *engine().scenes().GetActiveScene(), nullptr);
  EXPECT_EQ(MainInstance<Probe>(), child->GetComponent<Probe>());
}

// Searches find what a walk of the loaded scenes finds, in the walk's order, however far that
// is from the order the components were made in: re-parented and re-ordered objects, a second
// scene, survivors, subclasses, two on one object; never one built outside any scene.
TEST_F(LifecycleTest, FindsInHierarchyOrderWhateverOrderComponentsWereMadeIn) {
  Scene& first = *engine().scenes().GetActiveScene();
  GameObject* late = GameObject::Create("late");  // made first, ends up last of its scene
  late->AddComponent<Probe>();
  GameObject* survivor = GameObject::Create("survivor");
  survivor->AddComponent<LateProbe>();
  GameObject* b = GameObject::Create("b");
  b->AddComponent<EarlyProbe>();
  b->AddComponent<Probe>();
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Probe>();
  GameObject* a2 = GameObject::Create("a2");
  a2->AddComponent<Probe>();
  GameObject* a1 = GameObject::Create("a1");
  a1->AddComponent<Probe>();
  a2->SetParent(a);
  a1->SetParent(a);
  a1->transform().SetAsFirstSibling();
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetParent(a2);
  hidden->AddComponent<Probe>();
  a2->SetActive(false);
  late->SetParent(b);
  late->SetParent(nullptr);  // a root again, now the last
  survivor->DontDestroyOnLoad();
  Scene& second = engine().scenes().CreateScene("Second");
  GameObject* other = GameObject::Create("other", &second);
  other->AddComponent<Probe>();
  GameObject* moved = GameObject::Create("moved");
  moved->AddComponent<Probe>();
  moved->MoveToScene(second);
  GameObject* unplaced = engine().NewUnplacedObject("unplaced");
  unplaced->AddComponent<Probe>();
  ASSERT_EQ(engine().scenes().GetActiveScene(), &first);

  // What walking every root of every loaded scene finds.
  const auto walked = [&](bool includeInactive) {
    std::vector<Probe*> found;
    for (Scene* scene : engine().scenes().LoadedScenes()) {
      for (GameObject* root : scene->GetRootGameObjects()) {
        for (Probe* p : root->GetComponentsInChildren<Probe>(includeInactive)) found.push_back(p);
      }
    }
    return found;
  };
  const auto names = [](const std::vector<Probe*>& found) {
    std::vector<std::string> out;
    for (const Probe* p : found) out.push_back(p->name() + (dynamic_cast<const EarlyProbe*>(p) ? "!" : ""));
    return out;
  };
  EXPECT_EQ(names(FindObjectsOfType<Probe>(true)),
            (std::vector<std::string>{"b!", "b", "a", "a1", "a2", "hidden", "late", "other", "moved", "survivor"}));
  EXPECT_EQ(FindObjectsOfType<Probe>(true), walked(true));
  EXPECT_EQ(FindObjectsOfType<Probe>(), walked(false));
  EXPECT_EQ(FindObjectOfType<Probe>(), b->GetComponent<EarlyProbe>());
  EXPECT_EQ(FindObjectOfType<LateProbe>(), survivor->GetComponent<LateProbe>());

  // Destroyed, hidden, or its scene unloaded: out of every search.
  a->SetActive(false);
  Destroy(b->GetComponent<EarlyProbe>());
  engine().scenes().UnloadScene(second);
  Step();
  EXPECT_EQ(names(FindObjectsOfType<Probe>()), (std::vector<std::string>{"b", "late", "survivor"}));
  EXPECT_EQ(FindObjectsOfType<Probe>(true), walked(true));
  EXPECT_EQ(FindObjectOfType<Probe>(), b->GetComponents<Probe>().front());
  EXPECT_EQ(FindObjectOfType<EarlyProbe>(true), nullptr);
}

TEST_F(LifecycleTest, AClassListMadeLateHoldsEverySubclassInCreationOrder) {
  GameObject* object = GameObject::Create("object");
  Probe* first = object->AddComponent<Probe>();
  LateProbe* second = object->AddComponent<LateProbe>();
  object->AddComponent<Quiet>();
  EarlyProbe* third = object->AddComponent<EarlyProbe>();
  EarlyProbe* gone = object->AddComponent<EarlyProbe>();
  Probe* fourth = object->AddComponent<Probe>();
  LateProbe* fifth = object->AddComponent<LateProbe>();
  Destroy(gone);
  Step();

  ClassIndex& index = engine().lifecycle().classIndex();
  EXPECT_EQ(index.Of(&IsOfClass<Probe>), (std::vector<Component*>{first, second, third, fourth, fifth}));
  EXPECT_EQ(index.Of(&IsOfClass<EarlyProbe>), (std::vector<Component*>{third}));
  Probe* sixth = object->AddComponent<EarlyProbe>();
  EXPECT_EQ(index.Of(&IsOfClass<Probe>), (std::vector<Component*>{first, second, third, fourth, fifth, sixth}));
}

TEST_F(LifecycleTest, SurvivorsAreFoundAndPathsAreByName) {
  GameObject* keep = GameObject::Create("Keep");
  GameObject* child = GameObject::Create("Child");
  child->SetParent(keep);
  child->AddComponent<Quiet>();
  child->DontDestroyOnLoad();  // takes its root along
  EXPECT_EQ(keep->scene(), &engine().scenes().persistentScene());
  EXPECT_EQ(child->scene(), &engine().scenes().persistentScene());
  EXPECT_EQ(child->Path(), "Keep/Child");
  EXPECT_EQ(keep->FindChild("Child"), child);
  EXPECT_EQ(keep->FindChild("Nope"), nullptr);
  EXPECT_EQ(FindObjectsOfType<Quiet>().size(), 1u);
}

TEST(RandomTest, SeededSequencesRepeatAndStateRestores) {
  RandomGenerator a, b;
  a.InitState(0);
  b.InitState(0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.NextUInt(), b.NextUInt());
  const auto saved = a.state();
  const int first = a.Range(0, 10);
  a.SetState(saved);
  EXPECT_EQ(a.Range(0, 10), first);
  for (int i = 0; i < 1000; ++i) {
    const int r = a.Range(3, 7);
    EXPECT_GE(r, 3);
    EXPECT_LT(r, 7);
    const float f = a.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
    const float v = a.value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace engine
