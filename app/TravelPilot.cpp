#include "app/TravelPilot.h"

#include "colony/Player.h"
#include "progression/StageManager.h"

namespace app {

void TravelPilot::Update() {
  const StageManager* stage = StageManager::Main();
  const StageChangeArea* gate = !stage ? nullptr : back_ ? stage->ToPrevStageArea() : stage->ToNextStageArea();
  if (!gate || !gate->gameObject()->activeInHierarchy()) return;
  // NavMove ignores the call while the ant walks elsewhere; it is asked again every frame.
  if (Player* player = Player::Main()) player->NavMove(gate->transform().position());
}

}  // namespace app
