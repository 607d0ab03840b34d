#pragma once
// Puts one new item into a box when designers wire EmitItem to an event. Also holds the two
// steps every item work shares: taking a new item out of the pool, and handing an item to a
// box without losing it when the box refuses.

#include <string_view>

#include "colony/ItemBox.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/math/Math.h"
#include "engine/content/Resources.h"

class ItemEmitter : public engine::Component {
  ENGINE_COMPONENT(ItemEmitter)
 public:
  engine::ResourceRef<engine::GameObject> itemTemplate;  // an item template

  void Fields(engine::FieldVisitor& f) override;

  // One item from the pool, shown at the emitter and put into `box`; back to the pool when the
  // box refuses it.
  void EmitItem(ItemBox& box);

  // A shown item of the template's pool at world `position`; null (logged) when the template
  // carries no Item.
  static Item* TakeFromPool(const engine::GameObject* itemTemplate, const engine::Vector3& position);
  // Puts `item` into `target`. When it refuses, into `source` (where the item came from, none
  // for a new item); when that refuses too or there is none, the item goes back to the pool
  // with a warning naming `who` and `target`. True when `target` took it.
  static bool HandOver(Item& item, ItemBox& target, ItemBox* source, std::string_view who);
};
