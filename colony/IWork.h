#pragma once
// What a work space does when its work completes: hand an item over, feed the queen, hit an
// enemy, mine a gem. A work attaches itself to its work space with WorkSpace::SetWork.

class Worker;

class IWork {
 public:
  virtual ~IWork() = default;
  // Called once per completed unit of work, with the worker that completed it (for shared
  // progress, the first admitted worker).
  virtual void ICompleteAction(Worker& beginWorker) = 0;

 protected:
  IWork() = default;
  IWork(const IWork&) = default;
  IWork& operator=(const IWork&) = default;
};
