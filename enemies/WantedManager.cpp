/*
 * Shows which enemies a wave brings and how many of them still fight. Show keeps a reference to
 * the wave's list, returns the old boards to the pool, makes one board per enemy-table index and
 * ends with UpdateWantedStates. That method counts the list afresh at each call, so the header
 * follows the deaths while the boards keep the numbers they got in Show.
 */
#include "enemies/WantedManager.h"

#include <map>
#include <string>

#include "data/LevelDesigner.h"
#include "enemies/Enemy.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "shell/InputManager.h"
#include "shell/PoolManager.h"

namespace {

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void SetCount(const engine::Handle<engine::ui::Text>& label, int count) {
  if (engine::ui::Text* text = label.Get()) text->text = std::to_string(count);
}

// A pooled board from the balance data's template, shown and filled for `enemy`'s kind.
WantedBoard* CreateWantedBoard(const LevelDesigner& design, const Enemy& enemy, int count) {
  const engine::GameObject* original = design.wantedBoardTemplate.Get();
  WantedBoard* source = original ? original->GetComponent<WantedBoard>() : nullptr;
  if (!source) {
    engine::Log::Error("WantedManager: the balance data's wantedBoardTemplate has no WantedBoard; no board shows");
    return nullptr;
  }
  WantedBoard* board = PoolManager::InstantiateObject(*source, true);
  if (!board) return nullptr;
  board->gameObject()->SetActive(true);
  const LevelDesigner::WantedBoardContent content =
      design.GetWantedBoardContent(enemy.key, enemy.TemplateIndex(), count);
  board->SetState(content.icon, content.count, content.isBoss);
  return board;
}

}  // namespace

WantedManager* WantedManager::Main() { return engine::MainInstance<WantedManager>(); }

void WantedManager::Fields(engine::FieldVisitor& f) {
  f("wantedDialogObject", wantedDialogObject);
  f("wantedHeaderObject", wantedHeaderObject);
  f("wantedEnemyObject", wantedEnemyObject);
  f("tmpWantedEnemyCount", tmpWantedEnemyCount);
  f("wantedBossObject", wantedBossObject);
  f("tmpWantedBossCount", tmpWantedBossCount);
  f("wantedBoard", wantedBoard);
}

void WantedManager::Awake() {
  InputManager* input = InputManager::Main();
  if (!input) {
    engine::Log::WarningF("WantedManager '{}': the scene has no touch input; a touch does not close the wanted dialog",
                          gameObject()->Path());
    return;
  }
  const engine::Handle<WantedManager> self(this);
  input->OnTouchEnter.Add(
      [self](engine::Vector2, engine::Vector2, engine::Vector2, engine::Vector2, float) {
        // Only the dialog is hidden; the header and the boards stay as they are until the next
        // update or Show.
        if (WantedManager* wanted = self.Get()) wanted->HideDialog();
      },
      destroyToken());
}

void WantedManager::HideDialog() { SetShown(wantedDialogObject, false); }

void WantedManager::ReturnBoards() {
  for (const engine::Handle<WantedBoard>& board : BeginActiveBoards) PoolManager::RePool(board.Get());
  // A handle left in the list would return its board a second time at the next Show, when the pool
  // may have given it out again.
  BeginActiveBoards.clear();
}

void WantedManager::Show(EnemyListRef waveEnemies, bool isShowDialog) {
  SetShown(wantedDialogObject, isShowDialog);
  ReturnBoards();
  // Stored even when there is no balance data, since the header counts need only the list.
  BeginActiveEnemies = waveEnemies;

  const EnemyListRef::List* list = BeginActiveEnemies.Get();
  const LevelDesigner* design = LevelDesigner::Instance();
  if (list && !list->empty() && !design) {
    engine::Log::Error("WantedManager: no balance data; the wanted dialog shows no board");
  }
  if (list && design) {
    // The whole list is counted first because a board gets its total when it is made. Normal and
    // boss forms have different indices: enemies with 4, 4 and 5 give {4: 2, 5: 1} and so two
    // boards.
    std::map<int, int> countByKind;
    for (const engine::Handle<Enemy>& handle : *list) {
      if (const Enemy* enemy = handle.Get()) ++countByKind[enemy->TemplateIndex()];
    }
    std::map<int, bool> made;
    for (const engine::Handle<Enemy>& handle : *list) {
      const Enemy* enemy = handle.Get();
      if (!enemy || made[enemy->TemplateIndex()]) continue;
      // Marked before the board is made, so a failure is not tried again for the next enemy of
      // that index.
      made[enemy->TemplateIndex()] = true;
      WantedBoard* board = CreateWantedBoard(*design, *enemy, countByKind[enemy->TemplateIndex()]);
      if (!board) continue;
      board->gameObject()->SetParent(wantedBoard.Get(), false);
      // Set on every use, so a pooled board does not keep a scale from before.
      board->transform().SetLocalScale(engine::Vector3(1));
      BeginActiveBoards.emplace_back(board);
    }
  }
  // Runs without any board too, so that an absent list hides the header.
  UpdateWantedStates();
}

void WantedManager::UpdateWantedStates() {
  const EnemyListRef::List* list = BeginActiveEnemies.Get();
  if (!list) {
    SetShown(wantedHeaderObject, false);
    return;
  }
  int normal = 0;
  int boss = 0;
  for (const engine::Handle<Enemy>& handle : *list) {
    const Enemy* enemy = handle.Get();
    // Carcasses and food boxes no longer count, so an enemy drops out as soon as its saved mode
    // leaves Battle.
    if (!enemy || enemy->BeginMode() != Enemy::Mode::Battle) continue;
    ++(enemy->TemplateIndex() % 2 != 0 ? boss : normal);
  }
  SetShown(wantedHeaderObject, normal > 0 || boss > 0);
  SetShown(wantedEnemyObject, normal > 0);
  SetShown(wantedBossObject, boss > 0);
  SetCount(tmpWantedEnemyCount, normal);
  SetCount(tmpWantedBossCount, boss);
}
