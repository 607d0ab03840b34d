// An item box's saved values: its item string and its overflow counts, as a box restores them at
// its start, then taken out again. Input: one byte of box flags, three little-endian 32-bit
// overflow counts (sand, food, egg), then the item string.
#include <cstring>
#include <string>

#include "colony/ItemBox.h"
#include "engine/core/Find.h"
#include "engine/core/SceneManager.h"
#include "engine/store/PrefsStore.h"
#include "fuzz/FuzzContent.h"
#include "shell/PoolManager.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Counter", "id": "counter", "components": [{"type": "Text"}]},
  {"name": "Box", "components": [{"type": "ItemBox", "id": "box", "fields": {
      "stockPoints": ["p0", "p1", "p2"], "myPath": "FuzzBox", "msgItemCounter": "counter"}}],
   "children": [{"name": "P0", "id": "p0"}, {"name": "P1", "id": "p1"}, {"name": "P2", "id": "p2"}]}]})";

std::int32_t ReadCount(const std::uint8_t* data) {
  std::uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = (bits << 8) | data[i];
  std::int32_t count;
  std::memcpy(&count, &bits, sizeof count);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeader = 1 + 3 * 4;
  if (size < kHeader) return 0;
  static const bool sceneWritten = [] {
    fuzz::WriteContentFile("scenes/FuzzItemBox.json", kScene);
    return true;
  }();
  (void)sceneWritten;
  const std::uint8_t flags = data[0];
  const std::string items(fuzz::AsText(data + kHeader, size - kHeader));
  fuzz::RunOnFreshEngine(
      [&](engine::Engine& engine) {
        engine.prefs().SetString(ItemBox::ToSavePath("FuzzBox"), items);
        const ItemType types[] = {ItemType::Sand, ItemType::Food, ItemType::Egg};
        for (int i = 0; i < 3; ++i) {
          engine.prefs().SetInt(ItemBox::ToOverflowPath("FuzzBox", types[i]), ReadCount(data + 1 + 4 * i));
        }
        engine.scenes().LoadScene("FuzzItemBox");
        ItemBox* box = engine::FindObjectOfType<ItemBox>();
        box->isNotLimit = (flags & 1) != 0;
        box->isAutoSort = (flags & 2) != 0;
        box->loadingItemLevel = (flags >> 2) % 4;
      },
      2,
      [](engine::Engine& engine) {
        // Taking out what was restored, overflow first, as the workers do.
        ItemBox* box = engine::FindObjectOfType<ItemBox>();
        for (int i = 0; i < 8; ++i) {
          if (Item* item = box->DequeueAnyItem()) PoolManager::RePool(item);
          engine.Step(1.0f / 60.0f);
        }
        (void)box->GetAllOverFlowItemCount();
      });
  return 0;
}
