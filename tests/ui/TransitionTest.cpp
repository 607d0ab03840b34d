// UI transitions: tween rates by loop mode, the state machine (show, hide, idle, press, click),
// the cascade through the transition tree, the state applied on enable, and their data.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "UiToolkitFixture.h"
#include "engine/content/ContentError.h"
#include "engine/core/Find.h"
#include "engine/flow/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "ui/transition/UIAnimation.h"
#include "ui/transition/UITransition.h"

namespace Ferrowind::Cobrith::Transition {

using LoopMode = UITweenData::LoopMode;
using PropertyType = UITweenData::PropertyType;
using Sort = UITransition::StateOption::SortChildrenBy;

// Readable rows in test listings.
void PrintTo(LoopMode loop, std::ostream* os) { *os << static_cast<int>(loop); }

namespace {

using engine::GameObject;
using engine::Vector3;

// A tween moving the local x (the anchored x on UI objects) by 100, linearly.
UITweenData MoveX(float duration, float delay = 0.0f, LoopMode loop = LoopMode::Once, PropertyType p = PropertyType::Position) {
  UITweenData tween;
  tween.duration = duration;
  tween.delay = delay;
  tween.loop = loop;
  tween.propertyType = p;
  tween.movement = {100.0f, 0.0f, 0.0f};
  return tween;
}

UIAnimationData Set(State state, std::vector<UITweenData> tweens) {
  UIAnimationData data;
  data.m_State = state;
  data.m_TweenDatas = std::move(tweens);
  return data;
}

class TransitionTest : public ui_testing::UiToolkitFixture {
 protected:
  // A transition on a plain object; Show and Hide move it 100 to the right of its rest pose.
  static UITransition* MakeTransition(const std::string& name, GameObject* parent = nullptr, float duration = 0.25f) {
    GameObject* object = GameObject::Create(name);
    if (parent) object->SetParent(parent, false);
    auto* transition = object->AddComponent<UITransition>();
    transition->m_TransitionData.m_AnimationDatas = {Set(State::Show, {MoveX(duration)}),
                                                     Set(State::Hide, {MoveX(duration)})};
    return transition;
  }
  static float X(const engine::Component* c) { return c->transform().localPosition().x; }
};

// ---- rates by loop mode ----------------------------------------------------------------------

struct LoopRow {
  const char* name;
  LoopMode loop;
  float delay;
  std::vector<float> rates;  // after each frame of 1/16 s, duration 1/4 s
  bool stillPlaying;
};
void PrintTo(const LoopRow& row, std::ostream* os) { *os << row.name; }

class LoopModeTest : public TransitionTest, public ::testing::WithParamInterface<LoopRow> {};

TEST_P(LoopModeTest, RatesRunByLoopModeAndThePoseFollowsTheTriangleOfTheRate) {
  const LoopRow& row = GetParam();
  GameObject* object = GameObject::Create("Animated");
  auto* animation = object->AddComponent<UIAnimation>();
  animation->m_AnimationData = Set(State::Idle, {MoveX(0.25f, row.delay, row.loop)});
  int finishedCalls = 0;
  animation->Play(PlayDirection::Forward, PlayMode::Replay, [&] { ++finishedCalls; }, 0.0f);
  for (std::size_t frame = 0; frame < row.rates.size(); ++frame) {
    SCOPED_TRACE(frame + 1);
    Tick();
    const float rate = animation->helper.m_Rates[0];
    EXPECT_FLOAT_EQ(rate, row.rates[frame]);
    const float triangle = rate <= 1.0f ? rate : 2.0f - rate;
    EXPECT_FLOAT_EQ(X(animation), 100.0f * triangle);
  }
  EXPECT_EQ(animation->isPlaying(), row.stillPlaying);
  EXPECT_EQ(finishedCalls, row.stillPlaying ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, LoopModeTest,
    ::testing::Values(
        // Finishes in the first frame whose rate passes 1, holding the end pose.
        LoopRow{"once", LoopMode::Once, 0.0f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}, false},
        // Jumps from its end back to its start.
        LoopRow{"loop", LoopMode::Loop, 0.0f, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f}, true},
        // Runs 0..2: there and back.
        LoopRow{"ping-pong", LoopMode::PingPong, 0.0f,
                {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 0.0f, 0.25f}, true},
        // Waits its delay (3/32 s: the frame it runs out also advances by the time beyond it),
        // holds the end while the delay runs again, then starts over.
        LoopRow{"delayed loop", LoopMode::DelayedLoop, 0.09375f, {0.0f, 0.375f, 0.625f, 0.875f, 1.0f, 1.0f, 0.375f},
                true},
        LoopRow{"delayed ping-pong", LoopMode::DelayedPingPong, 0.09375f,
                {0.0f, 0.375f, 0.625f, 0.875f, 1.125f, 1.375f, 1.625f, 1.875f, 0.0f, 0.0f, 0.375f}, true}),
    [](const ::testing::TestParamInfo<LoopRow>& row) {
      std::string name = row.param.name;
      for (char& c : name) if (c == ' ' || c == '-') c = '_';
      return name;
    });

TEST_F(TransitionTest, PlayModeGoesOnFromTheRatesAndAFinishedForwardPlayIsNotRestarted) {
  GameObject* object = GameObject::Create("Animated");
  auto* animation = object->AddComponent<UIAnimation>();
  animation->m_AnimationData = Set(State::Idle, {MoveX(0.25f)});
  animation->PlayForward();
  Tick(2);
  animation->Pause();
  Tick(3);
  EXPECT_FLOAT_EQ(X(animation), 50.0f);  // paused: the rates stay
  animation->Resume();
  Tick(3);
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_FLOAT_EQ(X(animation), 100.0f);
  animation->PlayForward();
  Tick();
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_FLOAT_EQ(X(animation), 100.0f);
  animation->PlayReverse();
  Tick(2);
  EXPECT_FLOAT_EQ(X(animation), 50.0f);
  animation->Stop();
  EXPECT_FLOAT_EQ(X(animation), 0.0f);  // back to the rest pose
}

TEST_F(TransitionTest, AnimationOnAwakeRunsOnUnscaledTimeUnlessToldOtherwise) {
  engine::Time::SetTimeScale(0.0f);
  for (const bool ignoreTimeScale : {true, false}) {
    SCOPED_TRACE(ignoreTimeScale);
    GameObject* object = GameObject::Create("Animated");
    object->SetActive(false);
    auto* animation = object->AddComponent<UIAnimation>();
    animation->m_PlayOnAwake = true;
    animation->m_IgnoreTimeScale = ignoreTimeScale;
    animation->m_AnimationData = Set(State::Idle, {MoveX(0.25f)});
    object->SetActive(true);
    Tick();
    EXPECT_FLOAT_EQ(X(animation), ignoreTimeScale ? 25.0f : 0.0f);
  }
}

// ---- states ------------------------------------------------------------------------------------

TEST_F(TransitionTest, ShowInPlayModeActsOnlyFromHideAndThenIdles) {
  UITransition* t = MakeTransition("Dialog");
  t->Show();
  Tick();
  EXPECT_EQ(t->state(), State{});  // never hidden: nothing happens
  EXPECT_FALSE(t->isPlaying());

  t->Hide();
  EXPECT_EQ(t->state(), State::Hide);
  Tick(5);
  EXPECT_FLOAT_EQ(X(t), 100.0f);  // stays in its hidden pose, still active
  EXPECT_TRUE(t->gameObject()->activeSelf());
  EXPECT_FALSE(t->isPlaying());
  t->Hide();  // already hidden
  EXPECT_FALSE(t->isPlaying());

  int shown = 0;
  t->Show(PlayMode::Play, 0.0f, [&] { ++shown; });
  std::vector<float> xs;
  for (int i = 0; i < 5; ++i) {
    Tick();
    xs.push_back(X(t));
  }
  // Played backwards from the offset pose; the rest pose is the one before the hide.
  EXPECT_EQ(xs, (std::vector<float>{75.0f, 50.0f, 25.0f, 0.0f, 0.0f}));
  EXPECT_EQ(t->state(), State::Idle);
  EXPECT_EQ(shown, 1);

  t->Show(PlayMode::Replay, 0.0f, nullptr);  // Replay plays even when shown
  EXPECT_EQ(t->state(), State::Show);
  Tick();
  EXPECT_FLOAT_EQ(X(t), 75.0f);
}

TEST_F(TransitionTest, AReverseRestartAfterADelayUsesTheLoopInEffect) {
  // The Show set plays once even when its tween ping-pongs, so it restarts at 1, not at 2.
  UITransition* t = MakeTransition("Dialog");
  t->m_TransitionData.m_AnimationDatas = {Set(State::Show, {MoveX(0.25f, 0.125f, LoopMode::PingPong)}),
                                          Set(State::Idle, {})};
  t->Show(PlayMode::Replay, 0.0f, nullptr);
  Tick();
  EXPECT_FLOAT_EQ(X(t), 100.0f);  // waiting in the offset pose
  Tick();
  EXPECT_EQ(t->state(), State::Show);
  EXPECT_FLOAT_EQ(X(t), 75.0f);
  Tick(4);
  EXPECT_EQ(t->state(), State::Idle);
  EXPECT_FLOAT_EQ(X(t), 0.0f);
}

TEST_F(TransitionTest, AStateWithoutASetStopsAndRestoresTheRestPose) {
  UITransition* t = MakeTransition("Dialog");
  t->transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
  int called = 0;
  t->Hide(PlayMode::Replay, 0.0f, [&] { ++called; });
  Tick(2);
  EXPECT_FLOAT_EQ(X(t), 60.0f);
  t->Idle();  // there is no Idle set
  Tick();
  EXPECT_FALSE(t->isPlaying());
  EXPECT_FLOAT_EQ(X(t), 10.0f);
  EXPECT_EQ(called, 0);  // the pending callback was dropped
}

TEST_F(TransitionTest, CascadeStepsThroughTheSortedChildrenWithoutTheParentsOwnDelays) {
  struct Row {
    const char* name;
    Sort sort;
    PlayMode mode;
    // Waits of A, B, C (created in that order, sibling order B, C, A; C ignores the parent).
    float a, b, c;
  };
  const std::vector<Row> rows = {
      {"hierarchy", Sort::Hierarchy, PlayMode::Replay, 0.2f, 0.1f + 0.05f, 0.0f},
      {"hierarchy descending", Sort::HierarchyDesc, PlayMode::Replay, 0.1f, 0.2f + 0.05f, 0.0f},
      {"by x", Sort::PositionX, PlayMode::Replay, 0.1f, 0.2f + 0.05f, 0.0f},
      {"no sorting", Sort::None, PlayMode::Replay, 0.0f, 0.05f, 0.0f},
      {"skip", Sort::Hierarchy, PlayMode::Skip, 0.0f, 0.0f, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    UITransition* root = MakeTransition("Root");
    root->m_HideStateOption.m_AdditionalDelay = 0.5f;  // the root's own wait is not passed on
    root->m_HideStateOption.m_SortChildrenBy = row.sort;
    root->m_HideStateOption.m_ChildDelaySequencial = 0.1f;
    UITransition* a = MakeTransition("A", root->gameObject());
    UITransition* b = MakeTransition("B", root->gameObject());
    UITransition* c = MakeTransition("C", root->gameObject());
    b->transform().SetAsFirstSibling();
    c->transform().SetSiblingIndex(1);
    a->transform().SetLocalPosition({-5.0f, 0.0f, 0.0f});
    b->m_HideStateOption.m_AdditionalDelay = 0.05f;
    c->m_HideStateOption.m_IgnoreParent = true;
    ASSERT_EQ(root->children().size(), 3u);

    root->Hide(row.mode, 0.0f, nullptr);
    const float rootWait = row.mode == PlayMode::Skip ? 0.0f : 0.5f;
    EXPECT_FLOAT_EQ(-root->helper.m_Delays[0], rootWait);
    EXPECT_FLOAT_EQ(-a->helper.m_Delays[0], row.a);
    EXPECT_FLOAT_EQ(-b->helper.m_Delays[0], row.b);
    EXPECT_FLOAT_EQ(-c->helper.m_Delays[0], row.c);
    EXPECT_EQ(a->state(), State::Hide);
    if (row.mode == PlayMode::Skip) {
      Tick();  // every tween without a delay of its own shows its end pose at once
      for (UITransition* t : {root, a, b, c}) EXPECT_FLOAT_EQ(t->transform().localPosition().x - (t == a ? -5.0f : 0.0f), 100.0f);
    }
    engine::Destroy(root->gameObject());
    Tick();
  }
}

TEST_F(TransitionTest, RootsApplyTheirStateOnEnableInTheNextLateUpdateInEnableOrder) {
  GameObject* holder = GameObject::Create("Holder");
  holder->SetActive(false);
  UITransition* first = MakeTransition("First", holder);
  UITransition* second = MakeTransition("Second");
  second->gameObject()->SetActive(false);
  UITransition* child = MakeTransition("Child", second->gameObject());
  first->m_StateOnEnable = UITransition::StateOnEnable::HideSkipped;
  second->m_StateOnEnable = UITransition::StateOnEnable::HideSkipped;
  child->m_StateOnEnable = UITransition::StateOnEnable::HideSkipped;

  second->gameObject()->SetActive(true);
  holder->SetActive(true);
  const auto& pending = UITransition::m_DoOnNextUpdate();
  ASSERT_EQ(pending.size(), 2u);  // the child has a parent: it follows the cascade instead
  EXPECT_EQ(pending[0].Get(), second);
  EXPECT_EQ(pending[1].Get(), first);
  Tick();
  EXPECT_TRUE(UITransition::m_DoOnNextUpdate().empty());
  for (UITransition* t : {first, second, child}) EXPECT_EQ(t->state(), State::Hide) << t->name();

  // Code that shows a dialog before the late update wins; disabling takes it off the list.
  second->gameObject()->SetActive(false);
  second->gameObject()->SetActive(true);
  second->Show(PlayMode::Replay, 0.0f, nullptr);
  first->gameObject()->SetActive(false);
  first->gameObject()->SetActive(true);
  first->SetEnabled(false);
  EXPECT_TRUE(UITransition::m_DoOnNextUpdate().empty());
  Tick();
  EXPECT_EQ(second->state(), State::Show);
}

TEST_F(TransitionTest, ReparentingMovesAnElementBetweenTheParentsChildLists) {
  UITransition* a = MakeTransition("A");
  UITransition* b = MakeTransition("B");
  GameObject* plain = GameObject::Create("Plain");
  plain->SetParent(a->gameObject(), false);
  UITransition* element = MakeTransition("Element", plain);
  EXPECT_EQ(element->parent(), a);  // the nearest transition up the hierarchy
  ASSERT_EQ(a->children().size(), 1u);

  element->gameObject()->SetParent(b->gameObject(), false);
  EXPECT_TRUE(a->children().empty());
  ASSERT_EQ(b->children().size(), 1u);
  EXPECT_EQ(b->children()[0].Get(), element);

  element->m_PermanentParent = a;
  element->SetIgnoreHierarchy(true);
  EXPECT_EQ(element->parent(), a);
  EXPECT_TRUE(b->children().empty());

  engine::Destroy(element->gameObject());
  Tick();
  EXPECT_TRUE(a->children().empty());
}

// ---- pointer transitions ---------------------------------------------------------------------

class PressTest : public TransitionTest {
 protected:
  PressTest() {
    GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    canvas->gameObject()->AddComponent<engine::ui::GraphicRaycaster>();
    engine::ui::RectTransform* rect = MakeBox("Button", canvas->gameObject(), {100, 100}, {200, 100});
    rect->gameObject()->AddComponent<engine::ui::Image>();
    button = rect->gameObject()->AddComponent<engine::ui::Button>();
    transition = rect->gameObject()->AddComponent<UITransition>();
    // Press scales up by a half over 1/4 s; click moves right by 100.
    UITweenData grow = MoveX(0.25f, 0.0f, LoopMode::Once, PropertyType::Scale);
    grow.movement = {0.5f, 0.5f, 0.0f};
    transition->m_TransitionData.m_AnimationDatas = {Set(State::Press, {grow}), Set(State::Click, {MoveX(0.25f)}),
                                                     Set(State::Idle, {})};
  }
  engine::ui::Button* button = nullptr;
  UITransition* transition = nullptr;
};

TEST_F(PressTest, ATapPlaysTheClickAndADragAwayPlaysThePressBackwardsThenBothIdle) {
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  engine::ui::EventSystem::InjectPointerDown(0, {150, 150});
  Tick(3);
  EXPECT_EQ(transition->state(), State::Press);
  EXPECT_FLOAT_EQ(transition->transform().localScale().x, 1.375f);
  engine::ui::EventSystem::InjectPointerMove(0, {600, 800});
  engine::ui::EventSystem::InjectPointerUp(0, {600, 800});
  Tick();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(transition->state(), State::Press);
  EXPECT_EQ(transition->helper.playDirection, PlayDirection::Reverse);
  EXPECT_FLOAT_EQ(transition->transform().localScale().x, 1.25f);  // backwards from where it was
  Tick(3);
  EXPECT_EQ(transition->state(), State::Idle);
  EXPECT_FLOAT_EQ(transition->transform().localScale().x, 1.0f);

  engine::ui::EventSystem::InjectPointerDown(0, {150, 150});
  engine::ui::EventSystem::InjectPointerUp(0, {150, 150});
  Tick();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(transition->state(), State::Click);
  Tick(4);
  EXPECT_EQ(transition->state(), State::Idle);
  // The click set moved the anchored position from its rest pose by its full movement.
  EXPECT_FLOAT_EQ(transition->GetComponent<engine::ui::RectTransform>()->anchoredPosition().x, 200.0f);
}

TEST_F(PressTest, WithoutASelectablePointerEventsChangeNothing) {
  engine::Destroy(button);
  Tick();
  GameObject* other = transition->gameObject();
  auto* fresh = other->AddComponent<UITransition>();  // finds no selectable when created
  engine::Destroy(transition);
  Tick();
  engine::ui::EventSystem::InjectPointerDown(0, {150, 150});
  engine::ui::EventSystem::InjectPointerUp(0, {150, 150});
  Tick(2);
  EXPECT_EQ(fresh->state(), State{});
}

// ---- data --------------------------------------------------------------------------------------

TEST_F(TransitionTest, ContentNamesStatesAndRefusesUnknownOnes) {
  LoadSceneText(R"({"objects": [{"name": "Dialog", "components": [{"type": "UITransition", "fields": {
      "m_StateOnEnable": "HideSkipped",
      "m_HideStateOption": {"m_SortChildrenBy": "PositionY", "m_ChildDelaySequencial": 0.05},
      "m_TransitionData": {"m_AnimationDatas": [
        {"m_State": "Hide", "m_TweenDatas": [{"propertyType": "Alpha", "movement": [-1, 0, 0], "loop": "Once"}]},
        {"m_State": 2, "m_TweenDatas": []}]}}}]}]})");
  auto* t = engine::FindObjectOfType<UITransition>();
  ASSERT_NE(t, nullptr);
  const auto& sets = t->m_TransitionData.animationDatas();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].m_State, State::Hide);
  EXPECT_EQ(sets[1].m_State, State::Idle);
  EXPECT_EQ(sets[0].tweenDatas()[0].propertyType, PropertyType::Alpha);
  EXPECT_EQ(t->m_HideStateOption.m_SortChildrenBy, Sort::PositionY);

  for (const char* bad : {R"("Open")", "3"}) {
    SCOPED_TRACE(bad);
    const std::string scene = std::string(R"({"objects": [{"name": "D", "components": [{"type": "UITransition",
        "fields": {"m_TransitionData": {"m_AnimationDatas": [{"m_State": )") + bad + "}]}}}]}]}";
    try {
      LoadSceneText(scene, "Bad");
      ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("m_State"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace Ferrowind::Cobrith::Transition
