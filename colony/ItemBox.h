#pragma once
// A box of items shown on stock points (capacity = their number). An unlimited box counts the
// items that found no free point. Contents are saved per box under the box's path prefix:
// P + "Item" holds one type digit per placed item, P + "Sand"/"Food"/"Egg" the overflow counts.

#include <array>
#include <string>
#include <vector>

#include "colony/Item.h"
#include "engine/flow/Event.h"
#include "engine/ui/Text.h"

class ItemBox : public engine::Component {
  ENGINE_COMPONENT(ItemBox)
 public:
  std::vector<engine::Handle<engine::GameObject>> stockPoints;
  std::string myPath;
  bool isNotLimit = false;
  bool isSave = true;
  bool isAutoSort = false;
  int loadingItemLevel = 0;
  engine::Handle<engine::ui::Text> msgItemCounter;
  bool isExtraView = false;

  std::vector<engine::Handle<Item>> Items;  // shown items, landing ones too, in placement order
  std::string _itemSave;                    // the item string when the box does not save
  bool IsInitialized = false;
  engine::Event<ItemBox&> OnChangeValue;

  void Fields(engine::FieldVisitor& f) override;
  void Start() override { Init(); }

  // Queries.
  bool IsMax() const;
  bool FindItem(ItemType type) const;
  bool FindAnyItem() const;
  bool FindItemFromSave(ItemType type) const;
  bool FindAnyOverFlowItem() const;
  int GetOverFlowItemCount(ItemType type) const;
  int GetAllOverFlowItemCount() const;
  std::string ItemSave() const;
  void SetItemSave(const std::string& value);
  bool IsNotLimit() const { return isNotLimit; }
  std::string Path() const;

  // Operations.
  void Init();
  bool Enqueue(Item& item);
  Item* DequeueItem(ItemType type);
  Item* DequeueAnyItem();
  void AddOverFlowItem(ItemType type);
  void AddOverFlowItem(const Item& item) { AddOverFlowItem(item.Type()); }
  void OnChange() { OnChangeValue(*this); }
  void SetMaxItemCount(int itemStock, engine::Vector3 direction);
  void SortItemModel();
  static void UpdateItemCount(ItemBox& box);
  void ShowCounter(engine::GameObject& obj, engine::ui::Text& label) const;
  void ClearSaveData();
  void SortStockPoints();

  // Design-time key tools; they change nothing while the game runs. UpdateMyPath: the key
  // prefix becomes the box object's scene path followed by `exPath`; Reset does that with no
  // suffix, the set-up of a newly placed box. ReplacePath rewrites every occurrence of `from`.
  void UpdateMyPath(const std::string& exPath);
  void ReplacePath(const std::string& from, const std::string& to);
  void SetPath(const std::string& path, bool setDirty) {
    (void)setDirty;  // only meaningful in the level editor
    myPath = path;
  }
  void Reset() { UpdateMyPath(""); }

  static std::string ToSavePath(const std::string& path) { return path + "Item"; }
  static std::string ToOverflowPath(const std::string& path, ItemType type);
  static int GetOverFlowItemCount(const std::string& path, ItemType type);
  static void SetOverFlowItemCount(const std::string& path, ItemType type, int count);
  static std::string GetOtherItemSave(const std::string& path);
  static void SetOtherItemSave(const std::string& path, const std::string& data);
  // The counter text for a number of items: up to 1000 as is, above as thousands with one
  // decimal and "K" (1001 reads 1.0K).
  static std::string FormatCount(int count);

 private:
  // The saved key of the box's overflow count of `type`.
  const std::string& OverflowKey(ItemType type) const;

  bool SetItemModel(Item& item, bool isAnimated);
  engine::GameObject* FirstFreeStockPoint() const;
  Item* NewItem(ItemType type) const;

  // The overflow keys of the path they were built from: feeders' re-plans ask for the counts all
  // the time, and the path hardly ever changes.
  mutable std::string overflowKeysPath_;
  mutable std::array<std::string, 3> overflowKeys_;
  mutable bool overflowKeysBuilt_ = false;
};
