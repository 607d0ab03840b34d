#pragma once
// The wanted list of the current wave: a header on the game screen counting the wave's living
// normal and boss enemies, and a dialog with one board per enemy kind of the wave, in the order
// the kinds first occur. The list shown is read in place (for the wave manager, its own wave
// list), so the header follows the wave without being handed it again. Any touch closes the
// dialog.

#include <vector>

#include "enemies/EnemyListRef.h"
#include "enemies/WantedBoard.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class WantedManager : public engine::Component {
  ENGINE_COMPONENT(WantedManager)
 public:
  engine::Handle<engine::GameObject> wantedDialogObject;
  engine::Handle<engine::GameObject> wantedHeaderObject;
  engine::Handle<engine::GameObject> wantedEnemyObject;
  engine::Handle<engine::ui::Text> tmpWantedEnemyCount;
  engine::Handle<engine::GameObject> wantedBossObject;
  engine::Handle<engine::ui::Text> tmpWantedBossCount;
  engine::Handle<engine::GameObject> wantedBoard;  // parent of the dialog's boards

  EnemyListRef BeginActiveEnemies;  // the list last shown
  std::vector<engine::Handle<WantedBoard>> BeginActiveBoards;

  static WantedManager* Main();

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  // Rebuilds the boards and the header for `waveEnemies`; the dialog shows exactly when asked.
  void Show(EnemyListRef waveEnemies, bool isShowDialog);
  // Counts the shown list's enemies in battle again, even and odd table entries apart.
  void UpdateWantedStates();

 private:
  void HideDialog();
  void ReturnBoards();
};
