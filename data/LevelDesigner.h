#pragma once
// The game's balance data: one settings asset, "LevelDesigner" in the named resources, holding
// the wave table, enemy and ant statistics, upgrade tracks with their gem costs, the gains per
// upgrade step, the queen's experience line and the object templates code copies at run time.
// It is read-only while the game runs, except the saved upgrade ranks and the battle-ant and
// reward-food keys its few writers touch.
//
// The table invariants every query relies on are checked when the asset is read; broken data
// is a ContentError naming the table. Queries given an index outside a table log an error and
// give nothing instead of reading past the end.

#include <string>
#include <vector>

#include "data/ColonyTypes.h"
#include "engine/content/Asset.h"
#include "engine/content/Fields.h"
#include "engine/math/Math.h"
#include "engine/content/Resources.h"

namespace engine {
class GameObject;
}

class LevelDesigner : public engine::Asset {
  ENGINE_ASSET(LevelDesigner)
 public:
  // An object template in the named resources ("Enemies/Beetle"); empty when none is set.
  using Template = engine::ResourceRef<engine::GameObject>;

  enum class UpgradeType { HitPoint = 0, Attack = 1, ItemStock = 2, WorkSpeed = 3, MoveSpeed = 4, Eof = 5, Error = 6 };

  // One wave; entry w - 1 of the table describes wave w.
  struct WaveState {
    // Seconds before a wave starts; read through GetLevelDuration, whose index rule makes this
    // entry's value the delay before wave w + 1 (1-based) for entry w.
    float startDuration = 1;
    // Per enemy-table index, how many enemies of that entry the wave brings (even indices are
    // normal forms, odd ones boss forms).
    std::vector<int> enemySpawnCounts;
    void Fields(engine::FieldVisitor& f);
  };

  // Statistics of one enemy entry or one ant type. Readers cut hp, attack and itemStock to
  // whole numbers. For an enemy, itemStock is the food it yields and butcherSpeed the seconds of
  // butchering it; for an ant, itemStock is its box size.
  struct States {
    std::string key;  // enemies are found by it
    float hp = 0;
    float attack = 0;
    float attackSpeed = 0;  // attacks per second
    float itemStock = 0;
    float workSpeed = 0;
    float butcherSpeed = 0;
    float moveSpeed = 0;
    Template enemyTemplate;  // "template" in content: copied for a wave enemy of this entry
    std::string icon;        // image name shown on the wanted board
    int id = 0;              // looked up by GetEnemyInfoFromID only
    void Fields(engine::FieldVisitor& f);
  };

  // Gem cost of one upgrade step, indexed by GemType.
  struct GemExps {
    std::vector<int> counts;
    GemExps() = default;
    explicit GemExps(std::vector<int> exps) : counts(std::move(exps)) {}
    void Fields(engine::FieldVisitor& f);
  };

  // Gain of one owned upgrade step.
  struct BuffRates {
    int hpRate = 2;                // hit points per HitPoint step
    int atkRate = 1;               // attack per Attack step
    int itemStockRate = 1;         // box places per ItemStock step
    float miningSpeedRate = 0.1f;  // work speed per WorkSpeed step
    float moveSpeedRate = 0.1f;    // move speed per MoveSpeed step
    void Fields(engine::FieldVisitor& f);
  };

  // How many steps of each kind a rank owns, and which kinds the whole track holds at all.
  struct BuffCounts {
    int hp = 0;
    int attack = 0;
    int itemStock = 0;
    int workSpeed = 0;
    int moveSpeed = 0;
    bool isHaveHPBuff = false;
    bool isHaveAttackBuff = false;
    bool isHaveItemStockBuff = false;
    bool isHaveWorkBuff = false;
    bool isHaveSpeedBuff = false;
  };

  // The upgrade track of one ant type. Rank r owns the first r steps of levelUpQueue.
  struct UpgradeInfo {
    std::string antName;  // names the saved rank key
    std::vector<UpgradeType> levelUpQueue;
    std::vector<GemExps> expQueues;  // entry r: the cost of going from rank r to r + 1

    // The saved rank, under antName + "_UpgradeSaveData" (0 when never saved). Read from the
    // store once and cached; setting writes the store at once.
    int BeginUpgradeLevel() const;
    void SetBeginUpgradeLevel(int value);
    std::string SaveKey() const { return antName + "_UpgradeSaveData"; }

    // The highest rank: steps minus 1 (the last step is the track's end marker).
    int MaxLevel() const { return static_cast<int>(levelUpQueue.size()) - 1; }
    // The cost at `beginLevel` clamped to 0 .. MaxLevel: a rank at or past the end gives the
    // last step's cost.
    const GemExps& GetNeedExp(int beginLevel) const;

    BuffCounts GetBuffStates(int level) const;
    BuffCounts GetCurrentBuffStates() const { return GetBuffStates(BeginUpgradeLevel()); }
    // The preview of the next step.
    BuffCounts GetNextBuffStates() const { return GetBuffStates(engine::Mathf::AddSaturated(BeginUpgradeLevel(), 1)); }

    void Fields(engine::FieldVisitor& f);

   private:
    mutable int _beginUpgradeLevel = -1;  // -1: not read yet
  };

  struct LevelReward {
    int foodCount = 0;
    int bronzeCount = 0;
    int ironCount = 0;
    void Fields(engine::FieldVisitor& f);
  };

  // The two saved-integer keys of one battle ant.
  struct AntPath {
    std::string level;
    std::string hitPoint;
    AntPath() = default;
    AntPath(std::string levelPath, std::string hpPath) : level(std::move(levelPath)), hitPoint(std::move(hpPath)) {}
    void Fields(engine::FieldVisitor& f);
  };

  struct BattleAntSaveInfo {
    std::string sceneName;
    std::vector<AntPath> path;
    void Fields(engine::FieldVisitor& f);
  };

  // What one row of the wanted board shows for an enemy.
  struct WantedBoardContent {
    std::string icon;
    int count = 0;
    bool isBoss = false;
  };

  // ---- fields (design data; defaults are those of a new asset) -------------------------------
  Template counter3DTemplate;  // a floating counter with a text label
  float speedUpBuffTime = 180;  // seconds of the speed-up reward
  int antHPPlayer = 100;
  int antHPWorker = 10;
  int antHPBattle = 50;
  int antHPSheff = 100;
  std::string foodBoxPath;           // save path of the food store that old overflow food merges into
  std::string foodBoxPathOldWorld2;  // an older save path of the second world's food store
  Template foodTemplate;
  Template sandTemplate;
  Template eggTemplate;
  Template ugPanelEof;
  Template ugPanelHP;
  Template ugPanelAttack;
  Template ugPanelItemStock;
  Template ugPanelWorkSpeed;
  Template ugPanelMoveSpeed;
  BuffRates buffRates;
  Template wantedBoardTemplate;
  std::vector<std::string> enemyTypeIcons;  // not read by the game
  std::vector<States> enemyInfos;           // entry 2k: enemy kind k, entry 2k + 1: its boss form
  std::vector<WaveState> waveStates;
  std::vector<States> defaultAntInfos;         // index = WorkerType
  std::vector<UpgradeInfo> upgradeInformation;  // index = WorkerType
  std::vector<LevelReward> levelRewards;
  std::string foodBoxEnemyPath = "_ConstEnemies/Enemies/FoodBoxEnemy/ItemDistributor/FoodBox";
  std::vector<BattleAntSaveInfo> battleAntSaveInfos;
  std::vector<int> queenExpLine;  // ascending cumulative experience thresholds
  // Sheet texts for design-time import; not read while the game runs.
  std::string waveCode;
  std::string enemyCode;
  std::string defaultStateCode;
  std::string upgradeCode;
  std::string levelRewardCode;
  std::string queenExpLineCode;

  void Fields(engine::FieldVisitor& f) override;
  void OnLoaded() override;

  // ---- access ----------------------------------------------------------------------------------
  static std::string ScriptablePath() { return "LevelDesigner"; }
  // The cached asset, loaded by name on first use (and again once destroyed); null when missing.
  static LevelDesigner* Instance();
  static void ResetInstance();
  static void InitAB() {}

  // ---- plain lookups ---------------------------------------------------------------------------
  int MaxWave() const { return static_cast<int>(waveStates.size()); }
  const std::vector<int>& GetQueenExpLine() const { return queenExpLine; }
  float GetSpeedUpBuffTime() const { return speedUpBuffTime; }
  const BuffRates& GetBuffRates() const { return buffRates; }
  const States* GetDefaultAntInfo(WorkerType type) const;
  UpgradeInfo* GetUpgradeInfo(WorkerType type);
  const UpgradeInfo* GetUpgradeInfo(WorkerType type) const;
  int GetAntDefaultHP(WorkerType type) const;
  engine::GameObject* GetItemTemplate(ItemType type) const;
  engine::GameObject* GetUpgradePanelTemplate(UpgradeType type) const;
  const States* GetEnemyInfoFromListIndex(int index) const;
  const States* GetEnemyInfoFromName(const std::string& enemyName) const;
  const States* GetEnemyInfoFromID(int id) const;
  const LevelReward* GetLevelReward(int level) const;
  // A new copy of counter3DTemplate in the active scene; null when none is set.
  engine::GameObject* Create3DCounter() const;

  // ---- wave rules (wave numbers count from 1, the table from 0) --------------------------------
  int ClampWaveLevel(int waveLevel, bool& isOverFlow) const;
  int ClampWaveLevel(int waveLevel) const;
  float GetLevelDuration(int waveLevel) const;
  bool CheckIsBossLevel(int waveLevel) const;
  std::vector<int> GetAllEnemySpawnHistory(int waveLevel) const;
  static bool GetSpawnLR(int currentLevel) { return currentLevel % 2 == 0; }
  // The enemies of wave `waveLevel` (1 to MaxWave), inactive and named for their saved values.
  std::vector<engine::GameObject*> CreateNewWaveEnemies(int waveLevel, bool overFlowFlag) const;
  // An inactive copy of entry `index`'s template named `enemyName`; every IWaveEnemy on it is
  // then set up with the index.
  engine::GameObject* CreateWaveEnemy(int index, const std::string& enemyName) const;
  // The icon of the enemy's entry, the count, and whether the template index is a boss form.
  WantedBoardContent GetWantedBoardContent(const std::string& enemyKey, int templateIndex, int count) const;

  // ---- upgrades --------------------------------------------------------------------------------
  // For each gem kind (at least the five, more when a cost list is longer), the largest cost of
  // that kind among the next steps of the four tracks, and its short text.
  std::vector<std::string> GetMaxGemValueString(std::vector<int>& getGems) const;
  // Below 1000 in plain decimal; from 1000 on, whole thousands followed by "K".
  static std::string GemValueText(int value);

  // ---- saved battle ants and reward food -------------------------------------------------------
  int GetAllBattleAntsCount() const;
  void DebugRepairAllAnts() const;
  void SetDiedBattleAnts(const std::string& sceneName, int diedCount) const;
  // Kills alive ants of `targetPaths` in order while `diedCount` > 0, lowering it.
  static void SerDieAnt(int& diedCount, const std::vector<AntPath>& targetPaths);
  // Adds food to the fixed food-box enemy's box: its saved item string grows to at most 50
  // characters, the rest goes to its saved "Food" overflow count.
  void AddRewardFoodBox(int foodCount) const;

  // ---- design-time text ------------------------------------------------------------------------
  // Rows at "\n", cells at "\t"; flipped, result k holds cell k of every row that has one.
  static std::vector<std::vector<std::string>> SheetToList(const std::string& code, bool flipFlag);

 private:
  // Throws a ContentError naming the first broken table.
  void CheckInvariants(engine::FieldReadContext& where) const;
  bool checked_ = false;
};

ENGINE_ENUM(LevelDesigner::UpgradeType, "HitPoint", "Attack", "ItemStock", "WorkSpeed", "MoveSpeed", "Eof", "Error");
