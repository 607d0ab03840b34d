/*
 * Switches a board between its normal and boss form and fills it; both form objects are set on
 * each call, so a reused board does not keep its former one.
 */
#include "enemies/WantedBoard.h"

void WantedBoard::Fields(engine::FieldVisitor& f) {
  f("normalObject", normalObject);
  f("imgEnemyNormal", imgEnemyNormal);
  f("bossObject", bossObject);
  f("imgEnemyBoss", imgEnemyBoss);
  f("tmpCount", tmpCount);
}

void WantedBoard::SetState(const std::string& icon, int count, bool isBossFlag) {
  if (engine::GameObject* normal = normalObject.Get()) normal->SetActive(!isBossFlag);
  if (engine::GameObject* boss = bossObject.Get()) boss->SetActive(isBossFlag);
  // The hidden form's image keeps its old sprite.
  if (engine::ui::Image* image = (isBossFlag ? imgEnemyBoss : imgEnemyNormal).Get()) image->sprite = icon;
  if (engine::ui::Text* text = tmpCount.Get()) text->text = std::to_string(count);
  isBoss_ = isBossFlag;
  count_ = count;
}
