// Which target each arrow table shows: the largest absolute priority, the later one in table
// order among equals, where a new entry sits in the slot freed last. World targets of priority
// 0 or below get the marker turned half about the vertical axis.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "ArrowFixture.h"

namespace tutorial_test {
namespace {

using engine::Quat::Euler;
using engine::testing::SameRotation;

struct SelectionRow {
  std::string name;
  const char* steps;  // "+A300": add target A with priority 300; "-A": remove it
  char shown;         // the current target, '-' for none
  bool flipped;       // the marker's half turn (world targets)
};
void PrintTo(const SelectionRow& row, std::ostream* out) { *out << row.name << ": " << row.steps; }

class ArrowSelection : public ArrowFixture, public ::testing::WithParamInterface<SelectionRow> {
 protected:
  // Runs the steps on the world table and, with the same keys, on the UI table.
  void Play(const char* text) {
    std::istringstream steps(text);
    std::string step;
    while (steps >> step) {
      const char key = step[1];
      if (!world.count(key)) {
        world[key] = MakeTarget(std::string("Target") + key, Vector3(10, 0, 0));
        ui[key] = MakeUiTarget(std::string("Button") + key);
      }
      if (step[0] == '+') {
        const int priority = std::stoi(step.substr(2));
        arrows->AddTarget(world[key], priority, 1);
        arrows->AddTarget2D(ui[key], priority, Vector3(0.0f), Vector3(0.0f), Vector3(1.0f));
      } else {
        arrows->RemoveTarget(world[key]);
        arrows->RemoveTarget2D(ui[key]);
      }
    }
  }

  std::map<char, GameObject*> world;
  std::map<char, RectTransform*> ui;
};

TEST_P(ArrowSelection, ShowsTheWinnerOfEachTable) {
  const SelectionRow& row = GetParam();
  MakeScene();
  Play(row.steps);
  if (row.shown == '-') {
    EXPECT_EQ(arrows->CurrentTarget(), nullptr);
    EXPECT_EQ(arrows->CurrentTarget2D(), nullptr);
    EXPECT_FALSE(ManagerActive());
    return;
  }
  EXPECT_EQ(arrows->CurrentTarget(), world[row.shown]);
  EXPECT_EQ(arrows->CurrentTarget2D(), ui[row.shown]);
  EXPECT_EQ(arrows->arrow2D->gameObject()->parent(), ui[row.shown]->gameObject());
  EXPECT_TRUE(ManagerActive());

  const Vector3 turn = row.flipped ? Vector3(0, 180, 0) : Vector3(0.0f);
  EXPECT_TRUE(SameRotation(arrows->pointArrow->transform().rotation(), Euler(turn)));
  const ArrowManager::Info* info = arrows->Targets().Find(world[row.shown]);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->EulerAngle, turn);
  Frames();
  EXPECT_TRUE(MarkerShown());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowSelection,
    ::testing::Values(SelectionRow{"LargerAbsolutePriorityWins", "+A400 +B-300", 'A', false},
                      SelectionRow{"NegativeTargetAfterRemovalIsFlipped", "+A400 +B-300 -A", 'B', true},
                      SelectionRow{"OppositeSignsTieLaterWins", "+A300 +B-300", 'B', true},
                      SelectionRow{"OppositeSignsTieOtherWay", "+A-500 +B500", 'B', false},
                      SelectionRow{"PriorityZeroIsFlipped", "+A0", 'A', true},
                      SelectionRow{"NewEntryInAnInnerFreedSlotLosesTheTie", "+A300 +B300 +C300 -A +D300", 'C', false},
                      SelectionRow{"SlotFreedLastIsFilledFirst", "+A300 +B300 +C300 -C -A +D300", 'B', false},
                      SelectionRow{"NewEntryInTheLastFreedSlotWinsTheTie", "+A300 +B300 -B +C300", 'C', false},
                      SelectionRow{"RegisteredTargetKeepsItsFirstPriority", "+A100 +B300 +A500", 'B', false},
                      SelectionRow{"RemovingAnUnregisteredTargetChangesNothing", "+A300 -B", 'A', false},
                      SelectionRow{"NoTargetLeft", "+A300 +B-300 -A -B", '-', false}),
    RowName<SelectionRow>);

}  // namespace
}  // namespace tutorial_test
