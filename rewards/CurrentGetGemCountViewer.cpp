/*
 * Writes the designer's text for one gem kind into the label and switches the object off when the
 * amount is 0 or less; nothing here switches it on again.
 */
#include "rewards/CurrentGetGemCountViewer.h"

#include "data/LevelDesigner.h"
#include "engine/core/GameObject.h"

void CurrentGetGemCountViewer::Fields(engine::FieldVisitor& f) {
  f("gemType", gemType);
  f("viewParam", viewParam);
}

void CurrentGetGemCountViewer::UpdateText() {
  LevelDesigner* designer = LevelDesigner::Instance();
  if (!designer) return;
  std::vector<int> amounts;
  const std::vector<std::string> texts = designer->GetMaxGemValueString(amounts);
  // The enum value is the index into both lists, and at() throws if a list is too short for it.
  const auto kind = static_cast<std::size_t>(gemType);
  if (engine::ui::Text* label = viewParam.tmpValue.Get()) label->text = texts.at(kind);
  if (gameObject()->activeSelf() && amounts.at(kind) <= 0) gameObject()->SetActive(false);
}
