/*
 * Shows or hides the object above the room's food box, then numbers the filled slots in a shuffled
 * order and initialises each with its room and number.
 */
#include "colony/AntRoom.h"

#include <algorithm>
#include <utility>

#include "colony/AIAntPack.h"
#include "colony/ItemBox.h"
#include "colony/WorkSpace.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"

void AntRoom::Fields(engine::FieldVisitor& f) {
  f("type", type);
  f("antPacks", antPacks);
  f("foodBox", foodBox);
  f("foodSweeper", foodSweeper);
  f("foodGetter", foodGetter);
}

WorkSpace* AntRoom::FoodGetPoint() const {
  const ItemBox* box = foodBox.Get();
  return box && box->FindAnyItem() ? foodGetter.Get() : nullptr;
}

std::vector<AIAntPack*> AntRoom::DrawSlotOrder() const {
  std::vector<std::pair<float, AIAntPack*>> drawn;
  drawn.reserve(antPacks.size());
  // A value is drawn for an empty slot too, so filling or clearing one slot leaves the draws of
  // the others as they were.
  for (const engine::Handle<AIAntPack>& slot : antPacks) drawn.emplace_back(engine::Random::value(), slot.Get());
  // Only the drawn values are compared; the stable sort keeps equal draws in list order.
  std::stable_sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<AIAntPack*> order;
  order.reserve(drawn.size());
  for (const auto& [key, slot] : drawn) {
    if (slot) order.push_back(slot);
  }
  return order;
}

void AntRoom::Start() {
  if (const ItemBox* box = foodBox.Get()) {
    if (engine::Transform* parent = box->transform().parent()) parent->gameObject()->SetActive(type == WorkerType::Sheff);
  }
  // Seeded, so the order and the slots' speed spread repeat at every start; the generator's
  // outside sequence goes on as if nothing had been drawn.
  const engine::RandomGenerator::State saved = engine::Random::state();
  engine::Random::InitState(ShuffleSeed);
  const std::vector<AIAntPack*> order = DrawSlotOrder();
  // Runs before the generator's state is restored, so draws made inside Init also come from the
  // seeded sequence.
  for (std::size_t i = 0; i < order.size(); ++i) order[i]->Init(*this, static_cast<int>(i));
  engine::Random::SetState(saved);
}
