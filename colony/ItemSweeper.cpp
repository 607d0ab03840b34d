#include "colony/ItemSweeper.h"

#include "colony/ItemEmitter.h"
#include "colony/Worker.h"
#include "shell/PoolManager.h"

namespace {
constexpr float kThrowHeight = 3;
constexpr int kThrowJumps = 1;
}  // namespace

void ItemSweeper::Fields(engine::FieldVisitor& f) {
  f("box", box);
  f("workSpace", workSpace);
  f("isAllType", isAllType);
  f("type", type);
  f("sweepPointIfNullBox", sweepPointIfNullBox);
  f("OnComplete", OnComplete);
}

void ItemSweeper::Awake() {
  if (::WorkSpace* space = workSpace.Get()) space->SetWork(*this, true);
}

void ItemSweeper::ICompleteAction(Worker& worker) {
  ItemBox* carried = worker.MyBox();
  Item* item = nullptr;
  if (carried) item = isAllType ? carried->DequeueAnyItem() : carried->DequeueItem(type);

  if (item) {
    if (ItemBox* target = box.Get()) {
      if (ItemEmitter::HandOver(*item, *target, carried, "ItemSweeper " + gameObject()->Path())) OnComplete();
      // A full box closes the sweeper for good, until its owner attaches it again. A refusing
      // box is as a rule full too: closing then keeps the ant from being taken in for nothing.
      if (target->IsMax()) return;
    } else {
      engine::GameObject* point = sweepPointIfNullBox ? sweepPointIfNullBox.Get() : gameObject();
      const engine::Handle<ItemSweeper> self(this);
      const engine::Handle<Item> thrown(item);
      item->Jump(*point, kThrowHeight, kThrowJumps, [self, thrown] {
        if (ItemSweeper* sweeper = self.Get()) sweeper->OnComplete();
        PoolManager::RePool(thrown.Get());
      });
    }
  }
  if (::WorkSpace* space = workSpace.Get()) space->SetWork(*this, true);
}
