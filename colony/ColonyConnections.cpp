/*
 * Fills the empty hooks of AntsManagerServices with lookups of the Queen and the Player. Each hook
 * is tested on its own, so a caller can preset one and still get the rest.
 */
#include "colony/ColonyConnections.h"

#include "colony/AntsManagerServices.h"
#include "colony/Player.h"
#include "colony/Queen.h"

void ConnectColonyServices() {
  AntsManagerServices& services = AntsManagerServices::Current();
  if (!services.subscribeQueenStateUpdate) {
    services.subscribeQueenStateUpdate = [](std::function<void()> onUpdate, engine::CancellationToken lifetime) {
      // The queen is looked up just once, here: if this is called before she exists, the request
      // is dropped and onUpdate does not run.
      if (Queen* queen = Queen::Main()) queen->OnUpdateQueenState.Add(std::move(onUpdate), lifetime);
    };
  }
  if (!services.isQueenEatActive) {
    services.isQueenEatActive = [] {
      const Queen* queen = Queen::Main();
      return queen && queen->IsEatActive();
    };
  }
  if (!services.queenWorkSpace) {
    services.queenWorkSpace = []() -> WorkSpace* {
      const Queen* queen = Queen::Main();
      return queen ? queen->FoodSweeper() : nullptr;
    };
  }
  if (!services.playerAnt) {
    services.playerAnt = []() -> Worker* {
      const Player* player = Player::Main();
      return player ? player->Ant() : nullptr;
    };
  }
}
