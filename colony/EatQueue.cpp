/*
 * Keeps the list of collapsed ants and mirrors each real change of it to the AntsManager. Add also
 * hooks the worker's OnMaxFood event, through which a fed ant is taken out by Remove.
 */
#include "colony/EatQueue.h"

#include <algorithm>

#include "colony/AntsManager.h"
#include "colony/Worker.h"
#include "engine/core/Find.h"

EatQueue* EatQueue::Main() { return engine::MainInstance<EatQueue>(); }

bool EatQueue::Contains(const Worker& worker) const {
  const engine::Handle<Worker> wanted(const_cast<Worker*>(&worker));
  return std::find(Hungriness.begin(), Hungriness.end(), wanted) != Hungriness.end();
}

void EatQueue::Add(Worker& worker) {
  // A repeated call ends here, so the manager is told of a collapse once.
  if (Contains(worker)) return;
  const engine::Handle<Worker> added(&worker);
  Hungriness.push_back(added);
  // Remove leaves the listener in place, so an ant that collapses a second time is queued again
  // without a second one.
  if (std::find(listening_.begin(), listening_.end(), added) == listening_.end()) {
    listening_.push_back(added);
    const engine::Handle<EatQueue> self(this);
    worker.OnMaxFood.Add(
        [self, added] {
          EatQueue* queue = self.Get();
          Worker* revived = added.Get();
          if (queue && revived) queue->Remove(*revived);
        },
        worker.destroyToken());
  }
  if (AntsManager* manager = AntsManager::Main()) manager->AddHungry(worker);
}

void EatQueue::Remove(Worker& worker) {
  const auto it = std::find(Hungriness.begin(), Hungriness.end(), engine::Handle<Worker>(&worker));
  if (it == Hungriness.end()) return;
  Hungriness.erase(it);
  if (AntsManager* manager = AntsManager::Main()) manager->RemoveHungryAnt(worker);
}
