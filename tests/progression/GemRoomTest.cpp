// Gem rooms and the gem rock manager: a room's area is readied once its parent area is
// completed, the room shows once its area is dug out, the scene set-up hands the rooms to the
// manager, the booking table keeps one rock per slot and one slot per rock, and worker ants
// standing in a rock's zone mine it into the saved gem counter.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "UnlockFixture.h"
#include "colony/GemRockFixture.h"
#include "progression/GameScene.h"
#include "progression/GemRockManager.h"
#include "progression/GemRockPack.h"

namespace progression_test {
namespace {

using colony_test::MakeRock;
using colony_test::SavedGems;
using colony_test::ZoneOpen;

// Gem rooms are wired by hand here and stay inert until Init runs, either directly on a pack or
// through the scene set-up. The tests then read the area's saved mode and the room object's active
// flag, drive the booking table from both its slot side and its rock side, and finally let ants
// mine a rock in running frames. The skin controller and gem counters are added in the
// constructor, so they exist before a test makes a rock or steps a frame.
class GemRoomTest : public UnlockFixture {
 protected:
  GemRoomTest() {
    colony_test::AddGemSkinController();
    colony_test::AddGemCounters(*dataManager);
  }

  // A room behind `area`, its room object shown until the pack says otherwise.
  static GemRockPack* MakePack(const std::string& name, UnlockArea& area, UnlockArea* parent = nullptr) {
    GameObject* object = GameObject::Create(name);
    auto* pack = object->AddComponent<GemRockPack>();
    pack->area = &area;
    pack->parentUnlock = parent;
    pack->gemRoom = Child(*object, name + "Room");
    return pack;
  }

  // Reads the room object's own flag, so the state of the pack object above it does not affect the
  // answer.
  static bool RoomShown(const GemRockPack& pack) { return pack.gemRoom->activeSelf(); }
  // Reads the stored level value rather than asking the area for its mode, so a test sees what
  // would be saved.
  static Mode SavedMode(const UnlockArea& area) { return static_cast<Mode>(area.mode->Value()); }
};

// ---- setting up a room ---------------------------------------------------------------------------

enum class Parent { None, Completed, Pending };

// The state before Init (parent, areaMode, forceHidden) and what must hold right after it
// (expectedMode, roomShown).
struct PackRow {
  std::string name;
  Parent parent;
  Mode areaMode;
  bool forceHidden;
  Mode expectedMode;
  bool roomShown;
};

// Makes gtest name the row in a failure message instead of dumping its bytes.
void PrintTo(const PackRow& row, std::ostream* out) { *out << row.name; }

class PackInitTest : public GemRoomTest, public ::testing::WithParamInterface<PackRow> {};

TEST_P(PackInitTest, ReadiesTheAreaWhenItsParentAllowsAndShowsTheRoomOfACompletedArea) {
  const PackRow& row = GetParam();
  UnlockArea* parent = nullptr;
  // With Parent::None the pointer stays null, which is how a pack says it waits for nobody. A
  // pending parent is given Ready, one step short of Completed.
  if (row.parent != Parent::None) {
    parent = MakeArea("Parent", {.mode = row.parent == Parent::Completed ? Mode::Completed : Mode::Ready});
  }
  UnlockArea* area = MakeArea("Area", {.mode = row.areaMode});
  GemRockPack* pack = MakePack("Pack", *area, parent);
  // Has to come before Init, because the row checks that Init then leaves the area's Lock alone.
  if (row.forceHidden) pack->SetForceHidden();
  pack->Init();
  EXPECT_EQ(SavedMode(*area), row.expectedMode);
  EXPECT_EQ(RoomShown(*pack), row.roomShown);
}

// The room follows the area's own completion, not the parent's: a completed area shows its room
// even behind a pending parent. Readying works from Hide as well as from Lock, and it never pulls
// a Completed area back to Ready.
INSTANTIATE_TEST_SUITE_P(
    Rows, PackInitTest,
    ::testing::Values(PackRow{"NoParentReadiesAtOnce", Parent::None, Mode::Lock, false, Mode::Ready, false},
                      PackRow{"CompletedParentReadiesAtOnce", Parent::Completed, Mode::Hide, false, Mode::Ready, false},
                      PackRow{"PendingParentLeavesTheSavedMode", Parent::Pending, Mode::Lock, false, Mode::Lock, false},
                      PackRow{"CompletedAreaStaysCompletedAndShowsItsRoom", Parent::None, Mode::Completed, false,
                              Mode::Completed, true},
                      PackRow{"CompletedAreaShowsItsRoomBeforeItsParent", Parent::Pending, Mode::Completed, false,
                              Mode::Completed, true},
                      PackRow{"ForceHiddenHidesTheRoomAndSetsNothingUp", Parent::None, Mode::Lock, true, Mode::Lock,
                              false}),
    RowName<PackRow>);

TEST_F(GemRoomTest, TheAreaTurnsReadyWhenItsParentCompletesAndTheRoomShowsWhenTheAreaIsDugOut) {
  UnlockArea* parent = MakeArea("Parent", {.mode = Mode::Ready});
  UnlockArea* area = MakeArea("Area", {.mode = Mode::Lock});
  GemRockPack* pack = MakePack("Pack", *area, parent);
  pack->Init();
  EXPECT_EQ(SavedMode(*area), Mode::Lock);

  // No second Init and no frame in between: completing the parent must itself move the waiting
  // area from Lock to Ready. The room stays hidden, since a ready area is not yet dug out.
  parent->Complete();
  EXPECT_EQ(SavedMode(*area), Mode::Ready);
  EXPECT_FALSE(RoomShown(*pack));
  area->LateComplete();
  EXPECT_TRUE(RoomShown(*pack));
}

TEST_F(GemRoomTest, AGemRoomIsDugOpenThroughTheUnlockFlowAndItsRoomShown) {
  UnlockArea* area = MakeArea("Area", {.sand = 1, .mode = Mode::Lock});
  GemRockPack* pack = MakePack("Pack", *area);
  pack->Init();
  unlocks->Init();
  PassStartWindow();
  ASSERT_EQ(area->UnlockMode(), Mode::Ready);

  // The area starts with 1 sand, so setting 0 stands in for the ants carrying the last of it away.
  area->SetStackSandCount(0);
  // Waits out the camera focus and then the shrink of the obstacle, with four frames to spare,
  // because the area completes only at the end of that sequence.
  Frames(Seconds(kFocusSeconds + UnlockArea::ShrinkTime) + 4);
  EXPECT_EQ(area->UnlockMode(), Mode::Completed);
  EXPECT_TRUE(RoomShown(*pack));
}

// ---- the scene set-up and the booking table ------------------------------------------------------

class GemRockManagerTest : public GemRoomTest {
 protected:
  // Two slots let a rock change hands. The stocks differ on purpose: one finished action empties
  // the first rock (1 gem), while the second (3 gems) would survive it, so its booking can only
  // end for another reason.
  GemRockManagerTest() {
    room = MakeRoom(WorkerType::Work, {{.position = {-6, 0, 0}}, {.position = {6, 0, 0}}});
    StartColony();
    first = MakeRock("RockA", {.stock = 1, .position = {0, 0, 10}});
    second = MakeRock("RockB", {.stock = 3, .position = {0, 0, -10}});
    rocks = GameObject::Create("GemRocks")->AddComponent<GemRockManager>();
    rocks->gemRocks = {first, second};
  }

  AIAntPack& Slot(std::size_t i) const { return SlotOf(*room, i); }

  AntRoom* room = nullptr;
  GemRock* first = nullptr;
  GemRock* second = nullptr;
  GemRockManager* rocks = nullptr;
};

TEST_F(GemRockManagerTest, TheSceneSetUpHandsTheGemRoomsToTheManager) {
  UnlockArea* area = MakeArea("Area", {.mode = Mode::Lock});
  GemRockPack* pack = MakePack("Pack", *area);
  auto* rooms = GameObject::Create("GemRooms")->AddComponent<GemUnlockManager>();
  rooms->gemRockPacks.emplace_back(pack);
  auto* scene = GameObject::Create("Scene")->AddComponent<GameScene>();
  scene->gemUnlockManager = rooms;
  scene->gemRockManager = rocks;

  // Only the scene is initialised. The area turning Ready shows that the rooms were set up, and
  // the two pairs, in the order of gemRocks, show that the rock manager was too.
  scene->Init();
  EXPECT_EQ(SavedMode(*area), Mode::Ready);
  ASSERT_EQ(rocks->GemRockPairs.size(), 2u);
  EXPECT_EQ(rocks->GemRockPairs[0].rock.Get(), first);
  EXPECT_EQ(rocks->BookedBy(*first), nullptr);
  EXPECT_EQ(GemRockManager::Main(), rocks);
}

TEST_F(GemRockManagerTest, ARockBookedByAnotherSlotChangesHandsAndTheOldHolderLetsGo) {
  // No gem rooms are passed; the table is still built, because its entries come from gemRocks.
  rocks->Init({});
  rocks->Booking(Slot(0), *first);
  EXPECT_EQ(rocks->BookedBy(*first), &Slot(0));
  EXPECT_EQ(Slot(0).BookingGemRock.Get(), first);

  // Booking a taken rock is not refused. The new slot takes over, and the old slot's own reference
  // must be cleared as well, or both would claim the rock.
  rocks->Booking(Slot(1), *first);
  EXPECT_EQ(rocks->BookedBy(*first), &Slot(1));
  EXPECT_EQ(Slot(0).BookingGemRock.Get(), nullptr);
  rocks->ResetBooking(&Slot(0));  // nothing of the new holder's goes
  EXPECT_EQ(rocks->BookedBy(*first), &Slot(1));

  // Booking a second rock releases the first one without a separate reset.
  rocks->Booking(Slot(1), *second);  // one rock per slot
  EXPECT_EQ(rocks->BookedBy(*first), nullptr);
  EXPECT_EQ(rocks->BookedBy(*second), &Slot(1));
  rocks->ResetBooking(&Slot(1));
  EXPECT_EQ(rocks->BookedBy(*second), nullptr);
  EXPECT_EQ(Slot(1).BookingGemRock.Get(), nullptr);
  // A null slot is accepted and ignored; the line passes by not crashing.
  rocks->ResetBooking(nullptr);
}

TEST_F(GemRockManagerTest, ResettingARockEndsItsBookingOnBothSides) {
  rocks->Init({});
  rocks->Booking(Slot(0), *second);
  // The overload taking a rock finds the holder through the table, so the caller need not know
  // which slot it was.
  rocks->ResetBooking(*second);
  EXPECT_EQ(rocks->BookedBy(*second), nullptr);
  EXPECT_EQ(Slot(0).BookingGemRock.Get(), nullptr);
}

TEST_F(GemRockManagerTest, RemovingTheAntFromARockDropsItsZoneFromTheAntsWorkList) {
  rocks->Init({});
  Worker& ant = AntOf(Slot(0));
  // Gives the ant the rock's zone as work, so there is something to drop besides the booking.
  ant.SetWork(*second->MyWorkSpace());
  rocks->Booking(Slot(0), *second);
  rocks->RemoveAntToGemRock(*second);
  EXPECT_EQ(rocks->BookedBy(*second), nullptr);
  EXPECT_EQ(Slot(0).BookingGemRock.Get(), nullptr);
  EXPECT_FALSE(ant.FindBeginWork(WorkSpace::WorkType::GetGem));
}

TEST_F(GemRockManagerTest, AnEmptiedRockAndACollapsedAntLoseTheirBookings) {
  rocks->Init({});
  Frames();  // the rocks and hit points start
  rocks->Booking(Slot(0), *first);
  rocks->Booking(Slot(1), *second);

  // The ant of slot 1 does the mining while slot 0 holds the booking, so the release follows from
  // the stock reaching 0, not from who took the gem.
  first->ICompleteAction(AntOf(Slot(1)));  // its one gem
  EXPECT_EQ(rocks->BookedBy(*first), nullptr);
  EXPECT_EQ(Slot(0).BookingGemRock.Get(), nullptr);

  AntOf(Slot(1)).AbsoluteDie();
  // The death is checked after a frame, unlike the emptied rock, whose booking is gone as soon as
  // the call returns.
  Frames();
  EXPECT_EQ(rocks->BookedBy(*second), nullptr);
  EXPECT_EQ(Slot(1).BookingGemRock.Get(), nullptr);
}

// ---- mining in the colony ------------------------------------------------------------------------

TEST_F(GemRoomTest, WorkerAntsIdlingInARocksZoneMineItOutIntoTheSavedCounter) {
  // Both slots idle two steps in front of their ants, inside the rock's zone.
  AntRoom* room = MakeRoom(WorkerType::Work, {{.position = {-0.5f, 0, 0}}, {.position = {0.5f, 0, 0}}});
  // A known start of 100 each makes the total of 200 checked at the end exact.
  for (std::size_t i = 0; i < 2; ++i) AntOf(SlotOf(*room, i)).hp->SetHPValue(100);
  GemRock* rock = MakeRock("Rock", {.type = GemType::Iron, .stock = 4, .position = {0, 0, 2}, .baseWorkTime = 0.5f});
  StartColony();
  Frames();  // the rock opens its zone as it starts
  ASSERT_TRUE(ZoneOpen(*rock));

  // The zone closing marks the rock as mined out. A negative result means that 800 frames passed
  // without it.
  ASSERT_GE(FramesUntil([&] { return !ZoneOpen(*rock); }, 800), 0);
  EXPECT_EQ(SavedGems(GemType::Iron), 4);
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Rock/GemCount", -1), 0);
  // The four gems cost 40 hit points together. Only the sum is checked, since how the two ants
  // share the work is not fixed.
  EXPECT_EQ(AntOf(SlotOf(*room, 0)).HPValue() + AntOf(SlotOf(*room, 1)).HPValue(), 200 - 40);
  EXPECT_EQ(SavedGems(GemType::Bronze), 0);
}

}  // namespace
}  // namespace progression_test
