#include "colony/ItemCollector.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "colony/ItemEmitter.h"
#include "colony/Worker.h"
#include "engine/math/Random.h"
#include "engine/flow/TweenScheduler.h"
#include "shell/PoolManager.h"

void ItemCollector::Fields(engine::FieldVisitor& f) {
  f("myBox", myBox);
  f("myWorkSpace", myWorkSpace);
}

void ItemCollector::Start() {
  if (WorkSpace* space = myWorkSpace.Get()) space->SetWork(*this, true);
}

void ItemCollector::ICompleteAction(Worker& beginWorker) {
  CollectItem(beginWorker);
  if (WorkSpace* space = myWorkSpace.Get()) space->SetWork(*this, true);
  beginWorker.SortMyWorks();
}

void ItemCollector::CollectItem(Worker& beginWorker) {
  ItemBox* carried = beginWorker.MyBox();
  if (!carried) return;
  Item* sand = carried->DequeueItem(ItemType::Sand);
  if (!sand) return;
  // Only a sand actually delivered hurts: sand still landing on the ant gives nothing to take,
  // and a kept dump would otherwise hurt it on every frame.
  if (beginWorker.type == WorkerType::Work) beginWorker.TakeDamageWork();
  if (ItemBox* box = myBox.Get()) {
    ItemEmitter::HandOver(*sand, *box, carried, "ItemCollector " + gameObject()->Path());
  } else {
    TrashItem(*sand);
  }
}

void ItemCollector::TrashItem(Item& item) {
  item.gameObject()->SetParent(nullptr, true);
  const engine::Vector3 start = item.transform().position();
  const engine::Vector3 end = start + engine::Vector3(engine::Random::Range(-ThrowSpread, ThrowSpread), 0, 0);

  // One throw at a time: the earlier item lands (back in the pool) at once.
  engine::Tween running = doJump_;
  if (running.IsActive()) running.Complete();

  const engine::Handle<Item> thrown(&item);
  auto t = std::make_shared<float>(0.0f);
  doJump_ = engine::Tweens()
                .To([t] { return *t; },
                    [t, thrown, start, end](float value) {
                      *t = value;
                      Item* flying = thrown.Get();
                      if (!flying) return;
                      const float c = std::min(std::max(value, 0.0f), 1.0f);
                      engine::Vector3 at = start + (end - start) * c;
                      at.z += std::sin(std::numbers::pi_v<float> * value);  // a hop of height 1 along +z
                      flying->transform().SetPosition(at);
                    },
                    1.0f, ThrowDuration)
                .SetLink(destroyToken());
  const engine::Handle<ItemCollector> self(this);
  doJump_.OnComplete([self, thrown] {
    PoolManager::RePool(thrown.Get());
    if (ItemCollector* collector = self.Get()) collector->doJump_ = engine::Tween();
  });
}
