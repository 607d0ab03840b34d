/*
 * Stores items and keeps the shown models, the saved text and the overflow counts in step. Init
 * rebuilds the models from the text, one digit per item. Enqueue places a model and appends its
 * digit, or sends the item to the overflow of an unlimited box; DequeueItem spends overflow before
 * it takes a model. Both run Init first, so they work before the box has started, and report
 * changes through OnChange, which also refreshes the counter label.
 */
#include "colony/ItemBox.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/LevelDesigner.h"
#include "data/LevelValue.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/store/PlayerPrefs.h"

namespace {
// The order is also the order in which DequeueAnyItem empties the box.
constexpr ItemType kAllTypes[] = {ItemType::Sand, ItemType::Food, ItemType::Egg};

// One character per item, so the length of the text is the item count and type values must stay
// within one digit. Renumbering the types would change what existing saves contain.
char DigitOf(ItemType type) { return static_cast<char>('0' + static_cast<int>(type)); }
}  // namespace

void ItemBox::Fields(engine::FieldVisitor& f) {
  f("stockPoints", stockPoints);
  f("myPath", myPath);
  f("isNotLimit", isNotLimit);
  f("isSave", isSave);
  f("isAutoSort", isAutoSort);
  f("loadingItemLevel", loadingItemLevel);
  f("msgItemCounter", msgItemCounter);
  f("isExtraView", isExtraView);
}

// ---- saved format ---------------------------------------------------------------------------

std::string ItemBox::ToOverflowPath(const std::string& path, ItemType type) {
  // The type's name is part of the saved key: renaming it would leave the stored counts under the
  // old key.
  return path + std::string(engine::EnumNames<ItemType>::names[static_cast<int>(type)]);
}

int ItemBox::GetOverFlowItemCount(const std::string& path, ItemType type) {
  return engine::PlayerPrefs::GetInt(ToOverflowPath(path, type), 0);
}

const std::string& ItemBox::OverflowKey(ItemType type) const {
  // The path is public and can change at any time, so it is compared on each call. The flag is
  // needed for a box with an empty path, which would otherwise match the cache before it is built.
  if (!overflowKeysBuilt_ || overflowKeysPath_ != myPath) {
    overflowKeysPath_ = myPath;
    for (ItemType t : kAllTypes) overflowKeys_[static_cast<std::size_t>(t)] = ToOverflowPath(myPath, t);
    overflowKeysBuilt_ = true;
  }
  return overflowKeys_[static_cast<std::size_t>(type)];
}

int ItemBox::GetOverFlowItemCount(ItemType type) const {
  const auto index = static_cast<std::size_t>(type);
  if (index >= std::size(kAllTypes)) return GetOverFlowItemCount(myPath, type);
  return engine::PlayerPrefs::GetInt(OverflowKey(type), 0);
}

void ItemBox::SetOverFlowItemCount(const std::string& path, ItemType type, int count) {
  engine::PlayerPrefs::SetInt(ToOverflowPath(path, type), count);
}

std::string ItemBox::GetOtherItemSave(const std::string& path) { return engine::PlayerPrefs::GetString(ToSavePath(path), ""); }

void ItemBox::SetOtherItemSave(const std::string& path, const std::string& data) {
  engine::PlayerPrefs::SetString(ToSavePath(path), data);
}

// Returns a copy; a change takes effect only when the edited text goes back through SetItemSave.
std::string ItemBox::ItemSave() const { return isSave ? GetOtherItemSave(myPath) : _itemSave; }

void ItemBox::SetItemSave(const std::string& value) {
  if (isSave) SetOtherItemSave(myPath, value); else _itemSave = value;
}

void ItemBox::AddOverFlowItem(ItemType type) {
  SetOverFlowItemCount(myPath, type, engine::Mathf::AddSaturated(GetOverFlowItemCount(type), 1));
}

void ItemBox::ClearSaveData() { engine::PlayerPrefs::DeleteKey(ToSavePath(myPath)); }

// ---- queries --------------------------------------------------------------------------------

bool ItemBox::IsMax() const {
  if (isNotLimit) return false;
  // Counts saved digits rather than models, so the answer is right even before Init has created
  // the models.
  return ItemSave().size() >= stockPoints.size();
}

bool ItemBox::FindItem(ItemType type) const {
  return std::any_of(Items.begin(), Items.end(), [&](const engine::Handle<Item>& i) { return i && i->Type() == type; });
}

bool ItemBox::FindAnyItem() const {
  // Overflow counts only for an unlimited box, matching DequeueItem, which hands out overflow only
  // there.
  if (isNotLimit && FindAnyOverFlowItem()) return true;
  return std::any_of(Items.begin(), Items.end(), [](const engine::Handle<Item>& i) { return static_cast<bool>(i); });
}

bool ItemBox::FindItemFromSave(ItemType type) const { return ItemSave().find(DigitOf(type)) != std::string::npos; }

bool ItemBox::FindAnyOverFlowItem() const {
  return std::any_of(std::begin(kAllTypes), std::end(kAllTypes), [&](ItemType t) { return GetOverFlowItemCount(t) > 0; });
}

int ItemBox::GetAllOverFlowItemCount() const {
  int sum = 0;
  for (ItemType t : kAllTypes) sum = engine::Mathf::AddSaturated(sum, GetOverFlowItemCount(t));
  return sum;
}

std::string ItemBox::Path() const { return myPath.empty() ? gameObject()->Path() : myPath; }

// ---- design-time keys -----------------------------------------------------------------------

void ItemBox::UpdateMyPath(const std::string& exPath) { myPath = LevelValue::ScenePath(*gameObject()) + exPath; }

void ItemBox::ReplacePath(const std::string& from, const std::string& to) { myPath = LevelValue::ReplaceAll(myPath, from, to); }

// ---- placing --------------------------------------------------------------------------------

engine::GameObject* ItemBox::FirstFreeStockPoint() const {
  for (const auto& point : stockPoints) {
    // A point is free when it has no child, so parenting an item is what reserves its place and
    // unparenting it is what releases it.
    if (point && point->transform().childCount() == 0) return point.Get();
  }
  return nullptr;
}

Item* ItemBox::NewItem(ItemType type) const {
  LevelDesigner* design = LevelDesigner::Instance();
  engine::GameObject* source = design ? design->GetItemTemplate(type) : nullptr;
  Item* templateItem = source ? source->GetComponent<Item>() : nullptr;
  if (!templateItem) {
    engine::Log::ErrorF("ItemBox {}: no item template for {}", Path(), engine::EnumNames<ItemType>::names[static_cast<int>(type)]);
    return nullptr;
  }
  return PoolManager::InstantiateObject(*templateItem, true);
}

// On false nothing has changed and the caller still has to deal with the item. On true the item is
// listed at once, before it lands, so a repeated Enqueue finds it.
bool ItemBox::SetItemModel(Item& item, bool isAnimated) {
  engine::GameObject* point = FirstFreeStockPoint();
  if (!point) return false;
  item.gameObject()->SetParent(point, true);
  item.transform().SetRotation(point->transform().rotation());
  Items.emplace_back(&item);
  if (isAnimated) {
    engine::Handle<ItemBox> self(this);
    item.Jump(*point, 3, 1, [self] {
      // Sorting waits for the landing, since Jump and Move both write the item's local position.
      if (self && self->isAutoSort) self->SortItemModel();
    });
  } else {
    item.transform().SetLocalPosition(engine::Vector3(0));
    item.transform().SetLocalScale(engine::Vector3(1));
    if (isAutoSort) SortItemModel();
  }
  return true;
}

void ItemBox::Init() {
  if (IsInitialized) return;
  // Set before the restore, so a listener that calls Enqueue or DequeueItem from the OnChange
  // below does not restore the items again.
  IsInitialized = true;

  // Keep a world scale of 1 whatever the parent's scale.
  engine::GameObject* parent = gameObject()->parent();
  // Without a parent the local scale is the world scale, so it can be set directly.
  gameObject()->SetParent(nullptr, true);
  transform().SetLocalScale(engine::Vector3(1));
  gameObject()->SetParent(parent, true);

  std::string save = ItemSave();
  // With three stock points, a saved "01201" is cut to "012" and written back, so the text matches
  // what can be shown. A box that should hold more must therefore grow through SetMaxItemCount
  // before its Init.
  if (!isNotLimit && save.size() > stockPoints.size()) {
    engine::Log::Info("Limit:" + Path());
    save.resize(stockPoints.size());
    SetItemSave(save);
  }
  for (const char c : save) {
    if (c < '0' || c > '2') {
      // Saved text is outside input: an unknown character makes no item.
      engine::Log::WarningF("ItemBox {}: skipped the unknown saved item '{}'", Path(), c);
      continue;
    }
    Item* item = NewItem(static_cast<ItemType>(c - '0'));
    if (!item) continue;
    item->gameObject()->SetActive(true);
    // Init puts a reused item back to level 0, so the loading level has to be set after it.
    item->Init();
    item->SetLevel(loadingItemLevel);
    if (!SetItemModel(*item, false)) PoolManager::RePool(item);
  }
  // Added before OnChange, so the label shows the restored count straight away.
  if (msgItemCounter) OnChangeValue.Add([](ItemBox& box) { UpdateItemCount(box); }, destroyToken());
  OnChange();
}

bool ItemBox::Enqueue(Item& item) {
  // A box used before its start restores its saved items first; otherwise the restore at its
  // start would show this item a second time.
  Init();
  const engine::Handle<Item> handle(&item);
  // A second entry for the same object would save two digits for one item.
  if (std::find(Items.begin(), Items.end(), handle) != Items.end()) return false;
  if (SetItemModel(item, true)) {
    SetItemSave(ItemSave() + DigitOf(item.Type()));
  } else if (!isNotLimit) {
    return false;
  } else {
    // No free point in an unlimited box: the item hops to the box itself and goes back to the pool
    // on landing, while a saving box keeps it as a count.
    engine::Handle<ItemBox> self(this);
    item.Jump(*gameObject(), 3, 1, [self, handle] {
      PoolManager::RePool(handle.Get());
      if (self && self->isAutoSort) self->SortItemModel();
    });
    if (isSave) AddOverFlowItem(item.Type());
  }
  OnChange();
  return true;
}

Item* ItemBox::DequeueItem(ItemType type) {
  Init();
  // Overflow goes first, so the shown items stay in place: with three food on points and two in
  // overflow, the first two calls leave all three models standing.
  if (isNotLimit && GetOverFlowItemCount(type) > 0) {
    SetOverFlowItemCount(myPath, type, GetOverFlowItemCount(type) - 1);
    Item* item = NewItem(type);
    if (item) {
      item->gameObject()->SetParent(nullptr, true);
      item->gameObject()->SetActive(true);
    }
    OnChange();
    return item;
  }
  auto found = Items.end();
  for (auto it = Items.begin(); it != Items.end(); ++it) {
    if (*it && (*it)->Type() == type && !(*it)->BeginAnimated()) found = it;  // the last settled one
  }
  // Null can also mean that the matching items are all still jumping; a later call can then
  // succeed.
  if (found == Items.end()) return nullptr;
  Item* item = found->Get();
  Items.erase(found);
  std::string save = ItemSave();
  // Digits of one type are interchangeable, so the first match will do even though the last model
  // was taken: taking type 1 from "101" leaves "01".
  if (const auto at = save.find(DigitOf(type)); at != std::string::npos) save.erase(at, 1);
  SetItemSave(save);
  OnChange();
  // Must run while the item still has its parent: completing a slide sets the local position to 0,
  // which is the stock point now but would be the world origin after the unparenting below.
  item->KillAnimations();
  if (isAutoSort) SortItemModel();
  item->gameObject()->SetParent(nullptr, true);
  return item;
}

Item* ItemBox::DequeueAnyItem() {
  for (ItemType t : kAllTypes) {
    if (Item* item = DequeueItem(t)) return item;
  }
  return nullptr;
}

void ItemBox::SortItemModel() {
  if (stockPoints.empty()) return;
  for (std::size_t i = 0; i < Items.size(); ++i) {
    Item* item = Items[i].Get();
    // The index wraps when there are more items than points: with three points, item 4 goes to
    // point 1.
    engine::GameObject* point = stockPoints[i % stockPoints.size()].Get();
    if (item && point) item->Move(*point, 0.5f);
  }
}

void ItemBox::SetMaxItemCount(int itemStock, engine::Vector3 direction) {
  if (stockPoints.empty() || !stockPoints.back()) {
    engine::Log::ErrorF("ItemBox {}: cannot grow without a stock point to grow from", Path());
    return;
  }
  // Grows and never shrinks. Each new point lies one step from the one before: with the last of
  // three at x = 2 and a step of 1 along x, a stock of 5 adds points at 3 and 4.
  while (static_cast<int>(stockPoints.size()) < itemStock) {
    const engine::Transform& last = stockPoints.back()->transform();
    engine::GameObject* point = engine::GameObject::Create("AdditionalStockPoint", gameObject()->scene());
    point->SetParent(gameObject(), false);
    point->transform().SetLocalPosition(last.localPosition() + direction);
    point->transform().SetLocalRotation(last.localRotation());
    stockPoints.emplace_back(point);
  }
}

std::string ItemBox::FormatCount(int count) {
  if (count <= 1000) return std::to_string(count);
  // 12345 reads "12.3K".
  return fmt::format("{:.1f}K", static_cast<double>(count) / 1000.0);
}

void ItemBox::UpdateItemCount(ItemBox& box) {
  engine::ui::Text* label = box.msgItemCounter.Get();
  if (!label) return;
  const int shown = static_cast<int>(box.Items.size());
  const int overflow = box.GetAllOverFlowItemCount();
  // Four shown items and twelve in overflow read "4(12)" in the extra view and "16" otherwise.
  label->text = box.isExtraView ? fmt::format("{}({})", shown, overflow) : FormatCount(engine::Mathf::AddSaturated(shown, overflow));
}

void ItemBox::ShowCounter(engine::GameObject& obj, engine::ui::Text& label) const {
  obj.transform().SetPosition(transform().position() + engine::Vector3(0, 0, 3));
  label.text = fmt::format("{}({})", Items.size(), GetAllOverFlowItemCount());
}

void ItemBox::SortStockPoints() {
  // Ascending order matters: among points of one parent, placing point i leaves the earlier ones
  // where they are.
  for (std::size_t i = 0; i < stockPoints.size(); ++i) {
    if (stockPoints[i]) stockPoints[i]->transform().SetSiblingIndex(static_cast<int>(i));
  }
}
