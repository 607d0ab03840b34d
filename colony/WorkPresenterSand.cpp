/*
 * Turns a finished dig into a sand item on the ant. Start attaches this work to its zone; the zone
 * calls ICompleteAction once progress is full, which lowers the area's count, has GetSand move a
 * pooled item into the ant's box, and attaches the work again. An auto-removing zone detaches its
 * work before that call, so digging goes on only through the re-attachment.
 */
#include "colony/WorkPresenterSand.h"

#include "colony/ItemEmitter.h"
#include "colony/Worker.h"
#include "data/LevelDesigner.h"
#include "engine/core/Log.h"

void WorkPresenterSand::Fields(engine::FieldVisitor& f) {
  f("myUnlockArea", myUnlockArea);
  f("myWorkSpace", myWorkSpace);
}

void WorkPresenterSand::Start() {
  if (WorkSpace* space = myWorkSpace.Get()) space->SetWork(*this, true);
}

ISandStack* WorkPresenterSand::MyUnlockArea() const {
  const engine::GameObject* area = myUnlockArea.Get();
  return area ? area->GetComponent<ISandStack>() : nullptr;
}

void WorkPresenterSand::ICompleteAction(Worker& beginWorker) {
  ISandStack* area = MyUnlockArea();
  if (!area) {
    engine::Log::WarningF("WorkPresenterSand {}: no unlock area with a sand stack", gameObject()->Path());
    return;
  }
  if (area->StackSandCount() <= 0) return;  // no sand left: the zone stays closed
  // Lowering the saved count for a grain nobody can carry would lose it for good.
  const ItemBox* carried = beginWorker.MyBox();
  if (carried && !carried->IsMax()) {
    area->SetStackSandCount(area->StackSandCount() - 1);
    GetSand(beginWorker);
  }
  // Taking the last sand (1 to 0) still attaches here; the next completion reads 0 and returns
  // above, before this line.
  if (WorkSpace* space = myWorkSpace.Get()) space->SetWork(*this, true);
}

bool WorkPresenterSand::GetSand(Worker& worker) {
  ItemBox* carried = worker.MyBox();
  const LevelDesigner* design = LevelDesigner::Instance();
  const engine::GameObject* sandTemplate = design ? design->GetItemTemplate(ItemType::Sand) : nullptr;
  if (!carried || !sandTemplate) {
    engine::Log::WarningF("WorkPresenterSand {}: no box on the ant or no sand template", gameObject()->Path());
    return false;
  }
  Item* sand = ItemEmitter::TakeFromPool(sandTemplate, transform().position());
  // A null from the pool gives false here, before HandOver would dereference it.
  return sand && ItemEmitter::HandOver(*sand, *carried, nullptr, "WorkPresenterSand " + gameObject()->Path());
}

void WorkPresenterSand::Complete() { gameObject()->SetActive(false); }
