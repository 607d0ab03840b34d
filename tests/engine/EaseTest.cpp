/*
 * Checks the easing curves by value, by shape and by name. One loop over AllEases() pins the ends
 * and the clamping outside 0 to 1, a table compares single points with hand-computed numbers, and
 * a table of in/out/in-out families checks the symmetries that tie the three variants together.
 * The last test takes names to eases and back. The tests share no state, and SCOPED_TRACE puts the
 * ease's name into failures raised inside the loops.
 */
#include "engine/math/Ease.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(Ease, EveryEaseRunsFromZeroToOneAndIsContinuousAtTheEnds) {
  // 31 is Linear plus ten families of three. Without this check, an ease left out of AllEases()
  // would silently skip the loop below.
  ASSERT_EQ(AllEases().size(), 31u);
  for (const Ease ease : AllEases()) {
    SCOPED_TRACE(std::string(EaseName(ease)));
    EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 2.0f), 1.0f);
    // The exact ends are special-cased; the formulas themselves must meet them too.
    EXPECT_NEAR(Evaluate(ease, 1e-6f), 0.0f, 2e-3f);
    // At this t InCirc, 1 - sqrt(1 - t * t), is still about sqrt(2e-6) = 0.0014 short of 1, so a
    // tolerance much below 2e-3 would fail a correct curve.
    EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-6f), 1.0f, 2e-3f);  // circ is steepest there
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // InOutQuad at 0.25 is half of InQuad at 0.5, 0.25 / 2 = 0.125. InOutBack does not follow that
  // rule: half of InBack would be about -0.044, but -0.0997 is expected, so it needs its own row.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::OutElastic, 0.15f, 1.35355339f},  // the first overshoot peak, a quarter period in
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.09968184f},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // the first landing
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, OutIsInMirroredAndInOutIsPointSymmetric) {
  struct Family {
    Ease in, out, inOut;
  };
  const Family families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(std::string(EaseName(f.in)));
    EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
    for (const float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
      // For quad at t = 0.3: out gives 1 - 0.7 * 0.7 = 0.51, and 1 - in(0.7) = 1 - 0.49 = 0.51.
      EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 1e-5f) << "t=" << t;
      EXPECT_NEAR(Evaluate(f.inOut, t) + Evaluate(f.inOut, 1.0f - t), 1.0f, 1e-5f) << "t=" << t;
    }
  }
}

TEST(Ease, NamesRoundTripIgnoringCase) {
  for (const Ease ease : AllEases()) {
    EXPECT_EQ(EaseFromName(EaseName(ease)), ease) << EaseName(ease);
  }
  EXPECT_EQ(EaseName(Ease::InOutQuad), "InOutQuad");
  EXPECT_EQ(EaseFromName("outbounce"), Ease::OutBounce);
  EXPECT_EQ(EaseFromName("LINEAR"), Ease::Linear);
  // One letter too many, a bare prefix and an empty name find nothing: the whole name has to
  // match.
  EXPECT_EQ(EaseFromName("OutQuadd"), std::nullopt);
  EXPECT_EQ(EaseFromName("Out"), std::nullopt);
  EXPECT_EQ(EaseFromName(""), std::nullopt);
}

}  // namespace
}  // namespace engine
