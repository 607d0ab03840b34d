#pragma once
// The queen turns food into new ants. Every food brought to her feeding work space is one
// experience point; her experience is measured against the balance data's line of cumulative
// thresholds, each passed threshold lets her rise one level, and every level lays one egg into
// her box. She rises only when the previous egg is gone (hatched, back in the pool) and an ant
// slot is free, and she stops eating while she is full. Level and experience are saved.
//
// With L level-ups so far, E experience and a line of n thresholds:
//   reached(E) = thresholds <= E;  next = line[min(L, n - 1)];  previous = the one before it or 0.

#include <string>
#include <vector>

#include "colony/IWork.h"
#include "colony/ItemBox.h"
#include "colony/WorkSpace.h"
#include "data/LevelValue.h"
#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/flow/Task.h"
#include "engine/ui/Text.h"

class Item;

class Queen : public engine::Component, public IWork {
  ENGINE_COMPONENT(Queen)
 public:
  static constexpr float FoodFlightTime = 0.5f;  // a food's flight from the worker to her

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<WorkSpace> myWorkSpace;  // her feeding zone: admits ants that carry food
  engine::Handle<LevelValue> level;       // level-ups so far; the level shown is one more
  engine::Handle<LevelValue> exp;         // one point per food eaten
  engine::Handle<ItemBox> myBox;          // her laid eggs wait here
  engine::Handle<engine::ui::Text> msgBeginLevel;
  engine::Handle<engine::ui::Text> msgNextExp;
  engine::Handle<engine::GameObject> eggDistributor;  // the zone that hands her eggs to ants

  // ---- run time --------------------------------------------------------------------------------
  bool _absoluteEatLock = false;  // set: she never eats
  int _sceneLevel = 0;            // the world index, for level codes
  engine::Event<> OnUpdateQueenState;  // after every state update; the feeders re-plan on it

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;

  // The scene's queen: the first instance, inactive ones included, cached.
  static Queen* Main();

  // One feeding by `beginWorker`.
  void ICompleteAction(Worker& beginWorker) override;

  // Takes an egg from the pool, shows it at her position and puts it into her box.
  void CreateEgg();
  void AbsoluteEatLock(bool flag);
  void UpdateEatActive();
  // Refreshes the labels and, when she is owed a level and may rise, rises one level and lays.
  void UpdateQueenState(int beginExp);
  void UpdateLevelView(int beginExp);
  void SetSceneLevel(int sceneLevel) { _sceneLevel = sceneLevel; }
  // Experience to her next threshold (or the last one).
  void DebugLevelUp();

  // ---- read only -------------------------------------------------------------------------------
  bool CheckLevelLimit() const;  // no ant slot is free
  bool IsLevelMax() const;
  bool StopperFlag() const;  // she has enough for her next level
  bool IsEatActive() const;
  bool HaveEgg() const;
  bool IsAnyExistEgg() const;  // an egg of the pool is handed out, wherever it is
  ItemBox* MyBox() const { return myBox.Get(); }
  WorkSpace* FoodSweeper() const { return myWorkSpace.Get(); }
  engine::GameObject* EggDistributor() const { return eggDistributor.Get(); }
  int Level() const;
  int Exp() const;

  // Design-time key tools. GetPath: level key, tab, experience key, tab, her box's path; SetPath
  // takes the second tab-separated field as the experience key; ReplacePath changes nothing.
  std::string GetPath() const;
  void SetPath(const std::string& queenPath, bool setDirty);
  void ReplacePath(const std::string& from, const std::string& to) {
    (void)from;
    (void)to;
  }

 private:
  static const std::vector<int>& ExpLine();
  // Throws a ContentError naming the balance file when her line has no threshold.
  static void CheckExpLine();
  static Item* EggTemplate();
  static int Reached(const std::vector<int>& line, int experience);
  bool SlotFree() const;
  int NextThreshold() const;
  int PreviousThreshold() const;
  void SetExp(int value);
  void ClampBeginExp();
  void ClampOverflowExp();
  void FlyToQueen(Item& food);
  engine::Task<> LateStart(engine::CancellationToken ct);
};
