// The arrow tables' order: a new entry fills the most recently freed slot, the table reads in
// slot order, and emptying it starts over.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "tutorial/SlotTable.h"

namespace {

struct OrderRow {
  const char* name;
  const char* steps;  // "+K" adds key K (its value: the step's index), "-K" removes it, "*" empties
  const char* order;  // the keys as the table reads them
};
void PrintTo(const OrderRow& row, std::ostream* out) { *out << row.name << ": " << row.steps; }

class SlotTableOrder : public ::testing::TestWithParam<OrderRow> {};

TEST_P(SlotTableOrder, ReadsInSlotOrder) {
  SlotTable<char, int> table;
  std::istringstream steps(GetParam().steps);
  std::string step;
  int index = 0;
  while (steps >> step) {
    if (step == "*") {
      table.Clear();
    } else if (step[0] == '+') {
      table.Add(step[1], index);
    } else {
      table.Remove(step[1]);
    }
    ++index;
  }
  std::string order;
  table.ForEach([&](char key, int) { order += key; });
  EXPECT_EQ(order, GetParam().order);
  EXPECT_EQ(table.Count(), static_cast<int>(order.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotTableOrder,
    ::testing::Values(OrderRow{"AddsInOrder", "+A +B +C", "ABC"},
                      OrderRow{"NewEntryTakesTheFreedSlot", "+A +B +C -B +D", "ADC"},
                      OrderRow{"MostRecentlyFreedFirst", "+A +B +C -A -C +D +E", "EBD"},
                      OrderRow{"FreedSlotsBeforeNewOnes", "+A +B -A +C +D", "CBD"},
                      OrderRow{"LastSlotFreedIsReused", "+A +B -B -A +C", "C"},
                      OrderRow{"ReAddedKeyTakesItsOldSlotBack", "+A +B +C -A +A", "ABC"},
                      OrderRow{"DuplicateAddChangesNothing", "+A +B +A", "AB"},
                      OrderRow{"RemovingAnUnknownKeyChangesNothing", "+A -Z +B", "AB"},
                      OrderRow{"EmptyingForgetsTheSlots", "+A +B +C -A * +D +E", "DE"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SlotTable, ADuplicateAddKeepsTheFirstValue) {
  SlotTable<char, int> table;
  EXPECT_TRUE(table.Add('A', 100));
  EXPECT_FALSE(table.Add('A', 500));
  ASSERT_NE(table.Find('A'), nullptr);
  EXPECT_EQ(*table.Find('A'), 100);
  EXPECT_FALSE(table.Remove('Z'));
  EXPECT_EQ(table.Find('Z'), nullptr);
}

}  // namespace
