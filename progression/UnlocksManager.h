#pragma once
// The scene's one manager of unlock areas. It holds the registered areas, the chains in which
// they open one after another, the level-lock areas that open with the player level and the
// saved step value (how far the unlock order has got). Whenever an area finishes its completion
// it re-walks the chains: it readies every area whose step has been reached and whose
// predecessors in its chain are completed, recomputes the player's experience and level, opens
// level-lock areas when the level rises and tells the colony that the dig targets changed.
//
// Experience and level, over the registered areas:
//   exp = sum of levelExp of the completed ones;
//   level = the first index i of levelLocks with exp < threshold(i), else the count of levelLocks;
//   threshold(i) = sum of levelExp of those (completed or not) with unlockStep < levelLocks[i]'s.

#include <functional>
#include <string>
#include <vector>

#include "colony/WorkPresenterSand.h"
#include "colony/WorkSpace.h"
#include "data/LevelValue.h"
#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "progression/UnlockArea.h"

class UnlocksManager : public engine::Component {
  ENGINE_COMPONENT(UnlocksManager)
 public:
  static constexpr float CutInDelay = 1;  // seconds every area's cut-in waits before it starts

  // A registered area: its two save keys (as SetPath wrote them), the area and its dig work.
  struct UnlockState {
    std::string id;
    engine::Handle<UnlockArea> unlockArea;
    engine::Handle<WorkPresenterSand> sandUnlock;

    UnlockState() = default;
    UnlockState(std::string path, UnlockArea* area, WorkPresenterSand* work)
        : id(std::move(path)), unlockArea(area), sandUnlock(work) {}
    void Fields(engine::FieldVisitor& f);
  };

  // One chain, in the order in which its areas open.
  struct UnlockNode {
    std::vector<engine::Handle<UnlockArea>> list;
    void Fields(engine::FieldVisitor& f);
  };

  // ---- designer fields -------------------------------------------------------------------------
  std::vector<UnlockState> unlocks;  // every registered area, in the unlock sheet's order
  std::vector<engine::Handle<UnlockArea>> levelLocks;  // ascending unlockStep; index i opens at level i + 1
  std::vector<UnlockNode> unlockNodes;                 // the chains
  engine::Handle<LevelValue> unlockStepValue;          // up-only: the largest unlockStep + 1 completed

  // Raised at the end of every chain walk.
  engine::Event<> OnAnyUnlocked;

  void Fields(engine::FieldVisitor& f) override;

  // The scene's manager: the first instance, inactive ones included, cached.
  static UnlocksManager* Main();

  // Writes the world index into every registered area; called before Init.
  void SetSceneLevel(int sceneLevel);
  // Initialises every area of the scene (registered or not), walks the chains once, and only
  // then makes every later walk ask the worker ants to re-plan.
  void Init();
  // The chain walk: readies areas, saves experience and level, opens level-lock areas on a
  // level rise, raises OnAnyUnlocked.
  void UpdateUnlockAreas();
  // The player level; `beginExp` receives the experience.
  int GetBeginLevel(int& beginExp) const;
  // The worker ants' dig target: of the registered areas that are Ready, not coming soon, shown
  // and have sand left, the one with the most sand (the earlier one on a tie); null if none.
  WorkSpace* GetMinSandUnlock() const;
  // Cuts every chain after `lastUnlock`'s step; `action` runs when `lastUnlock` is completed
  // (at once when it already is).
  void SetLastUnlock(UnlockArea& lastUnlock, std::function<void()> action);
  LevelValue* UnlockStepValue() const { return unlockStepValue.Get(); }
  // The sum of levelExp over every registered area.
  int GetAllExp() const;

  // ---- design-time commands (no effect on play) ------------------------------------------------
  // Imports the unlock order from a sheet (rows at line breaks, columns at tabs): row i belongs to
  // registered area i; column 0 is its number (below 0: a level lock at step -number; below
  // 1000: chain A; else chain B at number - 1000), column 2 its price, column 3 its mode word
  // ("Free", "Hide", "Lock", else Ready; "coming soon" also marks the area). Rebuilds the level
  // locks and the chains; a row past the registered areas or a broken row logs an error and
  // stops the import before any chain is built.
  void AutoLink(const std::string& spreadSheet);
  // Clean-up of every registered area's coming-soon marker; logs and stops at the first failure.
  void Finishing();
  // Each registered area's keys (sand key, tab, mode key), one line each.
  std::string GetPath() const;
  // Line i becomes the id and the keys of registered area i; throws when lines are missing.
  void SetPath(const std::string& unlockPath, bool setDirty);
  // Rewrites the keys of every area under the manager, inactive ones included.
  void ReplacePath(const std::string& from, const std::string& to);

 private:
  // The registered areas that still exist, in list order.
  std::vector<UnlockArea*> RegisteredAreas() const;
  int StepValue() const;
  void ReadyLevelLocks(int level, int step);
  // The manager's descendants shown in the scene whose names begin with "Lock" and end with
  // "_geo", in hierarchy order: the obstacle views the sheet rows hand out by index.
  std::vector<engine::GameObject*> ObstacleViews() const;
  // Cuts chain A and chain B (each ordered by step) at the ordered level locks.
  void BuildChains(std::vector<UnlockArea*> chainA, std::vector<UnlockArea*> chainB);
};
