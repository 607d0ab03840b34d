// Touch phases, key and button flags over frames, and when injected input becomes visible.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

class InputTest : public testing::EngineFixture {
 protected:
  InputTest() { engine().scenes().CreateScene("Test"); }
};

struct Seen {
  int fingerId;
  TouchPhase phase;
  Vector2 position;
  Vector2 delta;
};

// The touches the frame lists, in order.
void ExpectTouches(const std::vector<Seen>& expected) {
  // Stops here on a wrong count, before GetTouch would throw for an index past the end. The ASSERT
  // leaves only this helper; the calling test goes on with its next frame.
  ASSERT_EQ(Input::touchCount(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Touch t = Input::GetTouch(static_cast<int>(i));
    SCOPED_TRACE(::testing::Message() << "touch " << i);
    EXPECT_EQ(t.fingerId, expected[i].fingerId);
    EXPECT_EQ(t.phase, expected[i].phase);
    EXPECT_EQ(t.position, expected[i].position);
    // For a touch that did not move, the expected delta is zero in every phase, Began and Ended
    // included.
    EXPECT_EQ(t.deltaPosition, expected[i].delta);
  }
}

using P = TouchPhase;

TEST_F(InputTest, OneFingerGoesThroughItsPhasesAndIsGoneAfterTheReleaseFrame) {
  InputScript script;
  script.At(0).TouchBegin(0, {100, 100});
  script.At(2).TouchMove(0, {120, 90});
  script.At(3).TouchMove(0, {120, 90});  // not a move: same place
  // Two moves in one frame: (120, 90) to (130, 90) to (135, 95) gives one Moved with the delta
  // (10, 0) + (5, 5) = (15, 5).
  script.At(4).TouchMove(0, {130, 90}).TouchMove(0, {135, 95});
  script.At(5).TouchEnd(0);
  // Adds no event but makes the script one frame longer, so that the frame after the release is
  // checked as well.
  script.At(6);
  const std::vector<std::vector<Seen>> frames = {
      {{0, P::Began, {100, 100}, {0, 0}}},
      {{0, P::Stationary, {100, 100}, {0, 0}}},
      {{0, P::Moved, {120, 90}, {20, -10}}},
      {{0, P::Stationary, {120, 90}, {0, 0}}},
      {{0, P::Moved, {135, 95}, {15, 5}}},  // moves within one frame add up
      {{0, P::Ended, {135, 95}, {0, 0}}},
      {},
  };
  // The lambda below indexes `frames` with the script's frame number, so the two lengths must
  // agree: the last At(6) makes seven frames.
  ASSERT_EQ(script.frameCount(), static_cast<int>(frames.size()));
  script.Play(engine(), kFrame, [&](int frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    ExpectTouches(frames[static_cast<std::size_t>(frame)]);
  });
}

TEST_F(InputTest, TwoFingersKeepTheirOwnPhases) {
  InputScript script;
  script.At(0).TouchBegin(0, {10, 10});
  script.At(1).TouchBegin(1, {500, 500});
  script.At(2).TouchMove(0, {20, 10});
  // The lifted finger stays listed for its Ended frame, so finger 1 is still the second touch here
  // and becomes the first one only in frame 4.
  script.At(3).TouchEnd(0).TouchMove(1, {500, 520});
  script.At(4);
  script.At(5).TouchCancel(1);
  script.At(6);
  const std::vector<std::vector<Seen>> frames = {
      {{0, P::Began, {10, 10}, {0, 0}}},
      {{0, P::Stationary, {10, 10}, {0, 0}}, {1, P::Began, {500, 500}, {0, 0}}},
      {{0, P::Moved, {20, 10}, {10, 0}}, {1, P::Stationary, {500, 500}, {0, 0}}},
      {{0, P::Ended, {20, 10}, {0, 0}}, {1, P::Moved, {500, 520}, {0, 20}}},
      {{1, P::Stationary, {500, 520}, {0, 0}}},  // finger 1 is now the first touch
      {{1, P::Canceled, {500, 520}, {0, 0}}},
      {},
  };
  script.Play(engine(), kFrame, [&](int frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    ExpectTouches(frames[static_cast<std::size_t>(frame)]);
  });
}

TEST_F(InputTest, ATapInjectedAtOnceStillShowsBeganThenEnded) {
  // Begin, move and end together, then the same finger straight down again.
  Input::InjectTouchBegin(3, {50, 60});
  // Folded into the Began frame: the touch first appears at (55, 60), not at (50, 60).
  Input::InjectTouchMove(3, {55, 60});
  Input::InjectTouchEnd(3);
  // A finger cannot show Began and Ended in the same frame, so the five events injected here are
  // spread over four frames in their order.
  Input::InjectTouchBegin(3, {70, 80});
  Input::InjectTouchEnd(3);
  const std::vector<std::vector<Seen>> frames = {
      {{3, P::Began, {55, 60}, {0, 0}}},  // a first frame reports no delta
      {{3, P::Ended, {55, 60}, {0, 0}}},
      {{3, P::Began, {70, 80}, {0, 0}}},
      {{3, P::Ended, {70, 80}, {0, 0}}},
      {},
  };
  for (std::size_t frame = 0; frame < frames.size(); ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    Step();
    ExpectTouches(frames[frame]);
  }
}

TEST_F(InputTest, FramesNobodyLookedAtAreCaughtUp) {
  Input::InjectTouchBegin(0, {1, 1});
  Input::InjectTouchEnd(0);
  Input::InjectTouchBegin(1, {2, 2});
  Input::InjectKeyDown(KeyCode::Space);
  // By the third frame finger 0 has come and gone, and finger 1's Began and the key's down flag
  // have passed as well, leaving only the held state. Input that moved on only when read would
  // still report Began here.
  Step(3);  // nobody reads input during these frames
  ExpectTouches({{1, P::Stationary, {2, 2}, {0, 0}}});
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(InputTest, BadTouchEventsAreWarnedAboutAndIgnored) {
  Input::InjectTouchMove(7, {1, 1});
  Input::InjectTouchEnd(8);
  Input::InjectTouchBegin(0, {5, 5});
  Step();
  Input::InjectTouchBegin(0, {9, 9});  // already down
  Step();
  // The second begin neither moved the touch to (9, 9) nor restarted its phase.
  ExpectTouches({{0, P::Stationary, {5, 5}, {0, 0}}});
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "finger 7 moved while not down"));
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "finger 8 lifted while not down"));
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "finger 0 began while already down"));
  // One touch is listed, so index 1 is the first one past the end.
  EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
  EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

// Reads the input in its Update; the early one may inject while the frame runs.
class InputReader : public Component {
  ENGINE_COMPONENT(InputReader)
 public:
  // Recorded apart from Update to show that the frame's input is already in place when Start runs.
  // The initial -1 tells "Start never ran" from "no touches".
  void Start() override { touchesAtStart = Input::touchCount(); }
  void Update() override {
    touchesSeen.push_back(Input::touchCount());
    // Injects before the read on the next line, so this same Update would see the key if injection
    // took effect at once.
    if (injectOnFrame && Time::frameCount() == *injectOnFrame) Input::InjectKeyDown(KeyCode::Return);
    returnDownSeen.push_back(Input::GetKeyDown(KeyCode::Return));
  }
  // Empty means that this reader injects nothing.
  std::optional<int> injectOnFrame;
  int touchesAtStart = -1;
  std::vector<int> touchesSeen;
  std::vector<bool> returnDownSeen;
};
class EarlyInputReader : public InputReader {
  ENGINE_COMPONENT(EarlyInputReader)
 public:
  // The lower order makes this reader update before a plain InputReader, so what it injects could
  // leak into the later reader's Update of the same frame.
  static constexpr int RunOrder = -1000;
};

TEST_F(InputTest, InjectedInputIsVisibleToEveryCallbackOfTheNextFrameOnly) {
  auto* early = GameObject::Create("early")->AddComponent<EarlyInputReader>();
  auto* late = GameObject::Create("late")->AddComponent<InputReader>();
  Input::InjectTouchBegin(0, {1, 1});
  EXPECT_EQ(Input::touchCount(), 0);  // not before the next frame
  early->injectOnFrame = 2;
  Step(3);
  EXPECT_EQ(early->touchesAtStart, 1);
  EXPECT_EQ(late->touchesAtStart, 1);
  // The touch injected before the first frame is there from the first Update on and stays, as it
  // is never lifted.
  EXPECT_EQ(early->touchesSeen, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(late->touchesSeen, (std::vector<int>{1, 1, 1}));
  // Injected in frame 2 by the early reader: the later reader does not see it in frame 2.
  EXPECT_EQ(early->returnDownSeen, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(late->returnDownSeen, (std::vector<bool>{false, false, true}));
}

TEST_F(InputTest, KeyAndButtonFlagsLastExactlyOneFrame) {
  struct Frame {
    bool held, down, up;
  };
  // Shift and mouse button 1 follow the same schedule in the script, so one table serves both. In
  // the frame that reports `up`, `held` is already false.
  const std::vector<Frame> expected = {
      {true, true, false}, {true, false, false}, {false, false, true}, {false, false, false},
      {true, true, false}, {false, false, true}, {false, false, false},
  };
  InputScript script;
  script.At(0).KeyDown(KeyCode::LeftShift).MouseDown(1, {300, 400});
  script.At(1).KeyDown(KeyCode::LeftShift);  // a repeat changes nothing
  script.At(2).KeyUp(KeyCode::LeftShift).MouseUp(1, {310, 400});
  // Frame 4 reports down and held, and the release waits for frame 5. Applied together, the press
  // would never be seen as held.
  script.At(4).KeyDown(KeyCode::LeftShift).KeyUp(KeyCode::LeftShift);  // down and up together: two frames
  script.At(4).MouseDown(1, {0, 0}).MouseUp(1, {5, 5});
  script.At(6);
  script.Play(engine(), kFrame, [&](int frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    const Frame& e = expected[static_cast<std::size_t>(frame)];
    EXPECT_EQ(Input::GetKey(KeyCode::LeftShift), e.held);
    EXPECT_EQ(Input::GetKeyDown(KeyCode::LeftShift), e.down);
    EXPECT_EQ(Input::GetKeyUp(KeyCode::LeftShift), e.up);
    // The three spellings here and below must reach the same key: neither case nor the space
    // matters.
    EXPECT_EQ(Input::GetKey("left shift"), e.held);
    EXPECT_EQ(Input::GetKeyDown("LeftShift"), e.down);
    EXPECT_EQ(Input::GetKeyUp("LEFTSHIFT"), e.up);
    EXPECT_EQ(Input::GetMouseButton(1), e.held);
    EXPECT_EQ(Input::GetMouseButtonDown(1), e.down);
    EXPECT_EQ(Input::GetMouseButtonUp(1), e.up);
    EXPECT_EQ(Input::anyKey(), e.held);
    EXPECT_EQ(Input::anyKeyDown(), e.down);
    // Button 1 must not show up under another button's index.
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The pointer moves with the press or release it came with, even when that waits a frame.
    if (frame == 4) {
      EXPECT_EQ(Input::mousePosition(), Vector2(0, 0));
    } else if (frame == 5) {
      EXPECT_EQ(Input::mousePosition(), Vector2(5, 5));
    }
  });
}

TEST_F(InputTest, KeyNamesAndBadKeysAndButtons) {
  struct Case {
    const char* name;
    std::optional<KeyCode> key;
  };
  const Case cases[] = {
      {"Space", KeyCode::Space}, {"space", KeyCode::Space}, {"a", KeyCode::A},        {"7", KeyCode::Alpha7},
      {"Alpha7", KeyCode::Alpha7}, {"up", KeyCode::UpArrow}, {"enter", KeyCode::Return}, {"f12", KeyCode::F12},
      {"right control", KeyCode::RightControl}, {"", std::nullopt}, {"Hyper", std::nullopt}, {"Count", std::nullopt},
  };
  // Besides the enumerator names there are short forms such as "7" for Alpha7 and "up" for
  // UpArrow. "Count" must not be accepted as a key.
  for (const Case& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;

  EXPECT_FALSE(Input::GetKey("Hyper"));
  EXPECT_FALSE(Input::GetKeyDown("Hyper"));
  // Two queries for "Hyper" give one warning. The failed KeyCodeFromName lookups above logged
  // none, or the count would be higher.
  EXPECT_EQ(log().Count(LogLevel::Warning), 1);  // once per name
  Input::InjectMouseDown(5);
  Input::InjectKeyDown(KeyCode::None);
  Step();
  // Neither the mouse button out of range nor KeyCode::None may leave something pressed.
  EXPECT_FALSE(Input::anyKey());
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "no mouse button 5"));
  // A button that does not exist reads as not pressed, whereas GetTouch throws for a bad index.
  EXPECT_FALSE(Input::GetMouseButton(5));
}

}  // namespace
}  // namespace engine
