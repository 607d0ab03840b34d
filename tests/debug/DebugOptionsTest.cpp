// The food actions of the debug options: food goes into the store's overflow with a single
// change report after it, and nothing happens without a colony registry or for no food.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DebugFixture.h"
#include "debug/DebugOptions.h"

namespace debug_test {
namespace {

class DebugOptionsTest : public DebugColonyFixture {
 protected:
  // A feeder room whose food box is the store, watched for change reports; each report notes
  // the overflow it saw.
  ItemBox* MakeStore() {
    AntRoom* room = MakeRoom(WorkerType::Sheff, {{.level = 1}});
    StartColony();
    Frames(2);
    ItemBox* store = manager->FoodBox();
    store->OnChangeValue.Add([this](ItemBox& box) { reportedOverflow.push_back(box.GetOverFlowItemCount(ItemType::Food)); },
                             store->gameObject()->destroyToken());
    SetStock(*room, 5);
    return store;
  }

  std::vector<int> reportedOverflow;
};

struct AddFoodRow {
  std::string name;
  std::function<void()> action;
  int added;
};

void PrintTo(const AddFoodRow& row, std::ostream* out) { *out << row.name; }

class AddFoodTest : public DebugOptionsTest, public ::testing::WithParamInterface<AddFoodRow> {};

TEST_P(AddFoodTest, GoesIntoTheOverflowThenReportsOnce) {
  const AddFoodRow& row = GetParam();
  ItemBox* store = MakeStore();
  row.action();
  EXPECT_EQ(store->GetOverFlowItemCount(ItemType::Food), 5 + row.added);
  if (row.added > 0) {
    EXPECT_EQ(reportedOverflow, std::vector<int>{5 + row.added});  // one report, after the last item
  } else {
    EXPECT_TRUE(reportedOverflow.empty());
  }
  EXPECT_TRUE(store->Items.empty());  // nothing is shown for it
}

INSTANTIATE_TEST_SUITE_P(Actions, AddFoodTest,
                         ::testing::Values(AddFoodRow{"Add100Food", [] { DebugOptions().Add100Food(); }, 100},
                                           AddFoodRow{"Add1000Food", [] { DebugOptions().Add1000Food(); }, 1000},
                                           AddFoodRow{"AnyCount", [] { DebugOptions::AddFood(7); }, 7},
                                           AddFoodRow{"NoFood", [] { DebugOptions::AddFood(0); }, 0},
                                           AddFoodRow{"LessThanNoFood", [] { DebugOptions::AddFood(-3); }, 0}),
                         RowName<AddFoodRow>);

TEST_F(DebugOptionsTest, WithoutAColonyRegistryNothingIsAdded) {
  AntRoom* room = MakeRoom(WorkerType::Sheff, {{.level = 1}});  // a store, but no registry over it
  Frames();
  DebugOptions().Add100Food();
  EXPECT_EQ(ItemBox::GetOverFlowItemCount(room->FoodBox()->myPath, ItemType::Food), 0);
}

}  // namespace
}  // namespace debug_test
