#pragma once
// The digging spot of an unlock area: each completion takes one unit of the area's remaining
// sand and gives the working ant a sand item. It stays open while the area has sand; with none
// left it gives nothing and its zone, closed by the completion, stays closed.

#include "colony/IWork.h"
#include "colony/ItemBox.h"
#include "colony/WorkSpace.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"

// What the digging spot needs of its unlock area: the area's remaining sand, a saved value.
// The unlock area implements it.
class ISandStack {
 public:
  virtual ~ISandStack() = default;
  virtual int StackSandCount() const = 0;
  virtual void SetStackSandCount(int count) = 0;

 protected:
  ISandStack() = default;
  ISandStack(const ISandStack&) = default;
  ISandStack& operator=(const ISandStack&) = default;
};

class WorkPresenterSand : public engine::Component, public IWork {
  ENGINE_COMPONENT(WorkPresenterSand)
 public:
  // Designer fields. The unlock area is named by its object (or any component on it); the
  // sand stack is the ISandStack component found there.
  engine::Handle<engine::GameObject> myUnlockArea;
  engine::Handle<WorkSpace> myWorkSpace;

  void Fields(engine::FieldVisitor& f) override;
  // Attaches itself to its work space (opening it).
  void Start() override;

  // With sand left and room in the ant's box: the area's sand - 1, a sand item to the ant, and
  // the work attached again. An ant that cannot take the sand leaves the count as it was (the
  // zone re-opens for the next ant).
  void ICompleteAction(Worker& beginWorker) override;
  // A sand item from the pool, shown here and put into the worker's box; false (the item back
  // in the pool) when the box refuses it.
  bool GetSand(Worker& worker);
  // Hides the presenter's own object (wired by designers).
  void Complete();
  void SetRoom() {}

  WorkSpace* MyWorkSpace() const { return myWorkSpace.Get(); }
  // The area's sand stack, or null.
  ISandStack* MyUnlockArea() const;
};
