// The colony scene as it ships carries the guidance arrows, tied to the player ant: nothing is
// shown while no client has registered a target, and a registered one is pointed at.
#include <gtest/gtest.h>

#include "app/Registration.h"
#include "colony/Player.h"
#include "colony/Worker.h"
#include "engine/core/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/MathAssertions.h"
#include "engine/store/PlayerPrefs.h"
#include "tutorial/ArrowManager.h"
#include "tutorial/TutorialPhase.h"

namespace {

using engine::Vector3;
using engine::testing::Near;

class ShippedArrowsTest : public engine::testing::EngineFixture {
 protected:
  ShippedArrowsTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) { app::RegisterGameTypes(); }
};

TEST_F(ShippedArrowsTest, TheArrowManagerFollowsThePlayerAntAndShowsNothingUntilATargetComes) {
  engine::PlayerPrefs::SetInt(kTutorialLevelKey, kTutorialSkipped);  // the tutorial points at its own targets
  engine().scenes().LoadScene("Game");
  Step(30);
  ArrowManager* arrows = ArrowManager::Main();
  ASSERT_NE(arrows, nullptr);
  ASSERT_TRUE(arrows->arrow && arrows->pointArrow && arrows->arrow2D && arrows->constraint);
  EXPECT_EQ(arrows->arrow->parent(), arrows->gameObject());
  EXPECT_EQ(arrows->pointArrow->parent(), nullptr);
  EXPECT_FALSE(arrows->gameObject()->activeSelf());
  EXPECT_FALSE(arrows->arrow2D->gameObject()->activeSelf());
  EXPECT_EQ(arrows->TargetCount(), 0);

  const Worker* ant = Player::Main()->Ant();
  ASSERT_NE(ant, nullptr);
  ASSERT_EQ(arrows->constraint->sources.size(), 1u);
  EXPECT_EQ(arrows->constraint->sources[0].sourceTransform.Get(), ant->gameObject());

  engine::GameObject* target = engine::GameObject::Create("Target");
  target->transform().SetPosition(ant->transform().position() + Vector3(8, 0, 0));
  arrows->AddTarget(target, 10, 1);
  Step(2);
  EXPECT_TRUE(arrows->arrow->activeInHierarchy());
  EXPECT_TRUE(arrows->pointArrow->activeInHierarchy());
  EXPECT_TRUE(Near(arrows->transform().position(), ant->transform().position() + Vector3(0, ArrowManager::RideHeight, 0), 0.05f));
}

}  // namespace
