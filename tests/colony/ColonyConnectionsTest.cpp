// The registry, the queen and the player ant find each other through their service hooks.
#include <gtest/gtest.h>

#include "colony/AntsManager.h"
#include "colony/AntsManagerServices.h"
#include "colony/ColonyRegistration.h"
#include "colony/PlayerServices.h"
#include "colony/QueenServices.h"
#include "data/DataTypes.h"
#include "engine/testing/EngineFixture.h"
#include "shell/ShellTypes.h"

namespace {

// Checks the hook tables in both directions using small scenes loaded from JSON text. A scene with
// an AntsManager fills the hooks the queen and player call, and a later scene without one leaves
// them empty. The registry's own hooks are set even in an empty scene, where they answer false or
// null.
class ColonyConnectionsTest : public engine::testing::EngineFixture {
 protected:
  ColonyConnectionsTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) {
    RegisterDataTypes();
    RegisterShellTypes();
    RegisterColonyTypes();
  }
};

// The Battle request goes in through the player's hook and is read back from AntsManager::Main(),
// which proves the hook reaches the live registry.
TEST_F(ColonyConnectionsTest, TheRegistryAnswersTheQueenWhileItLivesAndNoLonger) {
  LoadSceneText(R"({"objects": [{"name": "Ants", "components": [{"type": "AntsManager"}]}]})", "Game");
  QueenServices& queen = QueenServices::Current();
  ASSERT_TRUE(queen.antSlotCount && queen.anyFreeAntSlot && queen.addOverflowFood);
  EXPECT_EQ(queen.antSlotCount(), 0);
  EXPECT_FALSE(queen.anyFreeAntSlot());  // no slot, so none free
  ASSERT_TRUE(PlayerServices::Current().requestReplan);
  PlayerServices::Current().requestReplan(WorkerType::Battle);
  EXPECT_TRUE(AntsManager::Main()->IsAIUpdateRequested(WorkerType::Battle));

  // `queen` was bound before this load, so the check below needs the hook emptied in that same
  // table.
  LoadSceneText(R"({"objects": []})", "Empty");
  EXPECT_FALSE(queen.antSlotCount);  // no registry: the queen skips her start-up clamp
  EXPECT_FALSE(PlayerServices::Current().requestReplan);
}

// ASSERT_TRUE ends the test if a hook is unset, so the calls after it never go through an empty
// one.
TEST_F(ColonyConnectionsTest, WithoutQueenOrPlayerTheRegistrysHooksAnswerNothingThere) {
  LoadSceneText(R"({"objects": []})", "Game");
  AntsManagerServices& services = AntsManagerServices::Current();
  ASSERT_TRUE(services.isQueenEatActive && services.queenWorkSpace && services.playerAnt);
  EXPECT_FALSE(services.isQueenEatActive());
  EXPECT_EQ(services.queenWorkSpace(), nullptr);
  EXPECT_EQ(services.playerAnt(), nullptr);
}

}  // namespace
