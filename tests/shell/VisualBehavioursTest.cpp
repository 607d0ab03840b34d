// The small visual behaviours: the dung ball's roll, spins, the HSV tint and its wraps, the
// frame-rate label, the trigger stepper, the button-state mirror, the billboard and the fade.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/flow/Time.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/MathAssertions.h"
#include "shell/AnimationTriggers.h"
#include "shell/DisplayFPS.h"
#include "shell/InitialFade.h"
#include "shell/MotionBehaviours.h"
#include "shell/ShellTypes.h"
#include "shell/UIHSV.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using engine::testing::SameRotation;

constexpr float kPi = engine::Mathf::PI;

// Makes a content folder of its own for each fixture. The process id keeps test processes running
// side by side apart, and the counter separates the fixtures within one process.
std::filesystem::path FreshContentRoot() {
  static int count = 0;
  auto root = std::filesystem::temp_directory_path() /
              ("visual-behaviours-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
  std::filesystem::create_directories(root / "resources");
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // controller file is complete before the path is returned.
  std::ofstream(root / "resources" / "Stock.json") << R"({"asset": "AnimatorController", "fields": {
    "parameters": [{"name": "IsInteractable", "type": "Bool"}, {"name": "Get", "type": "Trigger"},
                   {"name": "Reset", "type": "Trigger"}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [{"name": "Idle"}]}]}})";
  return root;
}

class VisualFixture : public engine::testing::EngineFixture {
 protected:
  // The folder is made while the base class argument is evaluated, so the controller file exists
  // before the engine starts on that content root.
  VisualFixture() : EngineFixture(FreshContentRoot()) { RegisterShellTypes(); }
  // A derived destructor body runs before its base is torn down, so engine() can still be asked
  // for the folder here.
  ~VisualFixture() override { std::filesystem::remove_all(engine().options().contentRoot); }

  // An object of the active scene by its path.
  GameObject* Object(const std::string& path) {
    // For "Parent/Label" this gives "Parent", and the rest, "Label", is looked up below it.
    // Without a slash find returns npos and substr keeps the whole path, which the size comparison
    // then recognises as a root object.
    const std::string root = path.substr(0, path.find('/'));
    for (GameObject* object : engine().scenes().GetActiveScene()->GetRootGameObjects()) {
      if (object->name() != root) continue;
      return root.size() == path.size() ? object : object->FindChild(path.substr(root.size() + 1));
    }
    // A missing root gives null, and the tests use the result unchecked, so a wrong path ends in a
    // crash and not in a failed expectation.
    return nullptr;
  }
};

// ---- the dung ball

struct RollRow {
  const char* name;
  Vector3 move;  // of the beetle in one frame
  Vector3 axis;  // the expected world axis of the turn
  // The turn is about `axis`, and a negative value turns the other way: -90 about (0, -1, 0) is
  // the same as 90 about (0, 1, 0).
  float degrees;
};
void PrintTo(const RollRow& row, std::ostream* os) { *os << row.name; }

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class DungBallRollerTest : public VisualFixture, public ::testing::WithParamInterface<RollRow> {
 protected:
  void Load() {
    LoadSceneText(R"({"objects": [{"name": "Beetle"}, {"name": "Ball"},
      {"name": "Roller", "components": [{"type": "DungBallRoller", "fields": {"dungBeetle": "Beetle", "dungBall": "Ball"}}]}]})");
    // This frame runs with the beetle at its start, so the move that the test makes afterwards
    // counts as the movement of one frame.
    Step();
  }
};

TEST_P(DungBallRollerTest, TurnsTheBallOnceAroundPerCircumferenceAboutTheAxisAcrossTheMove) {
  Load();
  GameObject* beetle = Object("Beetle");
  beetle->transform().SetPosition(beetle->transform().position() + GetParam().move);
  Step();
  // Rows with 0 degrees expect no turn at all, and their axis is only a filler.
  const Quaternion expected = GetParam().degrees == 0
                                  ? glm::identity<Quaternion>()
                                  : glm::angleAxis(glm::radians(GetParam().degrees), GetParam().axis);
  EXPECT_TRUE(SameRotation(Object("Ball")->transform().rotation(), expected));
  // The moves in the table are worked out from this default radius, so changing it means changing
  // the table too.
  EXPECT_FLOAT_EQ(Object("Roller")->GetComponent<DungBallRoller>()->ballRadius, 0.08f);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, DungBallRollerTest,
    ::testing::Values(RollRow{"quarter circumference along x", {kPi * 0.04f, 0, 0}, {0, -1, 0}, -90.0f},
                      RollRow{"quarter circumference along y", {0, kPi * 0.04f, 0}, {1, 0, 0}, -90.0f},
                      RollRow{"backwards along x", {-kPi * 0.04f, 0, 0}, {0, 1, 0}, -90.0f},
                      RollRow{"a full circumference along x", {kPi * 0.16f, 0, 0}, {0, -1, 0}, -360.0f},
                      RollRow{"only along z", {0, 0, 5}, {0, 1, 0}, 0.0f},
                      RollRow{"not beyond the minimum move", {0.0001f, 0, 0}, {0, 1, 0}, 0.0f}));

TEST_F(VisualFixture, ARollerWithoutItsBallLogsAndSwitchesItselfOff) {
  // The roller gets its beetle but no ball. The error has to name the missing field, so that
  // whoever set up the scene can find it.
  LoadSceneText(R"({"objects": [{"name": "Beetle"},
    {"name": "Roller", "components": [{"type": "DungBallRoller", "fields": {"dungBeetle": "Beetle"}}]}]})");
  Step();
  EXPECT_FALSE(Object("Roller")->GetComponent<DungBallRoller>()->enabled());
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "dungBall"));
}

// ---- spins

TEST_F(VisualFixture, RotateSpinsAtItsSpeedPlusTheSineWaveOfGameTime) {
  // "Plain" sets no fields and so checks the defaults: 2.5 degrees in 0.25 s is 10 degrees per
  // second about y. "Wave" has speed 0, so its whole turn comes from the sine.
  LoadSceneText(R"({"objects": [{"name": "Plain", "components": [{"type": "Rotate"}]},
    {"name": "Wave", "components": [{"type": "Rotate", "fields": {"speed": 0, "sinWave": 90, "initialSinWave": 1.5707964, "axis": [0, 0, 1]}}]}]})");
  Step(1, 0.25f);  // time 0.25: the wave is at 90 x sin(0.25 + pi/2)
  EXPECT_TRUE(SameRotation(Object("Plain")->transform().rotation(), glm::angleAxis(glm::radians(2.5f), Vector3(0, 1, 0))));
  // The wave is a speed, so it is multiplied by the frame time: 90 * sin(0.25 + pi/2) is about
  // 87.2 degrees per second, which makes about 21.8 degrees in this frame.
  const float waveDegrees = 0.25f * 90.0f * std::sin(0.25f + kPi / 2);
  EXPECT_TRUE(SameRotation(Object("Wave")->transform().rotation(), glm::angleAxis(glm::radians(waveDegrees), Vector3(0, 0, 1))));
  // With a time scale of 0 the frames below bring no game time, so neither the speed nor the wave
  // may turn anything.
  engine::Time::SetTimeScale(0);
  const Quaternion frozen = Object("Plain")->transform().rotation();
  Step(3, 0.25f);
  EXPECT_TRUE(SameRotation(Object("Plain")->transform().rotation(), frozen));
}

TEST_F(VisualFixture, RotateWithARandomStartTurnsByAWholeDegreeAngle) {
  // Speed 0 leaves the random start as the only turn. The test reads the drawn angle back from the
  // component, so it holds for any draw.
  LoadSceneText(R"({"objects": [{"name": "Spin", "components": [{"type": "Rotate", "fields": {"speed": 0, "initialRandom": true}}]}]})");
  Step();
  const float initial = Object("Spin")->GetComponent<Rotate>()->initial;
  EXPECT_GE(initial, 0.0f);
  // The range ends at 359 because 360 would be the same orientation as 0.
  EXPECT_LE(initial, 359.0f);
  EXPECT_EQ(initial, std::floor(initial));
  EXPECT_TRUE(SameRotation(Object("Spin")->transform().rotation(), glm::angleAxis(glm::radians(initial), Vector3(0, 1, 0))));
}

struct StepRow {
  float speed;
  bool counterClockwise;
  int frames;
  // Clockwise steps are negative turns about z, counter-clockwise ones positive.
  float expectedDegrees;  // about z after those frames
};
void PrintTo(const StepRow& row, std::ostream* os) {
  *os << "speed " << row.speed << (row.counterClockwise ? " ccw " : " cw ") << row.frames << " frames";
}

class RotateUITest : public VisualFixture, public ::testing::WithParamInterface<StepRow> {};

TEST_P(RotateUITest, StepsByTheAngleOnceTheSpeedHasAddedUpToIt) {
  // std::to_string writes the speed as a plain decimal such as "1.000000", which is valid in the
  // scene's JSON.
  LoadSceneText(R"({"objects": [{"name": "Spinner", "components": [{"type": "RectTransform"},
    {"type": "RotateUI", "fields": {"_step": true, "_speed": )" + std::to_string(GetParam().speed) +
                R"(, "_cCW": )" + (GetParam().counterClockwise ? "true" : "false") + R"(}}]}]})");
  Step(GetParam().frames);
  EXPECT_TRUE(SameRotation(Object("Spinner")->transform().rotation(),
                           glm::angleAxis(glm::radians(GetParam().expectedDegrees), Vector3(0, 0, 1))));
}

// The speed is added up per frame and a step of 15 degrees follows once the sum reaches 15: at
// speed 1, 14 frames turn nothing, the 15th turns -15 and the 30th makes it -30. A negative speed
// steps in every frame, and still clockwise, so -1 gives -30 after 2 frames.
INSTANTIATE_TEST_SUITE_P(Steps, RotateUITest,
                         ::testing::Values(StepRow{1, false, 14, 0}, StepRow{1, false, 15, -15},
                                           StepRow{1, false, 30, -30}, StepRow{1, true, 15, 15},
                                           StepRow{-1, false, 1, -15}, StepRow{-1, false, 2, -30}));

TEST_F(VisualFixture, RotateUIWithoutStepsTurnsByItsSpeedEveryFrame) {
  LoadSceneText(R"({"objects": [{"name": "Spinner", "components": [{"type": "RectTransform"},
    {"type": "RotateUI", "fields": {"_speed": 2}}]}]})");
  // The turn counts frames and not time: 10 frames at speed 2 make 20 degrees. The sign is
  // positive here, whereas a clockwise step is negative.
  Step(10);
  EXPECT_TRUE(SameRotation(Object("Spinner")->transform().rotation(), glm::angleAxis(glm::radians(20.0f), Vector3(0, 0, 1))));
}

TEST_F(VisualFixture, ABillboardKeepsNoWorldRotationUnderATurnedParent) {
  LoadSceneText(R"({"objects": [{"name": "Parent", "transform": {"rotation": [0, 45, 30]},
    "children": [{"name": "Label", "components": [{"type": "BillBoard"}]}]}]})");
  Step();
  // The parent turns again after the label was already straightened, so the label only passes if
  // it corrects itself in later frames as well, not just once at the start.
  Object("Parent")->transform().Rotate(Vector3(10, 0, 0));
  Step();
  EXPECT_TRUE(SameRotation(Object("Parent/Label")->transform().rotation(), glm::identity<Quaternion>()));
}

// ---- the HSV tint

struct WrapRow {
  const char* channel;
  float start;
  float change;
  float expected;
};
void PrintTo(const WrapRow& row, std::ostream* os) { *os << row.channel << " " << row.start << " + " << row.change; }

class UIHSVWrapTest : public ::testing::TestWithParam<WrapRow> {};

TEST_P(UIHSVWrapTest, AChangeKeepsTheRemainderWithTheSignOfTheSum) {
  // The component is made on its own, without an object or an engine, because the Change methods
  // only work on its fields.
  UIHSV hsv;
  const std::string channel = GetParam().channel;
  // A pointer to member lets one test body cover the four fields. A channel name that matches none
  // of the first three falls through to alpha, so a misspelt row would check alpha without
  // changing it.
  float UIHSV::*field = channel == "hue" ? &UIHSV::hue : channel == "sat" ? &UIHSV::satulation
                        : channel == "val" ? &UIHSV::value : &UIHSV::alpha;
  hsv.*field = GetParam().start;
  if (channel == "hue") hsv.ChangeHue(GetParam().change);
  if (channel == "sat") hsv.ChangeSatulation(GetParam().change);
  if (channel == "val") hsv.ChangeValue(GetParam().change);
  if (channel == "alpha") hsv.ChangeAlpha(GetParam().change);
  EXPECT_FLOAT_EQ(hsv.*field, GetParam().expected);
}

// The remainder keeps the sign of the sum, as fmod does: 20 + 350 = 370 leaves 10, but 10 - 400 =
// -390 leaves -30 and not 330. A sum equal to the full range becomes 0, as with hue 360 and val 1
// + 99 = 100. Callers can therefore meet negative values.
INSTANTIATE_TEST_SUITE_P(Wraps, UIHSVWrapTest,
                         ::testing::Values(WrapRow{"hue", 20, 350, 10}, WrapRow{"hue", 0, -30, -30},
                                           WrapRow{"hue", 10, -400, -30}, WrapRow{"hue", 0, 360, 0},
                                           WrapRow{"sat", 50, 60, 10}, WrapRow{"val", 1, 99, 0},
                                           WrapRow{"alpha", 1, -5, -4}, WrapRow{"alpha", 1, 0.5f, 1.5f}));

TEST_F(VisualFixture, UIHSVWritesItsValuesToTheGraphicsMaterialAndReplacesOneWithoutThem) {
  LoadSceneText(R"({"objects": [{"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"},
    {"type": "UIHSV", "fields": {"hue": 120, "satulation": 0.5, "value": 0.75, "alpha": 0.25}}]}]})");
  auto* image = Object("Icon")->GetComponent<engine::ui::Image>();
  // The test keeps its own pointer to this material, so the comparison below is against a live
  // object and can't be fooled by a reused address.
  auto plain = std::make_shared<engine::Material>("UI/Default");
  plain->SetColor("_Color", engine::Color::Red);
  image->material = plain;
  Step();
  ASSERT_NE(image->material, plain) << "a material without the HSV properties is replaced";
  EXPECT_EQ(image->material->shader(), UIHSV::kShader);

  // A material that has them is kept and written.
  auto hsvMaterial = std::make_shared<engine::Material>(UIHSV::kShader);
  // The three properties are set before the component sees the material, so that it counts as one
  // that has them and isn't swapped out.
  for (const char* name : {"_Hue", "_Sat", "_Val"}) hsvMaterial->SetFloat(name, 0);
  hsvMaterial->SetColor("_Color", engine::Color{0.2f, 0.4f, 0.6f, 1.0f});
  image->material = hsvMaterial;
  Step();
  EXPECT_EQ(image->material, hsvMaterial);
  EXPECT_FLOAT_EQ(hsvMaterial->GetFloat("_Hue"), 120);
  EXPECT_FLOAT_EQ(hsvMaterial->GetFloat("_Sat"), 0.5f);
  EXPECT_FLOAT_EQ(hsvMaterial->GetFloat("_Val"), 0.75f);
  // Only the alpha comes from the component. Red, green and blue stay those of the material, and
  // the result is also stored in the component's own colour.
  const engine::Color expected{0.2f, 0.4f, 0.6f, 0.25f};
  EXPECT_EQ(hsvMaterial->GetColor("_Color"), expected);
  EXPECT_EQ(Object("Icon")->GetComponent<UIHSV>()->color, expected);
}

// ---- the frame-rate label

TEST_F(VisualFixture, DisplayFPSShowsTheRateEverySpanAndNothingForAFrozenFrame) {
  LoadSceneText(R"({"objects": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "-"}},
    {"type": "DisplayFPS", "fields": {"tmp": "Label", "span": 0.5}}]}]})");
  auto* label = Object("Label")->GetComponent<engine::ui::Text>();
  // The frame times are powers of two, so their sums are exact: three frames make 0.375 and the
  // fourth reaches the span of 0.5 exactly. A step such as 0.1 could miss it by a rounding error.
  Step(3, 0.125f);
  EXPECT_EQ(label->text, "-") << "the first display comes after one span";
  Step(1, 0.125f);
  EXPECT_EQ(label->text, "fps:8.00");
  // Seven frames of 0.0625 make 0.4375 since the last display, so the old rate still stands. The
  // eighth completes the span and shows 1 / 0.0625 = 16.
  Step(7, 0.0625f);
  EXPECT_EQ(label->text, "fps:8.00");
  Step(1, 0.0625f);
  EXPECT_EQ(label->text, "fps:16.00");

  engine::Time::SetTimeScale(0);
  Step(1, 0.0625f);
  // Display is called directly, so the check doesn't depend on a span running out while game time
  // stands still. Dividing by a frame time of 0 would give no usable rate, so the label keeps its
  // text.
  Object("Label")->GetComponent<DisplayFPS>()->Display();
  EXPECT_EQ(label->text, "fps:16.00") << "no rate for a frame without game time";
}

TEST(DisplayFPSFormat, TwoDecimalsWithGroupedThousands) {
  EXPECT_EQ(DisplayFPS::FormatN2(59.9401), "59.94");
  // Rounding has to come before grouping: 999.996 has three digits before the point, but rounded
  // it is 1000.00 and needs the comma.
  EXPECT_EQ(DisplayFPS::FormatN2(999.996), "1,000.00");
  EXPECT_EQ(DisplayFPS::FormatN2(1234567.5), "1,234,567.50");
  EXPECT_EQ(DisplayFPS::FormatN2(0.5), "0.50");
}

// ---- animation triggers

class AnimationTriggersTest : public VisualFixture {
 protected:
  // Builds the animated objects E0, E1 and so on, and a StockTest that refers to them in that
  // order. The controller name matches the file written by FreshContentRoot.
  void LoadStock(int elements) {
    std::string objects;
    std::string refs;
    for (int i = 0; i < elements; ++i) {
      // Each object text ends with a comma because the "Stock" object always follows. With 0
      // elements both strings stay empty and the JSON is still valid.
      objects += R"({"name": "E)" + std::to_string(i) + R"(", "components": [{"type": "Animator", "fields": {"controller": "Stock"}}]}, )";
      refs += std::string(i ? ", " : "") + "\"E" + std::to_string(i) + "\"";
    }
    LoadSceneText(R"({"objects": [)" + objects + R"({"name": "Stock", "components": [{"type": "StockTest", "fields": {"Elements": [)" +
                  refs + R"(]}}]}]})");
    stock = Object("Stock")->GetComponent<StockTest>();
  }
  // Which elements hold "Get" and "Reset" now, e.g. "G-R" per element; the triggers are then cleared.
  std::string TakeTriggers(int elements) {
    std::string out;
    for (int i = 0; i < elements; ++i) {
      auto* a = Object("E" + std::to_string(i))->GetComponent<engine::Animator>();
      // "Get" is asked first, so an element that held both triggers would show as "G".
      out += a->GetTrigger("Get") ? "G" : a->GetTrigger("Reset") ? "R" : "-";
      // Clearing both triggers makes the next call report only what was fired since; otherwise an
      // old "Get" would hide a later "Reset".
      a->ResetTrigger("Get");
      a->ResetTrigger("Reset");
    }
    return out;
  }
  StockTest* stock = nullptr;
};

TEST_F(AnimationTriggersTest, TheStepperGetsEachElementInTurnThenResetsThemAll) {
  LoadStock(3);
  std::vector<std::string> fired;
  // Three elements take three calls, the fourth call resets them all and the fifth starts over at
  // the first. No frame runs in between, so the triggers are read before an animator can use them
  // up.
  for (int call = 0; call < 5; ++call) {
    stock->AnimatorTrigger();
    fired.push_back(TakeTriggers(3));
  }
  EXPECT_EQ(fired, (std::vector<std::string>{"G--", "-G-", "--G", "RRR", "G--"}));
}

TEST_F(AnimationTriggersTest, TheStepperWithoutElementsResetsItsIndexOnEveryCall) {
  LoadStock(0);
  // The index starts beyond the empty list, so the call has to notice the end of the list before
  // it reads an element.
  stock->index = 4;
  stock->AnimatorTrigger();
  EXPECT_EQ(stock->index, 0);
  stock->AnimatorTrigger();
  EXPECT_EQ(stock->index, 0);
}

TEST_F(AnimationTriggersTest, TheButtonMirrorFollowsTheInteractableFlagAndAnEmptyNameLeavesTheAnimationAlone) {
  // "Buy" relies on the default parameter name, while "Other" has an empty one.
  LoadSceneText(R"({"objects": [
    {"name": "Anim", "components": [{"type": "Animator", "fields": {"controller": "Stock"}}]},
    {"name": "Quiet", "components": [{"type": "Animator", "fields": {"controller": "Stock"}}]},
    {"name": "Buy", "components": [{"type": "Button", "fields": {"interactable": true}},
      {"type": "ButtonInteractableAnimatorSync", "fields": {"animator": "Anim"}}]},
    {"name": "Other", "components": [{"type": "Button", "fields": {"interactable": true}},
      {"type": "ButtonInteractableAnimatorSync", "fields": {"animator": "Quiet", "boolParameterName": ""}}]}]})");
  auto* anim = Object("Anim")->GetComponent<engine::Animator>();
  auto* quiet = Object("Quiet")->GetComponent<engine::Animator>();
  EXPECT_TRUE(anim->GetBool("IsInteractable")) << "synced at creation";
  Object("Buy")->GetComponent<engine::ui::Button>()->interactable = false;
  // This button stays interactable on purpose: if the empty name still led to a write, the flag of
  // "Quiet" would turn true, so the false expected below proves that nothing was written.
  Object("Other")->GetComponent<engine::ui::Button>()->interactable = true;
  Step();
  EXPECT_FALSE(anim->GetBool("IsInteractable"));
  EXPECT_FALSE(quiet->GetBool("IsInteractable"));
  EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

TEST_F(AnimationTriggersTest, MissingReferencesAreLoggedAndLeaveTheComponentsInert) {
  // "NoButton" lacks both the button and the animator, and "NoAnimator" only the animator, so each
  // missing reference is met. The messages are recognised by the object's name.
  LoadSceneText(R"({"objects": [
    {"name": "NoButton", "components": [{"type": "ButtonInteractableAnimatorSync"}]},
    {"name": "NoAnimator", "components": [{"type": "Button"}, {"type": "ButtonInteractableAnimatorSync"}]},
    {"name": "Burst", "components": [{"type": "ParticleTrigger"}]}]})");
  // Playing without a particle system must not crash, and it is reported as a warning, not as an
  // error.
  Object("Burst")->GetComponent<ParticleTrigger>()->PlayParticle();
  Step();
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "NoButton"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "NoAnimator"));
  EXPECT_TRUE(log().Contains(engine::LogLevel::Warning, "Burst"));
}

// ---- the start-of-scene fade

TEST_F(VisualFixture, TheFadeStartsBlackWaitsHalfASecondClearsInHalfASecondAndHidesItsObject) {
  // The image starts as half-transparent red, so the black expected before the first frame shows
  // that the fade sets the colour itself, whatever the scene says.
  LoadSceneText(R"({"objects": [{"name": "Fade", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": "#FF000080"}},
    {"type": "InitialFade", "fields": {"fadeImage": "Fade"}}]}]})");
  auto* image = Object("Fade")->GetComponent<engine::ui::Image>();
  EXPECT_EQ(image->color, engine::Color::Black);
  // Two frames use up the wait of 0.5 s exactly, and the image must still be fully opaque then.
  Step(2, 0.25f);
  EXPECT_EQ(image->color.a, 1.0f) << "still waiting";
  // At 0.75 s the fade is half way, so alpha lies strictly between its ends. The object must stay
  // active until the fade is over.
  Step(1, 0.25f);
  EXPECT_GT(image->color.a, 0.0f);
  EXPECT_LT(image->color.a, 1.0f);
  EXPECT_TRUE(Object("Fade")->activeSelf());
  Step(1, 0.25f);
  EXPECT_EQ(image->color, engine::Color::Clear);
  EXPECT_FALSE(Object("Fade")->activeSelf());
}

}  // namespace
