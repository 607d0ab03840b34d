#pragma once
// Makes one unlock area Ready when another one completes: at once when there is no parent area
// or it is completed already, else when the parent's completion events fire (at the start of its
// completion, before its cut-in).

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "progression/UnlockArea.h"

class LinkParentUnlock : public engine::Component {
  ENGINE_COMPONENT(LinkParentUnlock)
 public:
  engine::Handle<UnlockArea> area;          // the area to make Ready
  engine::Handle<UnlockArea> parentUnlock;  // optional: the area whose completion readies it

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  // Saves `area` Ready.
  void ToActiveUnlockArea();
};
