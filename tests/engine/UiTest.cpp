// Pointer raycasts and event dispatch of the UI: draw order, what blocks hits, clicks against
// drags, bubbling, the control flags, click streams and the frame point where input is seen.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Find.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycast.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {
namespace {

using testing::Near2;
using testing::UiFixture;

// Drives the UI with injected pointers on canvases built in code, and checks which objects are hit
// and which handlers run. Recorder, ClickOnly and DownOnly append to the one list held here, so a
// test sees the order of events across objects. The list is static and outlives a test: the
// fixture's constructor clears it, and Take() empties it as it reads. Injected input is only
// queued; a frame run by Step() dispatches it, and only while an EventSystem is enabled. Tests
// therefore build the canvas, inject, step, and then compare.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// Logs "<object>.<event>" for every pointer event it handles.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  ENGINE_COMPONENT(Recorder)
 public:
  void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("Click", e); }
  void OnBeginDrag(PointerEventData& e) override { Note("BeginDrag", e); }
  void OnDrag(PointerEventData& e) override { Note("Drag", e); }
  void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }
  // A copy of the newest event's data, so a test can read its positions and click count after the
  // dispatch is over.
  PointerEventData last;

 private:
  void Note(const char* what, PointerEventData& e) {
    Events().push_back(name() + "." + what);
    last = e;
  }
};

// Takes only clicks.
class ClickOnly : public Component, public IPointerClickHandler {
  ENGINE_COMPONENT(ClickOnly)
 public:
  void OnPointerClick(PointerEventData&) override { Events().push_back(name() + ".Click"); }
};

// Takes presses, not clicks.
class DownOnly : public Component, public IPointerDownHandler, public IPointerUpHandler {
  ENGINE_COMPONENT(DownOnly)
 public:
  void OnPointerDown(PointerEventData&) override { Events().push_back(name() + ".Down"); }
  void OnPointerUp(PointerEventData&) override { Events().push_back(name() + ".Up"); }
};

class UiEventTest : public UiFixture {
 protected:
  UiEventTest() { Events().clear(); }
  // Leaves an empty list behind, so the next expectation sees only what happened after this call.
  static std::vector<std::string> Take() { return std::exchange(Events(), {}); }
  // Keeps the order of the hits. It reads the names through the hit objects, so call it while they
  // still exist.
  static std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> names;
    for (const RaycastResult& hit : hits) names.push_back(hit.gameObject->name());
    return names;
  }
};

TEST_F(UiEventTest, RaycastAllListsHitsTopmostFirstBySortingOrderThenHierarchy) {
  // Made in an order unrelated to draw order.
  Canvas* high = MakeCanvas("high", 5);
  Canvas* low = MakeCanvas("low", 0);
  Canvas* lowLater = MakeCanvas("lowLater", 0);  // same order as `low`, later: on top of it
  MakeImage("highImage", high->gameObject(), {0, 0}, {100, 100});
  Image* back = MakeImage("back", low->gameObject(), {0, 0}, {100, 100});
  MakeImage("backChild", back->gameObject(), {0, 0}, {50, 50});
  MakeImage("front", low->gameObject(), {0, 0}, {100, 100});
  MakeImage("lowLaterImage", lowLater->gameObject(), {0, 0}, {100, 100});
  Image* nested = MakeImage("nestedOverride", low->gameObject(), {0, 0}, {100, 100});
  auto* nestedCanvas = nested->gameObject()->AddComponent<Canvas>();
  // The nested canvas needs a raycaster of its own, as a canvas without one is not hit.
  nested->gameObject()->AddComponent<GraphicRaycaster>();
  nestedCanvas->overrideSorting = true;
  // Order 3 lifts this image out of its parent canvas's order 0 and puts it between `high` at 5
  // and both canvases at 0.
  nestedCanvas->sortingOrder = 3;

  // Orders 5 and 3 come first, then `lowLater` before `low` at equal order. Inside `low` the later
  // sibling comes first, and a child comes before its parent.
  EXPECT_EQ(Names(RaycastAll({10, 10})), (std::vector<std::string>{"highImage", "nestedOverride", "lowLaterImage",
                                                                   "front", "backChild", "back"}));
  // The child covers only 50 by 50, so at 75 it drops out and the rest keep their order.
  EXPECT_EQ(Names(RaycastAll({75, 75})), (std::vector<std::string>{"highImage", "nestedOverride", "lowLaterImage",
                                                                   "front", "back"}));
  EXPECT_TRUE(RaycastAll({101, 10}).empty());
  // The point is the far corner of five images; only backChild, which ends at 50, is missed.
  EXPECT_EQ(Names(RaycastAll({100, 100})).size(), 5u);  // edges count

  // Moving a sibling last puts it on top.
  back->transform().SetAsLastSibling();
  // Index 3 is the first hit inside `low`, after the three images on higher canvases. `back` now
  // draws over `front`, and its child goes up with it.
  EXPECT_EQ(Names(RaycastAll({10, 10}))[3], "backChild");
}

TEST_F(UiEventTest, RaycastSkipsWhatCannotBeHit) {
  // One column per case: a backstop image, and over it the probe changed by the case.
  struct Case {
    const char* name;
    // The probe's parent is a holder used by this column alone, so a case may add a group or mask
    // there without touching other columns.
    std::function<void(Image& probe)> change;
    // False means the ray passes the probe and the backstop behind it is the first hit.
    bool probeHit;
    float y = 25.0f;  // where in the column to look
  };
  const std::vector<Case> cases = {
      {"plain", [](Image&) {}, true},
      {"raycastTarget off", [](Image& p) { p.raycastTarget = false; }, false},
      {"graphic disabled", [](Image& p) { p.SetEnabled(false); }, false},
      {"object hidden", [](Image& p) { p.gameObject()->SetActive(false); }, false},
      {"invisible still hits", [](Image& p) { p.color.a = 0.0f; }, true},
      {"parent group blocksRaycasts off",
       [](Image& p) { p.gameObject()->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, false},
      {"disabled group counts for nothing",
       [](Image& p) {
         auto* group = p.gameObject()->parent()->AddComponent<CanvasGroup>();
         group->blocksRaycasts = false;
         // The group still says blocksRaycasts is off, but a disabled group has no say, so the
         // probe is hit again.
         group->SetEnabled(false);
       },
       true},
      {"group not interactable still blocks",
       [](Image& p) { p.gameObject()->AddComponent<CanvasGroup>()->interactable = false; }, true},
      {"outside a mask",
       [](Image& p) {
         p.gameObject()->parent()->AddComponent<RectMask2D>();
         // The probe now spans y 60 to 110 and the mask 0 to 50. Looking at y 70 is inside the
         // probe but outside the mask, and still on the backstop, which is 100 high and not under
         // the holder.
         p.rectTransform()->SetAnchoredPosition({0, 60});  // the parent is 50 high
       },
       false, 70.0f},
      {"turned away",
       [](Image& p) {
         // Centring the pivot keeps the probe over the same square when it turns. About its left
         // edge it would swing out of the column and be missed for its position, not for facing
         // away.
         p.rectTransform()->SetPivot({0.5f, 0.5f});
         p.rectTransform()->SetAnchoredPosition({25, 25});
         p.transform().SetLocalEulerAngles({0, 180, 0});
       },
       false},
  };
  Canvas* canvas = MakeCanvas("canvas");
  std::vector<Image*> probes;
  // Columns start 100 apart and are 50 wide, so no case can cover another. The backstop is made
  // before the holder and so lies under the probe.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Vector2 corner{static_cast<float>(i) * 100.0f, 0.0f};
    MakeImage("backstop", canvas->gameObject(), corner, {50, 100});
    RectTransform* holder = MakeBox("holder", canvas->gameObject(), corner, {50, 50});
    probes.push_back(MakeImage("probe", holder->gameObject(), {0, 0}, {50, 50}));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) cases[i].change(*probes[i]);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const auto hits = RaycastAll({static_cast<float>(i) * 100.0f + 25.0f, cases[i].y});
    // Stops here when nothing was hit, since front() on an empty vector is undefined.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name(), cases[i].probeHit ? "probe" : "backstop");
  }
}

TEST_F(UiEventTest, CanvasesWithoutRaycasterOrDisabledAreNotHit) {
  // The overlay lies over the button and sorts above it. Only the missing raycaster, the false
  // argument, lets the ray through to the button.
  Canvas* bare = MakeCanvas("bare", 10, false);
  MakeImage("overlay", bare->gameObject(), {0, 0}, {1080, 1920});
  Canvas* game = MakeCanvas("game", 0);
  MakeImage("button", game->gameObject(), {0, 0}, {100, 100});
  EXPECT_EQ(Names(RaycastAll({10, 10})), (std::vector<std::string>{"button"}));
  game->SetEnabled(false);
  EXPECT_TRUE(RaycastAll({10, 10}).empty());
}

TEST_F(UiEventTest, TapClicksAndEventSystemOffDispatchesNothing) {
  Canvas* canvas = MakeCanvas("canvas");
  MakeImage("target", canvas->gameObject(), {0, 0}, {100, 100})->gameObject()->AddComponent<Recorder>();

  Tap({50, 50});  // no event system yet: dropped
  EXPECT_TRUE(Take().empty());

  EventSystem* system = MakeEventSystem();
  EXPECT_EQ(EventSystem::current(), system);
  Tap({50, 50});
  // Three events and no more: the tap made before the system existed was not kept for later.
  EXPECT_EQ(Take(), (std::vector<std::string>{"target.Down", "target.Up", "target.Click"}));

  system->SetEnabled(false);
  // With the only system disabled there is no current one, so code that calls through current()
  // has to expect null.
  EXPECT_EQ(EventSystem::current(), nullptr);
  Tap({50, 50});
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(system->IsPointerOverGameObject(0));

  // A second system takes over while enabled; disabling it gives the first one back.
  system->SetEnabled(true);
  EventSystem* other = MakeEventSystem();
  EXPECT_EQ(EventSystem::current(), other);
  other->SetEnabled(false);
  EXPECT_EQ(EventSystem::current(), system);
  Tap({50, 50});
  EXPECT_EQ(Take().size(), 3u);
}

// Reads, in its Update, what the UI made of this frame's input.
class FrameProbe : public Component {
  ENGINE_COMPONENT(FrameProbe)
 public:
  // -1 tells an Update that never ran from one that ran and saw no clicks.
  int clicksSeen = -1;
  bool overUi = false;
  void Update() override {
    // Uses current() without a null check, so a test with this probe needs an enabled event system
    // whenever a frame runs.
    overUi = EventSystem::current()->IsPointerOverGameObject(3);
    // Takes the count as it stands during Update. A click dispatched later in the same frame would
    // raise `clicks` but not this value.
    clicksSeen = clicks;
  }
  int clicks = 0;
};

TEST_F(UiEventTest, InjectedInputIsDispatchedBeforeTheNextFramesUpdates) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  auto* button = MakeImage("button", canvas->gameObject(), {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
  auto* probe = GameObject::Create("probe")->AddComponent<FrameProbe>();
  button->onClick.Add([probe] { ++probe->clicks; });
  Step();

  // Down and up wait in the queue together, so one frame has to handle the whole tap.
  EventSystem::InjectPointerDown(3, {50, 50});
  EventSystem::InjectPointerUp(3, {50, 50});
  EXPECT_EQ(probe->clicks, 0);  // queued until the frame
  Step();
  EXPECT_EQ(probe->clicksSeen, 1);
  EXPECT_TRUE(probe->overUi);  // a touch that ended this frame still answers this frame

  Step();
  EXPECT_FALSE(probe->overUi);  // then it is forgotten
  // The record of a released pointer lasts through the frame of its release and is gone after the
  // next, so a pointer from GetPointer must not be kept across frames.
  EXPECT_EQ(EventSystem::current()->GetPointer(3), nullptr);
}

TEST_F(UiEventTest, IsPointerOverGameObjectPerPointer) {
  EventSystem* system = MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  Image* panel = MakeImage("panel", canvas->gameObject(), {0, 0}, {100, 100});
  EventSystem::InjectPointerDown(0, {50, 50});
  EventSystem::InjectPointerDown(1, {500, 500});
  EventSystem::InjectPointerMove(-1, {10, 10});  // the mouse hovering
  Step();
  EXPECT_TRUE(system->IsPointerOverGameObject(0));
  EXPECT_FALSE(system->IsPointerOverGameObject(1));
  EXPECT_TRUE(system->IsPointerOverGameObject());
  EXPECT_FALSE(system->IsPointerOverGameObject(7));  // unknown pointer

  // The UI changing under a pointer that stays put is seen at the next frame.
  panel->gameObject()->SetActive(false);
  // No new input arrives here, so the answers can change only if the frame raycasts again for
  // pointers that have not moved.
  Step();
  EXPECT_FALSE(system->IsPointerOverGameObject(0));
  EXPECT_FALSE(system->IsPointerOverGameObject());
}

TEST_F(UiEventTest, MovingBeyondTheDragThresholdCancelsTheClick) {
  struct Case {
    // Positions on the screen, not offsets; the press is at {50, 50}.
    std::vector<Vector2> moves;
    bool clicks;
  };
  // The click is lost at a distance of 10 px or more from the press, measured in a straight line.
  // {58, 58} is only 8 px away on each axis, but the root of 64 + 64 is 11.3, so it cancels; {57,
  // 57} gives the root of 98, 9.9, and does not.
  const std::vector<Case> cases = {
      {{}, true},
      {{{59, 50}}, true},                   // 9 px
      {{{50, 59.9f}}, true},
      {{{60, 50}}, false},                  // 10 px
      {{{50, 70}, {50, 50}}, false},        // out and back: eligibility does not come back
      {{{57, 57}}, true},                   // 9.9 px diagonally
      {{{58, 58}}, false},                  // 11.3 px
  };
  EventSystem* system = MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  MakeImage("target", canvas->gameObject(), {0, 0}, {200, 200})->gameObject()->AddComponent<ClickOnly>();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EventSystem::InjectPointerDown(0, {50, 50});
    // The moves share one frame, yet each one counts. If only the last position were looked at,
    // the out-and-back case would seem never to have moved.
    for (Vector2 move : cases[i].moves) EventSystem::InjectPointerMove(0, move);
    Step();
    // Read while the pointer is still down, because its record goes away after the release.
    EXPECT_EQ(system->GetPointer(0)->eligibleForClick, cases[i].clicks);
    // Releases at the last position, so that the release itself adds no movement.
    EventSystem::InjectPointerUp(0, cases[i].moves.empty() ? Vector2(50, 50) : cases[i].moves.back());
    Step();
    EXPECT_EQ(Take().size(), cases[i].clicks ? 1u : 0u);
  }
}

TEST_F(UiEventTest, ClickNeedsTheReleaseOverThePressedObject) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  // Only 5 px wide, so that a pointer can leave it and still be under the 10 px threshold. The
  // press at x 2 is on this image and the release at x 8 is on its neighbour.
  MakeImage("a", canvas->gameObject(), {0, 0}, {5, 100})->gameObject()->AddComponent<ClickOnly>();
  MakeImage("b", canvas->gameObject(), {5, 0}, {100, 100})->gameObject()->AddComponent<ClickOnly>();
  EventSystem::InjectPointerDown(0, {2, 50});
  EventSystem::InjectPointerUp(0, {8, 50});  // 6 px: still eligible, but over b
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(UiEventTest, EventsBubbleToTheFirstAncestorWithAHandler) {
  EventSystem* system = MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  Image* parent = MakeImage("parent", canvas->gameObject(), {0, 0}, {200, 200});
  auto* parentRecorder = parent->gameObject()->AddComponent<Recorder>();
  Image* child = MakeImage("child", parent->gameObject(), {0, 0}, {100, 100});
  auto* childRecorder = child->gameObject()->AddComponent<Recorder>();
  childRecorder->SetEnabled(false);  // a disabled handler is no handler: events go past it

  EventSystem::InjectPointerDown(0, {50, 50});
  Step();
  const PointerEventData* pointer = system->GetPointer(0);
  // pointerPress is the object whose handler took the press, after bubbling. rawPointerPress,
  // checked next, is the object that was actually under the pointer.
  EXPECT_EQ(pointer->pointerPress.Get(), parent->gameObject());
  EXPECT_EQ(pointer->rawPointerPress.Get(), child->gameObject());
  EXPECT_EQ(pointer->pointerCurrentRaycast.gameObject.Get(), child->gameObject());
  EventSystem::InjectPointerUp(0, {50, 50});
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"parent.Down", "parent.Up", "parent.Click"}));
  EXPECT_EQ(parentRecorder->last.clickCount, 1);

  // Enabled, the child takes them all; a quick second tap counts as a double click.
  childRecorder->SetEnabled(true);
  Tap({50, 50});
  Tap({50, 50});
  EXPECT_EQ(Take(), (std::vector<std::string>{"child.Down", "child.Up", "child.Click", "child.Down", "child.Up",
                                               "child.Click"}));
  // Two, not three: the tap the parent took just before does not count towards the child's clicks.
  EXPECT_EQ(childRecorder->last.clickCount, 2);
}

TEST_F(UiEventTest, DragGoesToTheDragHandlerAndTakesThePressAway) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  Image* list = MakeImage("list", canvas->gameObject(), {0, 0}, {500, 500});
  auto* listRecorder = list->gameObject()->AddComponent<Recorder>();
  MakeImage("item", list->gameObject(), {0, 0}, {100, 100})->gameObject()->AddComponent<ClickOnly>();

  EventSystem::InjectPointerDown(0, {50, 50});
  // 5 px from the press is under the threshold and gives no event. The next move, 20 px away,
  // gives both BeginDrag and the first Drag; the last one gives the second Drag.
  EventSystem::InjectPointerMove(0, {50, 55});
  EventSystem::InjectPointerMove(0, {50, 70});
  EventSystem::InjectPointerMove(0, {50, 90});
  EventSystem::InjectPointerUp(0, {50, 90});
  Step();
  // The item takes no presses, so the press bubbles to the list, which also drags past the
  // threshold: it keeps the press and gets its up at the release, with no click.
  EXPECT_EQ(Take(), (std::vector<std::string>{"list.Down", "list.BeginDrag", "list.Drag", "list.Drag", "list.Up",
                                               "list.EndDrag"}));
  // `last` comes from EndDrag, the final event. It still holds where the press began, beside the
  // place of the release.
  EXPECT_TRUE(Near2(listRecorder->last.pressPosition, {50, 50}));
  EXPECT_TRUE(Near2(listRecorder->last.position, {50, 90}));

  // When the pressed object is not the dragged one it gets its up when the drag starts.
  Image* knob = MakeImage("knob", list->gameObject(), {200, 200}, {50, 50});
  // The knob takes the press but has no drag handler, so the press stays here while the drag
  // bubbles to the list.
  knob->gameObject()->AddComponent<DownOnly>();
  EventSystem::InjectPointerDown(0, {210, 210});
  // 30 px to the side: past the threshold, but still over the knob, so leaving the object is not
  // what ends its press.
  EventSystem::InjectPointerMove(0, {240, 210});
  EventSystem::InjectPointerUp(0, {240, 210});
  Step();
  // The knob's up falls between BeginDrag and the first Drag, and the release does not send it a
  // second one.
  EXPECT_EQ(Take(), (std::vector<std::string>{"knob.Down", "list.BeginDrag", "knob.Up", "list.Drag", "list.EndDrag"}));
}

TEST_F(UiEventTest, ButtonClicksOnlyWhenEnabledActiveInteractableAndAllowedByGroups) {
  struct Case {
    const char* name;
    std::function<void(Button&)> change;
    // The clicks expected from one tap. 1 also means that IsActiveAndInteractable must be true, 0
    // that it must be false.
    int clicks;
  };
  const std::vector<Case> cases = {
      {"all allowed", [](Button&) {}, 1},
      {"interactable false", [](Button& b) { b.interactable = false; }, 0},
      {"component disabled", [](Button& b) { b.SetEnabled(false); }, 0},
      {"group above not interactable",
       [](Button& b) { b.gameObject()->parent()->AddComponent<CanvasGroup>()->interactable = false; }, 0},
      {"group ignoring a non-interactable parent group",
       [](Button& b) {
         b.gameObject()->parent()->AddComponent<CanvasGroup>()->interactable = false;
         // The button's own group ends the walk upwards, so the parent's refusal never reaches the
         // button. Its own interactable is left as it was.
         b.gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
       },
       1},
      {"disabled group", [](Button& b) {
         auto* group = b.gameObject()->parent()->AddComponent<CanvasGroup>();
         group->interactable = false;
         group->SetEnabled(false);
       }, 1},
  };
  MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    RectTransform* panel = MakeBox("panel", canvas->gameObject(), {0, 0}, {100, 100});
    auto* button = MakeImage("button", panel->gameObject(), {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
    int clicks = 0;
    // Holds a reference to this round's counter, so the button must not be clicked once the round
    // is over.
    button->onClick.Add([&] { ++clicks; });
    cases[i].change(*button);
    Tap({50, 50});
    EXPECT_EQ(clicks, cases[i].clicks);
    // The query must agree with what the tap did, so code may ask it instead of trying a click.
    EXPECT_EQ(button->IsActiveAndInteractable(), cases[i].clicks == 1);
    // The next case uses the same spot, so this panel and its button are taken out of the way.
    panel->gameObject()->SetActive(false);
  }
}

TEST_F(UiEventTest, DisabledButtonLetsTheClickBubbleWhileNonInteractableSwallowsIt) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  Image* panel = MakeImage("panel", canvas->gameObject(), {0, 0}, {200, 200});
  panel->gameObject()->AddComponent<ClickOnly>();
  auto* button = MakeImage("button", panel->gameObject(), {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
  // The component is still enabled, so it remains the handler that bubbling finds. It takes the
  // click and does nothing with it.
  button->interactable = false;
  Tap({50, 50});
  EXPECT_TRUE(Take().empty());
  button->interactable = true;
  // A disabled component is not a handler, so the search goes on to the panel.
  button->SetEnabled(false);
  Tap({50, 50});
  EXPECT_EQ(Take(), (std::vector<std::string>{"panel.Click"}));
}

TEST_F(UiEventTest, ClickStreamDeliversClicksUntilDisposedAndCompletesOnDestroy) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  auto* button = MakeImage("button", canvas->gameObject(), {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
  int first = 0;
  int second = 0;
  bool completed = false;
  Subscription a = button->OnClickAsObservable().Subscribe([&](const Unit&) { ++first; });
  // The first callback gets each click, the second runs when the stream completes.
  Subscription b = button->OnClickAsObservable().Subscribe(
      Observer<Unit>{[&](const Unit&) { ++second; }, [&] { completed = true; }});
  Tap({50, 50});
  button->onClick.Invoke();  // a click made in code is in the stream too
  EXPECT_EQ(first, 2);
  a.Dispose();
  Tap({50, 50});
  EXPECT_EQ(first, 2);
  // Two taps and one Invoke. Disposing the first subscription did not touch this one.
  EXPECT_EQ(second, 3);
  // Each subscription holds one listener on onClick, and disposing `a` took its own away.
  EXPECT_EQ(button->onClick.Count(), 1u);

  Destroy(button->gameObject());
  // Completion is checked after a frame has run, not straight after Destroy. `button` is not used
  // from here on.
  Step();
  EXPECT_TRUE(completed);
  EXPECT_TRUE(b.IsDisposed());
}

TEST_F(UiEventTest, EventTriggerRunsEntriesAndStopsBubbling) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  Image* panel = MakeImage("panel", canvas->gameObject(), {0, 0}, {200, 200});
  panel->gameObject()->AddComponent<Recorder>();
  // The item lies over a panel whose Recorder would log whatever bubbled past the trigger.
  auto* trigger = MakeImage("item", panel->gameObject(), {0, 0}, {100, 100})->gameObject()->AddComponent<EventTrigger>();
  std::vector<std::string> seen;
  trigger->AddListener(EventTriggerType::PointerClick, [&](PointerEventData& e) {
    seen.push_back("click " + std::to_string(e.clickCount));
  });
  trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { seen.push_back("down"); });
  Tap({50, 50});
  // The order follows the events, not the order the listeners were added in. The release has no
  // entry and leaves no trace here.
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "click 1"}));
  // It handles drags too, without entries for them: the panel sees nothing.
  EventSystem::InjectPointerDown(0, {50, 50});
  // 40 px, well past the drag threshold, so drag events are really sent.
  EventSystem::InjectPointerMove(0, {50, 90});
  EventSystem::InjectPointerUp(0, {50, 90});
  Step();
  // Covers the earlier tap as well, since nothing has emptied the list since the test began.
  EXPECT_TRUE(Take().empty());
}

class Thrower : public Component, public IPointerClickHandler {
  ENGINE_COMPONENT(Thrower)
 public:
  void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
};

TEST_F(UiEventTest, HandlerExceptionIsLoggedAndTheOtherHandlersRun) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  Image* target = MakeImage("target", canvas->gameObject(), {0, 0}, {100, 100});
  target->gameObject()->AddComponent<Thrower>();
  // On the same object as the thrower: one click has to reach both handlers, so an exception must
  // not end the loop over them.
  target->gameObject()->AddComponent<ClickOnly>();
  Tap({50, 50});
  // The message names the component, the method and the object's path from its canvas, and ends
  // with the exception's own text.
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Thrower.OnPointerClick on 'canvas/target' threw: boom"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"target.Click"}));
}

TEST_F(UiEventTest, ToggleGroupKeepsOneOn) {
  MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    auto* toggle = MakeImage("t" + std::to_string(i), canvas->gameObject(), {i * 100.0f, 0}, {100, 100})
                       ->gameObject()->AddComponent<Toggle>();
    toggle->SetGroup(group);
    // `i` is captured by value because the loop variable is gone by the time a toggle changes;
    // `changes` lives as long as the test body.
    toggle->onValueChanged.Add([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(toggle);
  }
  Step();  // the group's Start turns the first one on
  EXPECT_TRUE(toggles[0]->isOn());
  // Drops whatever the group's Start reported, so that only the taps below are compared.
  changes.clear();

  Tap({150, 50});
  // x 150 is on the second toggle, which spans 100 to 200. The old toggle reports off before the
  // new one reports on.
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
  Tap({150, 50});  // the last one on stays on
  EXPECT_TRUE(toggles[1]->isOn());
  // Still the two changes from the first tap: a refused switch-off notifies nobody.
  EXPECT_EQ(changes.size(), 2u);

  group->allowSwitchOff = true;
  // The same tap that was refused above now turns the toggle off and leaves the group with none
  // on.
  Tap({150, 50});
  EXPECT_FALSE(group->AnyTogglesOn());

  std::vector<bool> stream;
  // The returned Subscription is thrown away, yet the later change still arrives: letting go of
  // the handle does not end the subscription.
  toggles[2]->OnValueChangedAsObservable().Subscribe([&](const bool& on) { stream.push_back(on); });
  toggles[2]->SetIsOn(true);
  toggles[2]->SetIsOnWithoutNotify(false);
  // The false is the value at the time of subscribing and the true comes from SetIsOn. The silent
  // switch back to false is not in the stream.
  EXPECT_EQ(stream, (std::vector<bool>{false, true}));
}

TEST_F(UiEventTest, DisablingTheEventSystemFromAHandlerIsSafe) {
  EventSystem* system = MakeEventSystem();
  Canvas* canvas = MakeCanvas("canvas");
  auto* button = MakeImage("button", canvas->gameObject(), {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add([&] {
    ++clicks;
    // Runs in the middle of the dispatch, while the second tap injected below is still waiting in
    // the queue.
    system->SetEnabled(false);
  });
  EventSystem::InjectPointerDown(0, {50, 50});
  EventSystem::InjectPointerUp(0, {50, 50});
  EventSystem::InjectPointerDown(0, {50, 50});
  EventSystem::InjectPointerUp(0, {50, 50});
  Step();
  EXPECT_EQ(clicks, 1);  // the rest of the frame's input is dropped
  // Disabling also drops the pointer records, so no press is left half done for when the system is
  // enabled again.
  EXPECT_EQ(system->GetPointer(0), nullptr);
}

}  // namespace
}  // namespace engine::ui
