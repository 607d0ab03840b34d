#pragma once
// One board of the wanted dialog: the icon of an enemy kind, in its normal or its boss form, and
// how many of that kind the wave brings. Boards are pooled copies of the balance data's template.

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class WantedBoard : public engine::Component {
  ENGINE_COMPONENT(WantedBoard)
 public:
  engine::Handle<engine::GameObject> normalObject;
  engine::Handle<engine::ui::Image> imgEnemyNormal;
  engine::Handle<engine::GameObject> bossObject;
  engine::Handle<engine::ui::Image> imgEnemyBoss;
  engine::Handle<engine::ui::Text> tmpCount;

  void Fields(engine::FieldVisitor& f) override;

  // Shows the form the flag names, with `icon` on its image, and the count.
  void SetState(const std::string& icon, int count, bool isBossFlag);

  bool IsBoss() const { return isBoss_; }
  int Count() const { return count_; }

 private:
  bool isBoss_ = false;
  int count_ = 0;
};
