/*
 * Brings new items out of the pool and passes items on so that a refused one ends in its source
 * box or back in the pool. EmitItem joins the two static steps: TakeFromPool yields the item, and
 * HandOver gets it with no source, so a refusal sends it straight back to the pool.
 */
#include "colony/ItemEmitter.h"

#include "engine/core/Log.h"
#include "shell/PoolManager.h"

void ItemEmitter::Fields(engine::FieldVisitor& f) { f("itemTemplate", itemTemplate); }

void ItemEmitter::EmitItem(ItemBox& box) {
  Item* item = TakeFromPool(itemTemplate.Get(), transform().position());
  if (item) HandOver(*item, box, nullptr, "ItemEmitter " + gameObject()->Path());
}

Item* ItemEmitter::TakeFromPool(const engine::GameObject* itemTemplate, const engine::Vector3& position) {
  Item* original = itemTemplate ? itemTemplate->GetComponent<Item>() : nullptr;
  if (!original) {
    engine::Log::Error("Item works: an item template without an Item");
    return nullptr;
  }
  Item* item = PoolManager::InstantiateObject(*original, true);
  if (!item) return nullptr;
  item->gameObject()->SetActive(true);
  item->transform().SetPosition(position);
  return item;
}

bool ItemEmitter::HandOver(Item& item, ItemBox& target, ItemBox* source, std::string_view who) {
  if (target.Enqueue(item)) return true;
  // False here still means the item is kept, in the source box, so a caller must not pool it
  // again.
  if (source && source->Enqueue(item)) return false;
  engine::Log::WarningF("{}: box {} refused the {} item{}; it went back to the pool", who, target.Path(),
                        engine::EnumNames<ItemType>::names[static_cast<int>(item.Type())],
                        source ? " and so did " + source->Path() : std::string());
  PoolManager::RePool(&item);
  return false;
}
