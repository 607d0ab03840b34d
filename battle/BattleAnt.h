#pragma once
// An ant unit of the battle arena; one of them may stand for the player's own ant.

#include <string>
#include <vector>

#include "battle/BattleUnit.h"

class BattleAnt : public BattleUnit {
  ENGINE_COMPONENT(BattleAnt)
 public:
  engine::Handle<engine::GameObject> antRenderer;  // the ant's body

  void Fields(engine::FieldVisitor& f) override;

  bool IsPlayer() const { return isPlayer_; }
  void SetIsPlayer(bool isPlayer) { isPlayer_ = isPlayer; }
  void Init(const BattleState& state, bool playerFlag);
  // The body's materials, by name; kept for the front end that draws the body.
  void SetMaterial(std::vector<std::string> materials) { materials_ = std::move(materials); }
  const std::vector<std::string>& Materials() const { return materials_; }

 private:
  bool isPlayer_ = false;
  std::vector<std::string> materials_;
};
