/*
 * Reads the balance tables from one settings asset, checks them once and answers the colony's
 * questions about ants, enemies, waves, upgrades and rewards. Loading goes through Fields, or
 * through OnLoaded for a file without fields, and both end in CheckInvariants; the wave and
 * upgrade rules then index the tables relying on what it established. Instance hands out the
 * checked asset and caches it per engine. The tables hold only the design: upgrade ranks and the
 * state of battle ants live in the saved store, which the later methods read and write under keys
 * taken from the tables.
 */
#include "data/LevelDesigner.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "data/DataManager.h"
#include "data/IWaveEnemy.h"
#include "data/LevelValue.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/math/Random.h"

using engine::GameObject;
using engine::Log::ErrorF;

// ---- fields ------------------------------------------------------------------------------------

void LevelDesigner::WaveState::Fields(engine::FieldVisitor& f) {
  f("startDuration", startDuration);
  // The position in this list is the enemy's index in enemyInfos, and the number there is how many
  // of that enemy the wave spawns: {2, 0, 1} gives two of entry 0 and one of entry 2.
  f("enemySpawnCounts", enemySpawnCounts, engine::AtLeast(0));
}

void LevelDesigner::States::Fields(engine::FieldVisitor& f) {
  f("key", key);
  f("hp", hp, engine::AtLeast(0));
  f("attack", attack, engine::AtLeast(0));
  f("attackSpeed", attackSpeed);
  f("itemStock", itemStock, engine::AtLeast(0));
  f("workSpeed", workSpeed);
  f("butcherSpeed", butcherSpeed);
  f("moveSpeed", moveSpeed);
  // The content name differs from the member because template is a reserved word in C++.
  f("template", enemyTemplate);
  f("icon", icon);
  f("id", id);
}

void LevelDesigner::GemExps::Fields(engine::FieldVisitor& f) { f("counts", counts, engine::AtLeast(0)); }

void LevelDesigner::BuffRates::Fields(engine::FieldVisitor& f) {
  f("hpRate", hpRate, engine::AtLeast(0));
  f("atkRate", atkRate, engine::AtLeast(0));
  f("itemStockRate", itemStockRate, engine::AtLeast(0));
  f("miningSpeedRate", miningSpeedRate);
  f("moveSpeedRate", moveSpeedRate);
}

void LevelDesigner::UpgradeInfo::Fields(engine::FieldVisitor& f) {
  f("antName", antName);
  f("levelUpQueue", levelUpQueue);
  f("expQueues", expQueues);
}

void LevelDesigner::LevelReward::Fields(engine::FieldVisitor& f) {
  f("foodCount", foodCount, engine::AtLeast(0));
  f("bronzeCount", bronzeCount, engine::AtLeast(0));
  f("ironCount", ironCount, engine::AtLeast(0));
}

void LevelDesigner::AntPath::Fields(engine::FieldVisitor& f) {
  f("level", level);
  f("hitPoint", hitPoint);
}

void LevelDesigner::BattleAntSaveInfo::Fields(engine::FieldVisitor& f) {
  f("sceneName", sceneName);
  f("path", path);
}

void LevelDesigner::Fields(engine::FieldVisitor& f) {
  f("counter3DTemplate", counter3DTemplate);
  f("speedUpBuffTime", speedUpBuffTime);
  // The lower bound here is 1, not 0 as for the other numbers, so that an ant type never starts
  // with no hit points.
  f("antHPPlayer", antHPPlayer, engine::AtLeast(1));
  f("antHPWorker", antHPWorker, engine::AtLeast(1));
  f("antHPBattle", antHPBattle, engine::AtLeast(1));
  f("antHPSheff", antHPSheff, engine::AtLeast(1));
  f("foodBoxPath", foodBoxPath);
  f("foodBoxPathOldWorld2", foodBoxPathOldWorld2);
  f("foodTemplate", foodTemplate);
  f("sandTemplate", sandTemplate);
  f("eggTemplate", eggTemplate);
  f("ugPanelEof", ugPanelEof);
  f("ugPanelHP", ugPanelHP);
  f("ugPanelAttack", ugPanelAttack);
  f("ugPanelItemStock", ugPanelItemStock);
  f("ugPanelWorkSpeed", ugPanelWorkSpeed);
  f("ugPanelMoveSpeed", ugPanelMoveSpeed);
  f("buffRates", buffRates);
  f("wantedBoardTemplate", wantedBoardTemplate);
  f("enemyTypeIcons", enemyTypeIcons);
  f("enemyInfos", enemyInfos);
  f("waveStates", waveStates);
  f("defaultAntInfos", defaultAntInfos);
  f("upgradeInformation", upgradeInformation);
  f("levelRewards", levelRewards);
  f("foodBoxEnemyPath", foodBoxEnemyPath);
  f("battleAntSaveInfos", battleAntSaveInfos);
  f("queenExpLine", queenExpLine);
  f("waveCode", waveCode);
  f("enemyCode", enemyCode);
  f("defaultStateCode", defaultStateCode);
  f("upgradeCode", upgradeCode);
  f("levelRewardCode", levelRewardCode);
  f("queenExpLineCode", queenExpLineCode);
  if (f.IsReading()) {
    // Checked here, before the asset is registered, so a broken file leaves nothing behind.
    f.CheckAllConsumed();
    CheckInvariants(*f.readContext());
    // Set only after the check has passed, so OnLoaded and Instance can tell a checked asset from
    // one whose check threw.
    checked_ = true;
  }
}

void LevelDesigner::OnLoaded() {
  if (checked_) return;
  // A file without "fields" never reached the check in Fields.
  engine::FieldReadContext where("resources/" + name() + ".json");
  try {
    CheckInvariants(where);
  } catch (...) {
    // The asset already exists at this point, so it is destroyed before the error goes on to the
    // caller; otherwise a table that broke the rules would stay loaded.
    engine::Destroy(this);
    throw;
  }
  checked_ = true;
}

namespace {
// Names a nested table position for an error: "upgradeInformation[2].expQueues".
class FieldScope {
 public:
  // The parts are pushed from the outermost inwards and counted, so the destructor can remove
  // exactly as many.
  FieldScope(engine::FieldReadContext& where, std::initializer_list<std::string> parts) : where_(where) {
    for (const std::string& part : parts) {
      where_.PushField(part);
      ++depth_;
    }
  }
  // Runs during stack unwinding too, so the context gets its old position back when a failed check
  // leaves by exception.
  ~FieldScope() {
    for (int i = 0; i < depth_; ++i) where_.PopField();
  }
  // A copy would pop the same parts a second time, hence no copying.
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;

 private:
  engine::FieldReadContext& where_;
  int depth_ = 0;
};

std::string At(std::size_t index) { return fmt::format("[{}]", index); }
}  // namespace

// Establishes what the lookups below take for granted. Each failure opens a FieldScope first, so
// that the error names the exact table position. The checks rely on Fail leaving by exception: the
// line after the empty-table check already calls front().
void LevelDesigner::CheckInvariants(engine::FieldReadContext& where) const {
  if (waveStates.empty()) {
    FieldScope scope(where, {"waveStates"});
    where.Fail("the wave table needs at least one wave");
  }
  // The first wave sets the widest list, because GetAllEnemySpawnHistory starts from its counts
  // and has no slot for an enemy kind beyond them. Later waves may be shorter.
  const std::size_t firstWaveSize = waveStates.front().enemySpawnCounts.size();
  for (std::size_t w = 0; w < waveStates.size(); ++w) {
    const std::size_t size = waveStates[w].enemySpawnCounts.size();
    FieldScope scope(where, {"waveStates", At(w), "enemySpawnCounts"});
    // Every position in the list is used as an index into enemyInfos when the wave is created, so
    // a list longer than that table would name enemies that do not exist.
    if (size > enemyInfos.size()) {
      where.Fail(fmt::format("lists {} enemy-table entries, but enemyInfos has only {}", size, enemyInfos.size()));
    }
    if (size > firstWaveSize) {
      where.Fail(fmt::format("lists {} enemy-table entries, more than the first wave's {}", size, firstWaveSize));
    }
  }
  // The tables are indexed by the numeric value of WorkerType, so both this one and
  // upgradeInformation need exactly four entries, in enum order.
  if (defaultAntInfos.size() != kWorkerTypeCount) {
    FieldScope scope(where, {"defaultAntInfos"});
    where.Fail(fmt::format("needs one entry per ant type (Player, Work, Battle, Sheff), has {}", defaultAntInfos.size()));
  }
  if (upgradeInformation.size() != kWorkerTypeCount) {
    FieldScope scope(where, {"upgradeInformation"});
    where.Fail(fmt::format("needs one track per ant type (Player, Work, Battle, Sheff), has {}", upgradeInformation.size()));
  }
  for (std::size_t t = 0; t < upgradeInformation.size(); ++t) {
    const UpgradeInfo& track = upgradeInformation[t];
    // GetNeedExp clamps a rank to 0 through MaxLevel(), which takes MaxLevel() + 1 costs. The max
    // with 0 keeps a negative result from turning into a huge unsigned number.
    const std::size_t needed = static_cast<std::size_t>(std::max(track.MaxLevel() + 1, 0));
    if (track.expQueues.size() < needed) {
      FieldScope scope(where, {"upgradeInformation", At(t), "expQueues"});
      where.Fail(fmt::format("has {} costs, but a track of {} steps needs {}", track.expQueues.size(),
                             track.levelUpQueue.size(), needed));
    }
    // The upgrade boards show one cost per gem kind.
    for (std::size_t r = 0; r < track.expQueues.size(); ++r) {
      // More kinds than kGemTypeCount are accepted; GetMaxGemValueString widens its result for
      // them.
      if (track.expQueues[r].counts.size() < kGemTypeCount) {
        FieldScope scope(where, {"upgradeInformation", At(t), "expQueues", At(r), "counts"});
        where.Fail(fmt::format("has {} gem kinds, needs {}", track.expQueues[r].counts.size(), kGemTypeCount));
      }
    }
  }
  // The queen's level rules index the line.
  if (queenExpLine.empty()) {
    FieldScope scope(where, {"queenExpLine"});
    where.Fail("needs at least one threshold");
  }
  // Starts at 1 because each threshold is compared with the one before it. Equal neighbours fail
  // as well: {10, 20, 20} is reported at queenExpLine[2].
  for (std::size_t k = 1; k < queenExpLine.size(); ++k) {
    if (queenExpLine[k] <= queenExpLine[k - 1]) {
      FieldScope scope(where, {"queenExpLine", At(k)});
      where.Fail(fmt::format("{} is not above the threshold before it ({})", queenExpLine[k], queenExpLine[k - 1]));
    }
  }
}

// ---- access ------------------------------------------------------------------------------------

namespace {
// Kept in the engine's statics instead of a plain global, so the cached asset belongs to the
// current engine.
struct InstanceCache {
  engine::Handle<LevelDesigner> instance;
};
}  // namespace

LevelDesigner* LevelDesigner::Instance() {
  InstanceCache& cache = engine::Engine::Current().Statics<InstanceCache>();
  // An empty handle, as on first use or after ResetInstance, falls through to a new load.
  if (LevelDesigner* cached = cache.instance.Get()) return cached;
  LevelDesigner* loaded = engine::Engine::Current().resources().Load<LevelDesigner>(ScriptablePath());
  if (!loaded) {
    ErrorF("LevelDesigner: no settings asset '{}' in the resources", ScriptablePath());
    // The failure is not cached, so the next call tries the load again and logs again.
    return nullptr;
  }
  // The resources still hand out an asset whose check failed until its destruction is flushed.
  if (!loaded->checked_) loaded->OnLoaded();
  // Stored only after the check, so an exception from OnLoaded leaves the cache as it was and a
  // later call cannot return the rejected asset from it.
  cache.instance = loaded;
  return loaded;
}

void LevelDesigner::ResetInstance() { engine::Engine::Current().Statics<InstanceCache>().instance.Reset(); }

namespace {
// Why a template gave nothing: none set, or a name the resources lack.
std::string TemplateProblem(const LevelDesigner::Template& ref) {
  // Written to follow a field name in a log line, as in "counter3DTemplate is not set".
  return ref.empty() ? "is not set" : "names no template '" + ref.name() + "' in the resources";
}
}  // namespace

// ---- plain lookups -----------------------------------------------------------------------------

const LevelDesigner::States* LevelDesigner::GetDefaultAntInfo(WorkerType type) const {
  const int index = static_cast<int>(type);
  // An enum variable can hold a number without an enumerator, for instance one cast from an int,
  // so the index is checked even though the table's length is fixed at load.
  if (index < 0 || index >= static_cast<int>(defaultAntInfos.size())) {
    ErrorF("LevelDesigner.GetDefaultAntInfo: ant type {} is outside defaultAntInfos ({} entries)", index, defaultAntInfos.size());
    return nullptr;
  }
  // Points into the table itself, so the pointer is good only while the asset lives and the vector
  // is not resized.
  return &defaultAntInfos[static_cast<std::size_t>(index)];
}

const LevelDesigner::UpgradeInfo* LevelDesigner::GetUpgradeInfo(WorkerType type) const {
  const int index = static_cast<int>(type);
  if (index < 0 || index >= static_cast<int>(upgradeInformation.size())) {
    ErrorF("LevelDesigner.GetUpgradeInfo: ant type {} is outside upgradeInformation ({} entries)", index,
           upgradeInformation.size());
    return nullptr;
  }
  return &upgradeInformation[static_cast<std::size_t>(index)];
}

LevelDesigner::UpgradeInfo* LevelDesigner::GetUpgradeInfo(WorkerType type) {
  // Casting const away is legitimate here because this overload runs only on a non-const object.
  // Callers need the mutable track for SetBeginUpgradeLevel.
  return const_cast<UpgradeInfo*>(std::as_const(*this).GetUpgradeInfo(type));
}

int LevelDesigner::GetAntDefaultHP(WorkerType type) const {
  switch (type) {
    case WorkerType::Player: return antHPPlayer;
    case WorkerType::Work: return antHPWorker;
    case WorkerType::Battle: return antHPBattle;
    case WorkerType::Sheff: return antHPSheff;
  }
  // Reached only for a value outside the four enumerators, since each of those returns above.
  return 10;
}

GameObject* LevelDesigner::GetItemTemplate(ItemType type) const {
  switch (type) {
    case ItemType::Sand: return sandTemplate.Get();
    case ItemType::Food: return foodTemplate.Get();
    case ItemType::Egg: return eggTemplate.Get();
  }
  return nullptr;
}

GameObject* LevelDesigner::GetUpgradePanelTemplate(UpgradeType type) const {
  switch (type) {
    case UpgradeType::HitPoint: return ugPanelHP.Get();
    case UpgradeType::Attack: return ugPanelAttack.Get();
    case UpgradeType::ItemStock: return ugPanelItemStock.Get();
    case UpgradeType::WorkSpeed: return ugPanelWorkSpeed.Get();
    case UpgradeType::MoveSpeed: return ugPanelMoveSpeed.Get();
    case UpgradeType::Eof: return ugPanelEof.Get();
    // Error has no panel and shares the null result with values outside the enum.
    case UpgradeType::Error: break;
  }
  return nullptr;
}

// Takes the row number in enemyInfos, which is what wave lists and wave names use; the id and the
// key of an entry are separate fields with their own searches below.
const LevelDesigner::States* LevelDesigner::GetEnemyInfoFromListIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(enemyInfos.size())) {
    ErrorF("LevelDesigner.GetEnemyInfoFromListIndex: index {} is outside enemyInfos ({} entries)", index, enemyInfos.size());
    return nullptr;
  }
  return &enemyInfos[static_cast<std::size_t>(index)];
}

const LevelDesigner::States* LevelDesigner::GetEnemyInfoFromName(const std::string& enemyName) const {
  // The first match wins when two entries share a key. A failed search gives null without logging,
  // so reporting it is up to the caller.
  const auto it = std::find_if(enemyInfos.begin(), enemyInfos.end(), [&](const States& s) { return s.key == enemyName; });
  return it == enemyInfos.end() ? nullptr : &*it;
}

const LevelDesigner::States* LevelDesigner::GetEnemyInfoFromID(int id) const {
  const auto it = std::find_if(enemyInfos.begin(), enemyInfos.end(), [&](const States& s) { return s.id == id; });
  return it == enemyInfos.end() ? nullptr : &*it;
}

const LevelDesigner::LevelReward* LevelDesigner::GetLevelReward(int level) const {
  // Clamped by the wave table, which need not be as long as the reward list.
  const int index = ClampWaveLevel(level);
  // The clamp already rules out negative values, so only the upper end needs a check. With 20
  // waves and 15 rewards, level 17 stays 17 and ends here with null.
  if (index >= static_cast<int>(levelRewards.size())) {
    ErrorF("LevelDesigner.GetLevelReward: level {} gives index {}, outside levelRewards ({} entries)", level, index,
           levelRewards.size());
    return nullptr;
  }
  return &levelRewards[static_cast<std::size_t>(index)];
}

GameObject* LevelDesigner::Create3DCounter() const {
  const GameObject* original = counter3DTemplate.Get();
  if (!original) {
    ErrorF("LevelDesigner.Create3DCounter: counter3DTemplate {}", TemplateProblem(counter3DTemplate));
    return nullptr;
  }
  return engine::Instantiate(*original);
}

// ---- wave rules --------------------------------------------------------------------------------

int LevelDesigner::ClampWaveLevel(int waveLevel, bool& isOverFlow) const {
  // Works on zero-based table indices. With 20 waves, 25 becomes 19 and sets the flag, while -1
  // becomes 0 and leaves it false. The flag is written on every call, so callers need not
  // initialise it.
  isOverFlow = false;
  const int last = MaxWave() - 1;
  if (waveLevel > last) {
    isOverFlow = true;
    waveLevel = last;
  }
  return std::max(waveLevel, 0);
}

int LevelDesigner::ClampWaveLevel(int waveLevel) const {
  bool isOverFlow = false;
  return ClampWaveLevel(waveLevel, isOverFlow);
}

float LevelDesigner::GetLevelDuration(int waveLevel) const {
  // Indexed by the wave number itself, not wave - 1 as the other rules are: the delay before
  // wave w is the startDuration of the entry after wave w's own.
  return waveStates[static_cast<std::size_t>(ClampWaveLevel(waveLevel))].startDuration;
}

bool LevelDesigner::CheckIsBossLevel(int waveLevel) const {
  // Wave numbers start at 1, hence the - 1; a number past the table is judged by the last wave.
  const std::vector<int>& counts = waveStates[static_cast<std::size_t>(ClampWaveLevel(waveLevel - 1))].enemySpawnCounts;
  // Odd positions are the boss forms, so the loop looks at 1, 3, 5 and so on. Counts of {3, 0, 2,
  // 1} make a boss wave through position 3, and {3, 0, 2, 0} do not.
  for (std::size_t i = 1; i < counts.size(); i += 2) {
    if (counts[i] >= 1) return true;
  }
  return false;
}

std::vector<int> LevelDesigner::GetAllEnemySpawnHistory(int waveLevel) const {
  // The first wave's raw counts, then a 1 for every kind a later wave up to waveLevel - 1 has.
  std::vector<int> seen = waveStates.front().enemySpawnCounts;
  // Saturating, so that the lowest int does not wrap round to a large index. Wave level 1 or less
  // gives 0 or below, the loop is skipped and only the first wave counts.
  int lastEntry = engine::Mathf::SubtractSaturated(waveLevel, 1);
  if (lastEntry > MaxWave() - 1) {
    ErrorF("LevelDesigner.GetAllEnemySpawnHistory: wave level {} is past the wave table ({} waves); the whole table counts",
           waveLevel, MaxWave());
    lastEntry = MaxWave() - 1;
  }
  for (int e = 1; e <= lastEntry; ++e) {
    const std::vector<int>& counts = waveStates[static_cast<std::size_t>(e)].enemySpawnCounts;
    // The second bound matters only as long as the load check holds as well: it keeps the write
    // inside the first wave's list.
    for (std::size_t i = 0; i < counts.size() && i < seen.size(); ++i) {
      if (counts[i] >= 1) seen[i] = 1;
    }
  }
  std::vector<int> normalForms;
  // Keeps the even positions, the normal forms, so slot n of the result stands for enemy entry 2n.
  // With a first wave of {2, 0, 0, 0} and a second of {0, 1, 3, 0}, wave level 2 gives {2, 1}: the
  // first raw count stays, the later kind is marked with 1, and the boss mark at position 1 is
  // dropped.
  for (std::size_t i = 0; i < seen.size(); i += 2) normalForms.push_back(seen[i]);
  return normalForms;
}

namespace {
// Falls back to 0 with an error when the scene cannot supply the counter, so the wave is still
// created.
int CurrentOverFlowLevel() {
  const DataManager* data = DataManager::Main();
  if (!data || !data->overFlowLevel) {
    ErrorF("LevelDesigner.CreateNewWaveEnemies: no DataManager with an overFlowLevel in the scene; overflow names use 0");
    return 0;
  }
  return data->overFlowLevel->Value();
}
}  // namespace

std::vector<GameObject*> LevelDesigner::CreateNewWaveEnemies(int waveLevel, bool overFlowFlag) const {
  engine::Log::Info("WaveLevel" + std::to_string(waveLevel));
  const int w = waveLevel - 1;
  // Does not clamp as the other wave rules do: an overflow wave has to come in with a level inside
  // the table and be told apart by overFlowFlag.
  if (w < 0 || w >= MaxWave()) {
    ErrorF("LevelDesigner.CreateNewWaveEnemies: wave level {} is outside the wave table (1 to {})", waveLevel, MaxWave());
    return {};
  }
  // Overflow waves reuse table entries, so without the suffix their enemies would get the names of
  // the regular wave, and with them its saved keys.
  const std::string suffix = overFlowFlag ? "_over" + std::to_string(CurrentOverFlowLevel()) : "";
  std::vector<GameObject*> enemies;
  const std::vector<int>& counts = waveStates[static_cast<std::size_t>(w)].enemySpawnCounts;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    for (int j = 0; j < counts[i]; ++j) {
      // The name uses the zero-based wave index. The second enemy of entry 0 in wave level 3 is
      // "0_Wave_2_Enemy_1", and with overflow level 4 it is "0_Wave_2_Enemy_1_over4". Changing the
      // format changes the keys derived from it.
      const std::string name = fmt::format("{}_Wave_{}_Enemy_{}{}", i, w, j, suffix);
      // An enemy that could not be created is left out, so the result can be shorter than the sum
      // of the counts; CreateWaveEnemy has logged the reason.
      if (GameObject* enemy = CreateWaveEnemy(static_cast<int>(i), name)) enemies.push_back(enemy);
    }
  }
  return enemies;
}

GameObject* LevelDesigner::CreateWaveEnemy(int index, const std::string& enemyName) const {
  const States* info = GetEnemyInfoFromListIndex(index);
  if (!info) {
    ErrorF("LevelDesigner.CreateWaveEnemy: no enemy entry {} for '{}'", index, enemyName);
    return nullptr;
  }
  const GameObject* original = info->enemyTemplate.Get();
  if (!original) {
    ErrorF("LevelDesigner.CreateWaveEnemy: the template of enemy entry {} ('{}') {}", index, info->key,
           TemplateProblem(info->enemyTemplate));
    return nullptr;
  }
  GameObject* enemy = engine::Instantiate(*original);
  // The enemy is returned inactive, so activating it is left to the caller.
  enemy->SetActive(false);
  // Named before the set-up: the enemy's saved keys come from its path.
  enemy->SetName(enemyName);
  for (engine::Component* component : enemy->components()) {
    // IWaveEnemy is not a Component, so the cast looks across to another base of the actual class.
    // Each component that implements it is told the table index.
    if (auto* waveEnemy = dynamic_cast<IWaveEnemy*>(component)) waveEnemy->SetUpWaveEnemy(index);
  }
  return enemy;
}

LevelDesigner::WantedBoardContent LevelDesigner::GetWantedBoardContent(const std::string& enemyKey, int templateIndex,
                                                                       int count) const {
  WantedBoardContent content;
  content.count = count;
  // Follows the same pairing as the wave lists: entry 2 is a normal form, entry 3 a boss form.
  content.isBoss = templateIndex % 2 != 0;
  if (const States* info = GetEnemyInfoFromName(enemyKey)) {
    content.icon = info->icon;
  } else {
    // The board still gets its count and boss mark; only the icon keeps its default.
    ErrorF("LevelDesigner.GetWantedBoardContent: no enemy entry with key '{}'", enemyKey);
  }
  return content;
}

// ---- upgrades ----------------------------------------------------------------------------------

int LevelDesigner::UpgradeInfo::BeginUpgradeLevel() const {
  // -1 means not read yet. The rank is fetched from the store once and then served from memory, so
  // a direct change to the stored number goes unseen after the first read.
  if (_beginUpgradeLevel == -1) _beginUpgradeLevel = engine::PlayerPrefs::GetInt(SaveKey(), 0);
  return _beginUpgradeLevel;
}

void LevelDesigner::UpgradeInfo::SetBeginUpgradeLevel(int value) {
  // Memory and store are written together, since BeginUpgradeLevel does not look at the store
  // again once it has a rank.
  _beginUpgradeLevel = value;
  engine::PlayerPrefs::SetInt(SaveKey(), value);
}

const LevelDesigner::GemExps& LevelDesigner::UpgradeInfo::GetNeedExp(int beginLevel) const {
  int index = beginLevel;
  // A rank below 0 gets the first cost and one past the end keeps getting the last. If MaxLevel()
  // is -1, rank 0 becomes -1 and is caught by the check below.
  if (index < 0) index = 0;
  else if (index > MaxLevel()) index = MaxLevel();
  if (index < 0 || index >= static_cast<int>(expQueues.size())) {
    // Only a track without steps gets here: it has no cost to give.
    ErrorF("LevelDesigner.GetNeedExp: rank {} of '{}' has no cost ({} costs)", beginLevel, antName, expQueues.size());
    // Static because the function returns a reference, which must outlive the call. Its counts are
    // those of a default GemExps, so callers should not assume five entries.
    static const GemExps none;
    return none;
  }
  return expQueues[static_cast<std::size_t>(index)];
}

LevelDesigner::BuffCounts LevelDesigner::UpgradeInfo::GetBuffStates(int level) const {
  BuffCounts counts;
  // The first `level` steps of the queue are owned. Testing for 0 or less comes before the cast,
  // as a negative level would otherwise become a huge number and own everything.
  const std::size_t owned = level <= 0 ? 0 : std::min(static_cast<std::size_t>(level), levelUpQueue.size());
  // Goes over the whole queue, not just the owned part: the counters take owned steps only, while
  // the isHave flags tell whether the track offers that upgrade at all. Level 2 of {HitPoint,
  // Attack, MoveSpeed} gives hp 1, attack 1, moveSpeed 0 and all three flags set.
  for (std::size_t i = 0; i < levelUpQueue.size(); ++i) {
    const bool isOwned = i < owned;
    switch (levelUpQueue[i]) {
      case UpgradeType::HitPoint:
        counts.hp += isOwned ? 1 : 0;
        counts.isHaveHPBuff = true;
        break;
      case UpgradeType::Attack:
        counts.attack += isOwned ? 1 : 0;
        counts.isHaveAttackBuff = true;
        break;
      case UpgradeType::ItemStock:
        counts.itemStock += isOwned ? 1 : 0;
        counts.isHaveItemStockBuff = true;
        break;
      case UpgradeType::WorkSpeed:
        counts.workSpeed += isOwned ? 1 : 0;
        counts.isHaveWorkBuff = true;
        break;
      case UpgradeType::MoveSpeed:
        counts.moveSpeed += isOwned ? 1 : 0;
        counts.isHaveSpeedBuff = true;
        break;
      // These two entries still use up a position in the queue, so they count towards the level
      // without giving a buff.
      case UpgradeType::Eof:
      case UpgradeType::Error:
        break;
    }
  }
  return counts;
}

std::vector<std::string> LevelDesigner::GetMaxGemValueString(std::vector<int>& getGems) const {
  // Whatever the caller passed in is discarded; the list then holds one number per gem kind,
  // parallel to the returned texts.
  getGems.assign(kGemTypeCount, 0);
  for (int type = 0; type < kWorkerTypeCount; ++type) {
    const UpgradeInfo* track = GetUpgradeInfo(static_cast<WorkerType>(type));
    if (!track) continue;
    const std::vector<int>& cost = track->GetNeedExp(track->BeginUpgradeLevel()).counts;
    if (cost.size() > getGems.size()) getGems.resize(cost.size(), 0);
    // Takes the highest single cost per gem among the tracks at their current ranks, not the sum:
    // {5, 0} and {3, 2} give {5, 2}.
    for (std::size_t g = 0; g < cost.size(); ++g) getGems[g] = std::max(getGems[g], cost[g]);
  }
  std::vector<std::string> texts;
  texts.reserve(getGems.size());
  for (const int value : getGems) texts.push_back(GemValueText(value));
  return texts;
}

std::string LevelDesigner::GemValueText(int value) {
  if (value < 1000) return std::to_string(value);
  // Integer division cuts off the remainder, so 1000 and 1999 both read "1K", and 999 is still
  // written in full.
  return std::to_string(value / 1000) + "K";
}

// ---- saved battle ants and reward food ---------------------------------------------------------

namespace {
bool IsAlive(const LevelDesigner::AntPath& ant) {
  // Both values must be above zero, so an ant of level 2 with 0 hit points counts as dead.
  return LevelValue::GetLevelValue(ant.level, 0)->Value() > 0 && LevelValue::GetLevelValue(ant.hitPoint, 0)->Value() > 0;
}
}  // namespace

int LevelDesigner::GetAllBattleAntsCount() const {
  int count = 0;
  for (const BattleAntSaveInfo& info : battleAntSaveInfos) {
    for (const AntPath& ant : info.path) if (IsAlive(ant)) ++count;
  }
  return count;
}

void LevelDesigner::DebugRepairAllAnts() const {
  // Straight on the shared values: no up-only rule applies.
  for (const BattleAntSaveInfo& info : battleAntSaveInfos) {
    for (const AntPath& ant : info.path) {
      // The level becomes 1 whatever it was, and together with the hit points this meets both
      // conditions of IsAlive.
      LevelValue::GetLevelValue(ant.level, 0)->SetValue(1);
      LevelValue::GetLevelValue(ant.hitPoint, 0)->SetValue(1000);
    }
  }
}

// Kills living ants in list order and lowers diedCount by one for each, so the caller sees how
// many deaths are still to be placed.
void LevelDesigner::SerDieAnt(int& diedCount, const std::vector<AntPath>& targetPaths) {
  for (const AntPath& ant : targetPaths) {
    if (diedCount <= 0) return;
    // Dead ants use up none of the count. This also lets the second pass of SetDiedBattleAnts go
    // over the same scene again.
    if (!IsAlive(ant)) continue;
    // Only the hit points are cleared; the ant's level is kept.
    LevelValue::GetLevelValue(ant.hitPoint, 0)->SetValue(0);
    --diedCount;
  }
}

void LevelDesigner::SetDiedBattleAnts(const std::string& sceneName, int diedCount) const {
  const auto scene = std::find_if(battleAntSaveInfos.begin(), battleAntSaveInfos.end(),
                                  [&](const BattleAntSaveInfo& info) { return info.sceneName == sceneName; });
  // The named scene pays first. With three deaths and two living ants there, both die and one
  // death goes on to the random pass; an unknown scene name sends all of them there.
  if (scene != battleAntSaveInfos.end()) SerDieAnt(diedCount, scene->path);
  if (diedCount <= 0) return;
  // The rest die anywhere: every ant of every scene, in an order sorted on a fresh random key.
  std::vector<std::pair<float, AntPath>> keyed;
  for (const BattleAntSaveInfo& info : battleAntSaveInfos) {
    for (const AntPath& ant : info.path) keyed.emplace_back(engine::Random::value(), ant);
  }
  // Compares the keys alone, and ants with equal keys stay in table order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<AntPath> shuffled;
  shuffled.reserve(keyed.size());
  for (auto& [key, ant] : keyed) shuffled.push_back(std::move(ant));
  // If the deaths outnumber the living ants, the remainder is dropped.
  SerDieAnt(diedCount, shuffled);
}

void LevelDesigner::AddRewardFoodBox(int foodCount) const {
  constexpr std::size_t kMaxItemCharacters = 50;
  // The item string holds one character per item, the digit of its ItemType, so food is '1'.
  const char foodDigit = static_cast<char>('0' + static_cast<int>(ItemType::Food));
  const std::string itemKey = foodBoxEnemyPath + "Item";
  std::string items = engine::PlayerPrefs::GetString(itemKey, "");
  // Fills the string up to 50 characters and leaves the rest in foodCount. With 48 characters
  // saved and 5 food to add, two digits are appended and 3 go to the counter below; a string
  // already full passes on everything.
  while (foodCount > 0 && items.size() < kMaxItemCharacters) {
    items += foodDigit;
    --foodCount;
  }
  engine::PlayerPrefs::SetString(itemKey, items);
  if (foodCount > 0) {
    const std::string overflowKey = foodBoxEnemyPath + "Food";
    // Adds to what earlier rewards left over, and saturates so that a large total stays at the int
    // limit instead of wrapping negative.
    engine::PlayerPrefs::SetInt(overflowKey, engine::Mathf::AddSaturated(engine::PlayerPrefs::GetInt(overflowKey, 0), foodCount));
  }
}

// ---- design-time text --------------------------------------------------------------------------

namespace {
// Every piece between separators, empty ones included.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  // The text after the last separator is a piece as well, so "a,,b" split at commas gives three
  // pieces and an empty text gives one empty piece.
  pieces.push_back(text.substr(start));
  return pieces;
}
}  // namespace

std::vector<std::vector<std::string>> LevelDesigner::SheetToList(const std::string& code, bool flipFlag) {
  std::vector<std::vector<std::string>> rows;
  // Lines are rows and tabs separate cells. A final line break therefore yields one more row with
  // a single empty cell.
  for (const std::string& line : Split(code, '\n')) rows.push_back(Split(line, '\t'));
  if (!flipFlag) return rows;
  // Rows may differ in length, so the longest one decides how many columns the flipped table has.
  std::size_t columns = 0;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  std::vector<std::vector<std::string>> flipped(columns);
  for (const auto& row : rows) {
    // A short row adds nothing to the columns it lacks: {a, b} and {c} flip to {a, c} and {b}, so
    // a cell's position in a flipped column equals its row number only when the rows before it
    // reach that column.
    for (std::size_t k = 0; k < row.size(); ++k) flipped[k].push_back(row[k]);
  }
  return flipped;
}
