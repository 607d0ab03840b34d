// The balance data: the shipped file and its invariants, the wave rules, upgrade ranks and gem
// texts, broken files, out-of-range queries, and the battle-ant and reward-food writers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "data/DataTypes.h"
#include "data/IWaveEnemy.h"
#include "data/LevelDesigner.h"
#include "data/LevelValue.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Json;
using engine::LogLevel;
using UpgradeType = LevelDesigner::UpgradeType;

// ---- the shipped balance file --------------------------------------------------------------------

class ShippedBalanceTest : public engine::testing::EngineFixture {
 protected:
  // The content directory comes in from the build as ANTCOLONY_TEST_CONTENT_DIR, so these tests
  // read real content and not a fixture file. The types are registered here, before a test body
  // can ask for the asset.
  ShippedBalanceTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) { RegisterDataTypes(); }
};

// Position i of a wave's counts is an index into enemyInfos, so the sum pairs the two lists by
// index. There is no bounds check: the counts must not be longer than enemyInfos. Each hp is cut
// to an int before it is multiplied, so counts {3, 0, 0, 1} with hp 10 at entry 0 and 50 at entry
// 3 give 80.
int TotalEnemyHp(const LevelDesigner& data, const LevelDesigner::WaveState& wave) {
  int total = 0;
  for (std::size_t i = 0; i < wave.enemySpawnCounts.size(); ++i) {
    total += wave.enemySpawnCounts[i] * static_cast<int>(data.enemyInfos[i].hp);
  }
  return total;
}

TEST_F(ShippedBalanceTest, LoadsByNameOnceAndKeepsItsInvariants) {
  LevelDesigner* data = LevelDesigner::Instance();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(LevelDesigner::Instance(), data);
  EXPECT_EQ(log().Count(LogLevel::Error), 0);

  // Fatal on purpose, since front() on an empty wave table would be undefined behaviour.
  ASSERT_GE(data->MaxWave(), 1);
  const std::size_t firstWave = data->waveStates.front().enemySpawnCounts.size();
  // A row may be shorter than the first wave's, but not longer. A row longer than enemyInfos would
  // index past the enemy table in code such as TotalEnemyHp.
  for (const auto& wave : data->waveStates) {
    EXPECT_LE(wave.enemySpawnCounts.size(), data->enemyInfos.size());
    EXPECT_LE(wave.enemySpawnCounts.size(), firstWave);
  }
  EXPECT_EQ(data->defaultAntInfos.size(), 4u);
  ASSERT_EQ(data->upgradeInformation.size(), 4u);
  for (const auto& track : data->upgradeInformation) {
    // Costs are looked up by rank from 0 up to and including MaxLevel(), so a track needs one cost
    // more than its highest rank. With a highest rank of 3, that is four costs.
    EXPECT_GE(static_cast<int>(track.expQueues.size()), track.MaxLevel() + 1) << track.antName;
    for (const auto& cost : track.expQueues) EXPECT_GE(cost.counts.size(), 5u) << track.antName;
  }
  ASSERT_FALSE(data->queenExpLine.empty());
  EXPECT_TRUE(std::is_sorted(data->queenExpLine.begin(), data->queenExpLine.end()));

  // Dropping the cache loads the same asset again from the resources.
  LevelDesigner::ResetInstance();
  // The address is compared and not the contents, so a reset must not leave a second copy of the
  // balance data beside the first.
  EXPECT_EQ(LevelDesigner::Instance(), data);
}

TEST_F(ShippedBalanceTest, EnemyTableHoldsANormalAndABossFormOfEveryKind) {
  const LevelDesigner& data = *LevelDesigner::Instance();
  ASSERT_EQ(data.enemyInfos.size() % 2, 0u);
  std::set<std::string> keys;
  // Entries come in pairs, with the normal form at the even index and its boss right after it.
  // Testing k + 1 against the size also holds for an empty table, where size() - 1 would wrap
  // around.
  for (std::size_t k = 0; k + 1 < data.enemyInfos.size(); k += 2) {
    const auto& normal = data.enemyInfos[k];
    const auto& boss = data.enemyInfos[k + 1];
    EXPECT_GT(boss.hp, normal.hp) << boss.key;
    EXPECT_GT(boss.itemStock, normal.itemStock) << boss.key;
    keys.insert(normal.key);
    keys.insert(boss.key);
  }
  // The set drops repeated keys, so equal sizes prove that no two entries share one. Twelve
  // entries with one repeated key would leave eleven here.
  EXPECT_EQ(keys.size(), data.enemyInfos.size()) << "every entry must be reachable by its key";
  // Every normal kind shows up by the end of the table.
  for (const int seen : data.GetAllEnemySpawnHistory(data.MaxWave())) EXPECT_GT(seen, 0);
}

TEST_F(ShippedBalanceTest, WavesGrowWithABossEveryFifthWave) {
  const LevelDesigner& data = *LevelDesigner::Instance();
  // Boss and normal waves are compared with the last wave of their own sort, because a normal wave
  // may well be weaker than the boss wave before it. Wave 6 is measured against wave 4, and wave
  // 10 against wave 5. Starting from zero also demands that the first wave of each sort has some
  // hit points.
  int lastNormal = 0;
  int lastBoss = 0;
  for (int wave = 1; wave <= data.MaxWave(); ++wave) {
    const bool boss = data.CheckIsBossLevel(wave);
    EXPECT_EQ(boss, wave % 5 == 0) << "wave " << wave;
    // Wave numbers start at 1 and waveStates at 0, hence the step down by one. CheckIsBossLevel
    // takes the wave number as it is.
    const int hp = TotalEnemyHp(data, data.waveStates[static_cast<std::size_t>(wave - 1)]);
    EXPECT_GT(hp, boss ? lastBoss : lastNormal) << "wave " << wave;
    (boss ? lastBoss : lastNormal) = hp;
  }
}

TEST_F(ShippedBalanceTest, UpgradeCostsRiseAndEveryTrackEndsFree) {
  const LevelDesigner& data = *LevelDesigner::Instance();
  for (const auto& track : data.upgradeInformation) {
    ASSERT_GE(track.MaxLevel(), 1) << track.antName;
    EXPECT_EQ(track.levelUpQueue.back(), UpgradeType::Eof) << track.antName;
    // Ranks start at 1 so that rank - 1 is a valid cost, and stop below the highest rank, whose
    // cost is zero and would break the rise. For a highest rank of 3 this compares ranks 1 with 0
    // and 2 with 1. Just the first gem kind has to rise.
    for (int rank = 1; rank < track.MaxLevel(); ++rank) {
      EXPECT_GT(track.GetNeedExp(rank).counts[0], track.GetNeedExp(rank - 1).counts[0]) << track.antName << " rank " << rank;
    }
    // Nothing is left to buy at the highest rank, so it offers no gems.
    for (const int count : track.GetNeedExp(track.MaxLevel()).counts) EXPECT_EQ(count, 0) << track.antName;
  }
}

// ---- balance files written by the tests ------------------------------------------------------------

// A wave enemy that records how the balance data set it up.
class WaveBug : public engine::Component, public IWaveEnemy {
  ENGINE_COMPONENT(WaveBug)
 public:
  // -1 is no table index, so an enemy that was not set up cannot be mistaken for one of entry 0.
  int templateIndex = -1;
  std::string nameAtSetUp;
  // Starts as true so that a check for false passes only if SetUpWaveEnemy really ran on an
  // inactive object.
  bool activeAtSetUp = true;
  // Copies the name and the active state at the moment of the call. Reading them later would not
  // show whether the object was named and switched off before its set-up.
  void SetUpWaveEnemy(int index) override {
    templateIndex = index;
    nameAtSetUp = name();
    activeAtSetUp = gameObject()->activeSelf();
  }
};

// Makes a new content directory for one fixture and returns its path; the caller has to delete it.
// The process id keeps test processes running side by side apart, and the counter does the same
// for fixtures within one process.
std::filesystem::path MakeTempContent() {
  static int counter = 0;
  const auto root = std::filesystem::temp_directory_path() /
                    ("balance-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::create_directories(root / "resources");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before an engine can read it. SmallBalance names this template "Bug" for its enemies and
  // its food.
  std::ofstream(root / "resources" / "Bug.json") << R"({"template": {"name": "Bug", "components": [{"type": "WaveBug"}]}})";
  return root;
}

// Turns each row into an object with a "counts" list, so {{1, 2}, {3}} becomes two costs. Rows may
// differ in length, which the gem tests rely on.
Json Costs(std::initializer_list<std::vector<int>> rows) {
  Json list = Json::array();
  for (const auto& row : rows) list.push_back({{"counts", row}});
  return list;
}

// Ten waves; wave-table entry i waits i + 0.5 s.
Json SmallBalance() {
  Json waves = Json::array();
  // Even positions are normal enemies and odd ones are bosses, two per kind. The first row
  // therefore asks for three Ant0, one Ant1Boss and two Ant2. It spans all six enemy entries,
  // because no later row may be longer than the first.
  const std::vector<std::vector<int>> counts = {
      {3, 0, 0, 1, 2, 0}, {0, 0, 4, 0, 0, 0}, {1}, {0, 0, 5, 0, 7, 0}, {1}, {1}, {1}, {1}, {1}, {0, 1}};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    waves.push_back({{"startDuration", static_cast<double>(i) + 0.5}, {"enemySpawnCounts", counts[i]}});
  }
  Json enemies = Json::array();
  // Kind k fills entries 2k and 2k + 1. The ids differ from the list positions on purpose:
  // Ant2Boss is entry 5 but has id 21, so a lookup that mixes up id and index is caught.
  for (int k = 0; k < 3; ++k) {
    const std::string key = "Ant" + std::to_string(k);
    enemies.push_back({{"key", key}, {"icon", key + "Icon"}, {"id", 10 * k}, {"template", "Bug"}});
    enemies.push_back({{"key", key + "Boss"}, {"icon", key + "BossIcon"}, {"id", 10 * k + 1}, {"template", "Bug"}});
  }
  Json ants = Json::array();
  // The order has to match WorkerType, because an ant type is used as the index into this list.
  for (const char* key : {"Player", "Work", "Battle", "Sheff"}) ants.push_back({{"key", key}});
  // The rows are chosen to tell cases apart. P ends on a cost of fives, so a clamp to the last
  // rank is visible. W's first cost has seven kinds instead of five. B and S hold thousands that
  // do not divide evenly, which shows whether gem texts round or cut.
  Json tracks = Json::array({
      {{"antName", "P"},
       {"levelUpQueue", {"HitPoint", "Attack", "HitPoint", "Eof"}},
       {"expQueues", Costs({{1, 2, 0, 0, 0}, {10, 0, 0, 0, 0}, {999, 1000, 0, 0, 0}, {5, 5, 5, 5, 5}})}},
      {{"antName", "W"}, {"levelUpQueue", {"WorkSpeed", "Eof"}}, {"expQueues", Costs({{3, 0, 0, 0, 0, 0, 7}, {0, 0, 0, 0, 0}})}},
      {{"antName", "B"}, {"levelUpQueue", {"Attack", "Eof"}}, {"expQueues", Costs({{0, 0, 0, 0, 12999}, {0, 0, 0, 0, 0}})}},
      {{"antName", "S"}, {"levelUpQueue", {"MoveSpeed", "Eof"}}, {"expQueues", Costs({{0, 0, 25400, 0, 0}, {0, 0, 0, 0, 0}})}},
  });
  // These fields hold the keys of saved values, not numbers. For scene Battle1 and ant 0 they are
  // "Battle1/Level0" and "Battle1/Hp0".
  auto ant = [](const std::string& scene, int i) {
    return Json{{"level", scene + "/Level" + std::to_string(i)}, {"hitPoint", scene + "/Hp" + std::to_string(i)}};
  };
  // Two ants in Battle1 and three in Battle2, which is where the total of five in the battle-ant
  // test comes from.
  Json battleAnts = Json::array({
      {{"sceneName", "Battle1"}, {"path", {ant("Battle1", 0), ant("Battle1", 1)}}},
      {{"sceneName", "Battle2"}, {"path", {ant("Battle2", 0), ant("Battle2", 1), ant("Battle2", 2)}}},
  });
  // The file sets the food template but none for eggs, upgrade panels or the 3D counter, so that
  // the tests can see what those lookups give when nothing is set.
  return Json{{"enemyInfos", enemies},
              {"waveStates", waves},
              {"defaultAntInfos", ants},
              {"upgradeInformation", tracks},
              {"levelRewards", Json::array({{{"foodCount", 1}}, {{"foodCount", 2}}})},
              {"battleAntSaveInfos", battleAnts},
              {"foodTemplate", "Bug"},
              {"foodBoxEnemyPath", "Box/"},
              {"queenExpLine", {10, 30, 60}}};
}

// Every test gets a content directory of its own with just the Bug template in it. The balance
// file does not exist until Write, WriteText or Load puts it there, so it must be written before
// LevelDesigner::Instance() is asked for.
class BalanceFileTest : public engine::testing::EngineFixture {
 protected:
  // The directory is made in the base initialiser because the engine needs its content root when
  // it is built. WaveBug has to be registered because Bug.json names it as a component type.
  BalanceFileTest() : EngineFixture(MakeTempContent()) {
    RegisterDataTypes();
    engine::ComponentTypes::Register<WaveBug>();
  }
  // A derived destructor runs before the base one, so the engine is still alive here and can give
  // the path to delete.
  ~BalanceFileTest() override { std::filesystem::remove_all(engine().options().contentRoot); }

  // Opening the stream truncates the file, so each write replaces the whole balance file and
  // nothing of an earlier one remains.
  void WriteText(const std::string& text) {
    std::ofstream(engine().options().contentRoot / "resources" / "LevelDesigner.json") << text;
  }
  void Write(const Json& fields) { WriteText(Json{{"asset", "LevelDesigner"}, {"fields", fields}}.dump()); }
  // Writes the fields and loads them, turning a null instance into an exception so that callers
  // can use the reference without a check. A ContentError from a broken table passes through
  // unchanged.
  LevelDesigner& Load(const Json& fields = SmallBalance()) {
    Write(fields);
    LevelDesigner* data = LevelDesigner::Instance();
    if (!data) throw std::runtime_error("balance file did not load");
    return *data;
  }
  // The scene's DataManager with its overflow counter under the key "overFlowLevel".
  void LoadDataScene() {
    // "over" is an id inside the scene text that ties the DataManager's field to the LevelValue,
    // while constID is the key the number is saved under. Tests can therefore set the counter
    // through GetLevelValue with that key.
    LoadSceneText(R"({"objects": [{"name": "Data", "components": [
      {"type": "DataManager", "fields": {"overFlowLevel": "over"}},
      {"type": "LevelValue", "id": "over", "fields": {"constID": "overFlowLevel"}}]}]})");
  }
  // Keeps the order of the list and dereferences every pointer, so the list must hold no null.
  static std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> names;
    for (const GameObject* o : objects) names.push_back(o->name());
    return names;
  }
};

TEST_F(BalanceFileTest, MissingAssetGivesNothingAndSaysSo) {
  // A file that is not there gives null and a logged error. A file that is there but broken throws
  // instead, as BrokenTablesNameTheirTable shows.
  EXPECT_EQ(LevelDesigner::Instance(), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "no settings asset 'LevelDesigner'"));
}

TEST_F(BalanceFileTest, ClampWaveLevel) {
  const LevelDesigner& data = Load();
  struct Case {
    int waveLevel;
    int expected;
    bool overflow;
  };
  // Ten waves give indices 0 to 9. Level 9 is the last that fits, and 10 is already clamped to 9
  // and flagged. A negative level is raised to 0 without the flag, since only running past the end
  // counts as overflow.
  for (const Case& c : {Case{3, 3, false}, Case{9, 9, false}, Case{10, 9, true}, Case{25, 9, true}, Case{-2, 0, false}}) {
    // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
    // fails in both directions.
    bool overflow = !c.overflow;
    EXPECT_EQ(data.ClampWaveLevel(c.waveLevel, overflow), c.expected) << c.waveLevel;
    EXPECT_EQ(overflow, c.overflow) << c.waveLevel;
  }
}

TEST_F(BalanceFileTest, LevelDurationIsIndexedByTheWaveNumberItself) {
  const LevelDesigner& data = Load();
  // Entry i waits i + 0.5 s: wave w's delay comes from entry w, the one after its own.
  const std::vector<std::pair<int, float>> cases = {{0, 0.5f}, {1, 1.5f}, {2, 2.5f}, {9, 9.5f}, {10, 9.5f}, {40, 9.5f}, {-3, 0.5f}};
  // Wave 10 would need an entry 10, which a table of ten does not have, so it shares entry 9's 9.5
  // s with wave 9 and with every later wave tried here. Wave -3 falls back to entry 0.
  for (const auto& [wave, seconds] : cases) EXPECT_FLOAT_EQ(data.GetLevelDuration(wave), seconds) << wave;
}

TEST_F(BalanceFileTest, BossWavesHaveAnOddEntry) {
  const LevelDesigner& data = Load();
  // Entry 0 has a boss at index 3; entry 1 and 3 only even (normal) entries; entry 9 a boss at 1.
  const std::vector<std::pair<int, bool>> cases = {{0, true}, {1, true}, {2, false}, {4, false}, {10, true}, {50, true}};
  // Unlike the duration, this reads the entry at wave - 1 and clamps at both ends: wave 0 uses
  // entry 0 and wave 50 uses entry 9. Wave 4 has counts at positions 2 and 4, which are normal
  // kinds and so make no boss wave.
  for (const auto& [wave, boss] : cases) EXPECT_EQ(data.CheckIsBossLevel(wave), boss) << wave;
}

TEST_F(BalanceFileTest, SpawnHistoryMarksNormalKindsSeenSoFar) {
  const LevelDesigner& data = Load();
  // The result has one slot per normal kind. The first entry is copied as raw counts, and each
  // later entry sets the slots of the kinds it spawns to 1 instead of adding to them. By wave 3,
  // kind 0 went from 3 to 1, while kind 2 still shows its raw 2. Entry 3 then spawns kinds 1 and
  // 2, which leaves {1, 1, 1}.
  const std::vector<std::pair<int, std::vector<int>>> cases = {
      {0, {3, 0, 2}},  // only the first entry, raw counts
      {1, {3, 0, 2}},
      {2, {3, 1, 2}},  // entry 1 adds kind 1
      {3, {1, 1, 2}},  // entry 2 has kind 0: marked 1
      {10, {1, 1, 1}},
  };
  for (const auto& [wave, expected] : cases) EXPECT_EQ(data.GetAllEnemySpawnHistory(wave), expected) << wave;
  EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(BalanceFileTest, SpawnSideFollowsParity) {
  // GetSpawnLR is static and needs no balance file, so nothing is loaded here. Even levels give
  // true.
  for (const auto& [level, left] : std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, true}, {7, false}}) {
    EXPECT_EQ(LevelDesigner::GetSpawnLR(level), left) << level;
  }
}

TEST_F(BalanceFileTest, WaveEnemiesAreNamedPerEntryAndSetUpInactive) {
  LevelDesigner& data = Load();
  const auto enemies = data.CreateNewWaveEnemies(1, false);
  EXPECT_TRUE(log().Contains(LogLevel::Info, "WaveLevel1"));
  // A name is built from the enemy entry, the wave index (wave level minus one) and a number that
  // starts again at 0 for each entry. Wave 1 reads {3, 0, 0, 1, 2, 0}, so entry 0 gives three
  // names, entry 3 one and entry 4 two.
  EXPECT_EQ(Names(enemies), (std::vector<std::string>{"0_Wave_0_Enemy_0", "0_Wave_0_Enemy_1", "0_Wave_0_Enemy_2",
                                                      "3_Wave_0_Enemy_0", "4_Wave_0_Enemy_0", "4_Wave_0_Enemy_1"}));
  const std::vector<int> indices = {0, 0, 0, 3, 4, 4};
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    const WaveBug* bug = enemies[i]->GetComponent<WaveBug>();
    ASSERT_NE(bug, nullptr);
    EXPECT_FALSE(enemies[i]->activeSelf());
    EXPECT_EQ(bug->templateIndex, indices[i]);
    EXPECT_EQ(bug->nameAtSetUp, enemies[i]->name()) << "named before its keys are set up";
    EXPECT_FALSE(bug->activeAtSetUp);
  }
  // A saved name rebuilds the same enemy.
  GameObject* again = data.CreateWaveEnemy(3, "3_Wave_0_Enemy_0");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetComponent<WaveBug>()->templateIndex, 3);
}

TEST_F(BalanceFileTest, OverflowNamesCarryTheOverflowCountAtTheCall) {
  LevelDesigner& data = Load();
  LoadDataScene();
  LevelValue::GetLevelValue("overFlowLevel", 0)->SetValue(2);
  // The suffix follows the flag and not the wave number: wave 2 lies well inside the table and
  // still gets "_over2". Its only spawn is entry 2, so the first name begins with 2.
  EXPECT_EQ(Names(data.CreateNewWaveEnemies(2, true)).front(), "2_Wave_1_Enemy_0_over2");
  LevelValue::GetLevelValue("overFlowLevel", 0)->SetValue(3);
  // The last table row is {0, 1}, so wave 10 spawns a single enemy, from entry 1. The suffix has
  // moved on to 3 because the counter is read again at each call.
  EXPECT_EQ(Names(data.CreateNewWaveEnemies(10, true)), (std::vector<std::string>{"1_Wave_9_Enemy_0_over3"}));
  EXPECT_EQ(Names(data.CreateNewWaveEnemies(10, false)), (std::vector<std::string>{"1_Wave_9_Enemy_0"}));
}

TEST_F(BalanceFileTest, OverflowWithoutDataManagerLogsAndCountsZero) {
  LevelDesigner& data = Load();
  // No scene with a DataManager was loaded. The enemy is still created, with 0 as its overflow
  // count, and the lack shows up as a logged error.
  EXPECT_EQ(Names(data.CreateNewWaveEnemies(10, true)), (std::vector<std::string>{"1_Wave_9_Enemy_0_over0"}));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "no DataManager"));
}

TEST_F(BalanceFileTest, EnemyWithoutTemplateLogsAndIsSkipped) {
  Json fields = SmallBalance();
  // Entry 3 is spawned once in wave 1, so the six enemies become five. Wave 1 has a count of 0 for
  // entry 5, so that entry's bad template name comes up in the direct CreateWaveEnemy call further
  // down.
  fields["enemyInfos"][3].erase("template");
  fields["enemyInfos"][5]["template"] = "Enemies/Missing";
  LevelDesigner& data = Load(fields);
  EXPECT_EQ(Names(data.CreateNewWaveEnemies(1, false)).size(), 5u);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "CreateWaveEnemy: the template of enemy entry 3 ('Ant1Boss') is not set"));
  EXPECT_EQ(data.CreateWaveEnemy(5, "5_Wave_0_Enemy_0"), nullptr);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "entry 5 ('Ant2Boss') names no template 'Enemies/Missing' in the resources"));
}

TEST_F(BalanceFileTest, LookupsByKeyIdAndType) {
  const LevelDesigner& data = Load();
  ASSERT_NE(data.GetEnemyInfoFromName("Ant1"), nullptr);
  EXPECT_EQ(data.GetEnemyInfoFromName("Ant1")->id, 10);
  ASSERT_NE(data.GetEnemyInfoFromID(21), nullptr);
  EXPECT_EQ(data.GetEnemyInfoFromID(21)->key, "Ant2Boss");
  EXPECT_EQ(data.GetEnemyInfoFromName("Wasp"), nullptr);
  EXPECT_EQ(data.GetEnemyInfoFromID(99), nullptr);

  // The icon is taken from the enemy entry found by its key, while the count is the third argument
  // handed through.
  const auto wanted = data.GetWantedBoardContent("Ant0Boss", 1, 4);
  EXPECT_EQ(wanted.icon, "Ant0BossIcon");
  EXPECT_EQ(wanted.count, 4);
  EXPECT_TRUE(wanted.isBoss);
  EXPECT_FALSE(data.GetWantedBoardContent("Ant0", 0, 1).isBoss);

  // SmallBalance gives the ants no hit points, so these are the values used without any in the
  // file. Type 9 is no listed ant type; it gets 10, the same as Work, and logs nothing.
  const std::vector<std::pair<WorkerType, int>> hp = {
      {WorkerType::Player, 100}, {WorkerType::Work, 10}, {WorkerType::Battle, 50}, {WorkerType::Sheff, 100}, {static_cast<WorkerType>(9), 10}};
  for (const auto& [type, expected] : hp) EXPECT_EQ(data.GetAntDefaultHP(type), expected) << static_cast<int>(type);
  EXPECT_EQ(data.GetDefaultAntInfo(WorkerType::Battle)->key, "Battle");

  ASSERT_NE(data.GetItemTemplate(ItemType::Food), nullptr);
  EXPECT_EQ(data.GetItemTemplate(ItemType::Food)->name(), "Bug");
  EXPECT_EQ(data.GetItemTemplate(ItemType::Egg), nullptr);
  EXPECT_EQ(data.GetUpgradePanelTemplate(UpgradeType::Error), nullptr);
  // An unknown key or id and a template left unset are ordinary answers, given as null without an
  // error. Indices out of range are treated differently, as the next test shows.
  EXPECT_EQ(log().Count(LogLevel::Error), 0);
}

TEST_F(BalanceFileTest, OutOfRangeQueriesLogAndGiveNothing) {
  LevelDesigner& data = Load();
  struct Case {
    std::string fragment;  // the query and the index it was given
    // Kept as a function so that the query runs inside the loop, while that case's log capture is
    // listening.
    std::function<bool()> givesNothing;
  };
  // Most bad indices sit right at the edge: six enemies make 6 the first one past the end, and ten
  // waves do the same for wave level 11. Wave level 0 is refused as well when enemies are created.
  // The spawn history is the exception, because it logs the bad level but still returns a usable
  // result.
  const std::vector<Case> cases = {
      {"GetEnemyInfoFromListIndex: index 6", [&] { return data.GetEnemyInfoFromListIndex(6) == nullptr; }},
      {"GetEnemyInfoFromListIndex: index -1", [&] { return data.GetEnemyInfoFromListIndex(-1) == nullptr; }},
      {"GetDefaultAntInfo: ant type 4", [&] { return data.GetDefaultAntInfo(static_cast<WorkerType>(4)) == nullptr; }},
      {"GetUpgradeInfo: ant type -1", [&] { return data.GetUpgradeInfo(static_cast<WorkerType>(-1)) == nullptr; }},
      {"GetLevelReward: level 5 gives index 5", [&] { return data.GetLevelReward(5) == nullptr; }},
      {"CreateNewWaveEnemies: wave level 0", [&] { return data.CreateNewWaveEnemies(0, false).empty(); }},
      {"CreateNewWaveEnemies: wave level 11", [&] { return data.CreateNewWaveEnemies(11, false).empty(); }},
      {"CreateWaveEnemy: no enemy entry 6", [&] { return data.CreateWaveEnemy(6, "6_Wave_0_Enemy_0") == nullptr; }},
      {"GetAllEnemySpawnHistory: wave level 12",
       [&] { return data.GetAllEnemySpawnHistory(12) == std::vector<int>{1, 1, 1}; }},  // the whole table counts
      {"GetWantedBoardContent: no enemy entry with key 'Wasp'", [&] { return data.GetWantedBoardContent("Wasp", 3, 2).icon.empty(); }},
      {"Create3DCounter", [&] { return data.Create3DCounter() == nullptr; }},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that an error logged by an earlier query cannot satisfy this
    // one.
    engine::LogCapture capture;
    EXPECT_TRUE(c.givesNothing()) << c.fragment;
    EXPECT_TRUE(capture.Contains(LogLevel::Error, c.fragment)) << c.fragment;
  }
  EXPECT_NE(data.GetLevelReward(1), nullptr);
}

TEST_F(BalanceFileTest, BrokenTablesNameTheirTable) {
  struct Case {
    std::string label;
    // Edits a fresh copy of SmallBalance in place, so each case breaks one thing and the rest of
    // the file stays valid.
    std::function<void(Json&)> breakIt;
    std::string field;
    std::string message;
  };
  // The field names the place where the rule fails, which is not always the place that was edited.
  // Cutting the first wave to 5 entries makes the second wave, still 6 long, the one reported. In
  // the last case 30 follows 30, which shows that the thresholds must rise strictly and may not
  // repeat.
  const std::vector<Case> cases = {
      {"no waves", [](Json& f) { f["waveStates"] = Json::array(); }, "waveStates", "the wave table needs at least one wave"},
      {"wave past the enemy table", [](Json& f) { f["waveStates"][0]["enemySpawnCounts"].push_back(1); },
       "waveStates[0].enemySpawnCounts", "lists 7 enemy-table entries, but enemyInfos has only 6"},
      {"wave longer than the first", [](Json& f) { f["waveStates"][0]["enemySpawnCounts"] = {3, 0, 0, 1, 2}; },
       "waveStates[1].enemySpawnCounts", "lists 6 enemy-table entries, more than the first wave's 5"},
      {"three ant types", [](Json& f) { f["defaultAntInfos"].erase(3); }, "defaultAntInfos",
       "needs one entry per ant type (Player, Work, Battle, Sheff), has 3"},
      {"five tracks", [](Json& f) { f["upgradeInformation"].push_back(f["upgradeInformation"][0]); }, "upgradeInformation",
       "needs one track per ant type (Player, Work, Battle, Sheff), has 5"},
      {"costs shorter than the track", [](Json& f) { f["upgradeInformation"][0]["expQueues"].erase(3); },
       "upgradeInformation[0].expQueues", "has 3 costs, but a track of 4 steps needs 4"},
      {"cost without every gem kind", [](Json& f) { f["upgradeInformation"][2]["expQueues"][1]["counts"] = {0, 0, 0, 0}; },
       "upgradeInformation[2].expQueues[1].counts", "has 4 gem kinds, needs 5"},
      {"unknown step", [](Json& f) { f["upgradeInformation"][0]["levelUpQueue"][1] = "Speed"; },
       "upgradeInformation[0].levelUpQueue[1]", "unknown value 'Speed'"},
      {"no queen line", [](Json& f) { f["queenExpLine"] = Json::array(); }, "queenExpLine", "needs at least one threshold"},
      {"queen line not ascending", [](Json& f) { f["queenExpLine"] = {10, 30, 30}; }, "queenExpLine[2]",
       "30 is not above the threshold before it (30)"},
  };
  auto expectBroken = [&](const std::string& label, const std::string& field, const std::string& message) {
    // The whole message is compared, so changing the wording of a load error means changing the
    // table above too.
    const std::string expected = "resources/LevelDesigner.json: field '" + field + "': " + message;
    for (int attempt = 0; attempt < 2; ++attempt) {  // nothing of a failed load stays behind
      try {
        LevelDesigner::Instance();
        // Reached only when Instance() returns without throwing. Without this line a broken file
        // that loads would let the test pass.
        ADD_FAILURE() << label << ": loaded";
      } catch (const engine::ContentError& e) {
        EXPECT_EQ(std::string(e.what()), expected) << label;
      }
    }
    Step();
  };
  for (const Case& c : cases) {
    Json fields = SmallBalance();
    c.breakIt(fields);
    Write(fields);
    expectBroken(c.label, c.field, c.message);
  }
  WriteText(R"({"asset": "LevelDesigner"})");
  // With no fields at all every table is empty, and the wave table is the one reported.
  expectBroken("no fields at all", "waveStates", "the wave table needs at least one wave");

  // No ResetInstance is needed here: the failed loads left nothing cached, so the corrected file
  // is read at the next request.
  EXPECT_EQ(Load().MaxWave(), 10);  // the fixed file loads
}

// ---- upgrades ------------------------------------------------------------------------------------

TEST_F(BalanceFileTest, RankIsReadOnceFromItsKeyAndWrittenAtOnce) {
  // Stored before the balance file is loaded, so that the Work track finds a saved rank at its
  // first read at the end of the test.
  engine::PlayerPrefs::SetInt("W_UpgradeSaveData", 1);
  LevelDesigner& data = Load();
  LevelDesigner::UpgradeInfo& player = *data.GetUpgradeInfo(WorkerType::Player);
  EXPECT_EQ(player.SaveKey(), "P_UpgradeSaveData");
  EXPECT_EQ(player.BeginUpgradeLevel(), 0);  // never saved
  // Asking for a rank that was never saved gives 0 and leaves the store untouched. A LevelValue
  // behaves differently and writes its default on the first read.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("P_UpgradeSaveData"));
  player.SetBeginUpgradeLevel(2);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("P_UpgradeSaveData", -1), 2);
  engine::PlayerPrefs::SetInt("P_UpgradeSaveData", 7);  // other code: the track keeps its cached rank
  EXPECT_EQ(player.BeginUpgradeLevel(), 2);
  EXPECT_EQ(data.GetUpgradeInfo(WorkerType::Work)->BeginUpgradeLevel(), 1);
}

TEST_F(BalanceFileTest, NeedExpClampsTheRankToTheTrack) {
  const LevelDesigner::UpgradeInfo& track = *Load().GetUpgradeInfo(WorkerType::Player);
  EXPECT_EQ(track.MaxLevel(), 3);
  // The track has four steps, the last being Eof, so ranks run from 0 to 3. Rank -3 is read as 0
  // and rank 9 as 3.
  const std::vector<std::pair<int, std::vector<int>>> cases = {
      {-3, {1, 2, 0, 0, 0}}, {0, {1, 2, 0, 0, 0}}, {1, {10, 0, 0, 0, 0}}, {3, {5, 5, 5, 5, 5}}, {9, {5, 5, 5, 5, 5}}};
  for (const auto& [rank, cost] : cases) EXPECT_EQ(track.GetNeedExp(rank).counts, cost) << rank;
}

TEST_F(BalanceFileTest, BuffStatesCountOwnedStepsAndFlagTheWholeTrack) {
  LevelDesigner::UpgradeInfo& track = *Load().GetUpgradeInfo(WorkerType::Player);  // HitPoint, Attack, HitPoint, Eof
  struct Case {
    int level;
    int hp;
    int attack;
  };
  // The level says how many steps from the front of the track are owned. Level 2 owns HitPoint and
  // Attack, giving 1 and 1, and level 3 adds the second HitPoint. Level 10 stops at the end of the
  // track, and -1 owns nothing.
  for (const Case& c : {Case{-1, 0, 0}, Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 1, 1}, Case{3, 2, 1}, Case{10, 2, 1}}) {
    const auto counts = track.GetBuffStates(c.level);
    EXPECT_EQ(counts.hp, c.hp) << c.level;
    EXPECT_EQ(counts.attack, c.attack) << c.level;
    EXPECT_EQ(counts.itemStock + counts.workSpeed + counts.moveSpeed, 0) << c.level;
    // The flags describe what the whole track can ever give, so they are already set at level 0
    // where both counts are zero.
    EXPECT_TRUE(counts.isHaveHPBuff && counts.isHaveAttackBuff) << c.level;
    EXPECT_FALSE(counts.isHaveItemStockBuff || counts.isHaveWorkBuff || counts.isHaveSpeedBuff) << c.level;
  }
  // At rank 1 only the first HitPoint step is owned. The next state counts one step further and so
  // includes Attack.
  track.SetBeginUpgradeLevel(1);
  EXPECT_EQ(track.GetCurrentBuffStates().attack, 0);
  EXPECT_EQ(track.GetNextBuffStates().attack, 1);
}

TEST_F(BalanceFileTest, MaxGemValuesTakeTheLargestNextCostOfEachKind) {
  LevelDesigner& data = Load();
  // An output parameter that is used for both calls. It has to be replaced each time: the second
  // result is smaller and shorter than the first, which leftovers would spoil.
  std::vector<int> gems;
  // P (1, 2), W (3, 0, 0, 0, 0, 0, 7), B (.., 12999), S (0, 0, 25400): as long as the longest list.
  EXPECT_EQ(data.GetMaxGemValueString(gems), (std::vector<std::string>{"3", "2", "25K", "0", "12K", "0", "7"}));
  EXPECT_EQ(gems, (std::vector<int>{3, 2, 25400, 0, 12999, 0, 7}));

  // With W now on its row of five zeros, no list is longer than five, so the sixth and seventh
  // columns disappear. The first column goes to P's 999, and the second becomes 1000, shown as
  // "1K".
  data.GetUpgradeInfo(WorkerType::Player)->SetBeginUpgradeLevel(2);  // (999, 1000)
  data.GetUpgradeInfo(WorkerType::Work)->SetBeginUpgradeLevel(1);    // at its end: five zeros
  EXPECT_EQ(data.GetMaxGemValueString(gems), (std::vector<std::string>{"999", "1K", "25K", "0", "12K"}));
  EXPECT_EQ(gems, (std::vector<int>{999, 1000, 25400, 0, 12999}));
}

TEST_F(BalanceFileTest, GemTextsShortenThousands) {
  // From 1000 upwards the value is divided by 1000 and cut, not rounded, so 1999 still reads "1K".
  // 999 is the last value shown in full.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "0"}, {999, "999"}, {1000, "1K"}, {1999, "1K"}, {12999, "12K"}, {25400, "25K"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(LevelDesigner::GemValueText(value), text) << value;
}

// ---- saved battle ants and reward food -----------------------------------------------------------

TEST_F(BalanceFileTest, BattleAntsLiveInSharedSavedValues) {
  LevelDesigner& data = Load();
  auto value = [](const std::string& key) { return LevelValue::GetLevelValue(key, 0); };
  // Fills three slots in both scenes although Battle1 lists two ants. The third pair of Battle1
  // keys belongs to no ant and must not be counted.
  for (const char* scene : {"Battle1", "Battle2"}) {
    for (int i = 0; i < 3; ++i) {
      value(std::string(scene) + "/Level" + std::to_string(i))->SetValue(1);
      value(std::string(scene) + "/Hp" + std::to_string(i))->SetValue(10);
    }
  }
  value("Battle1/Hp1")->SetValue(0);
  EXPECT_EQ(data.GetAllBattleAntsCount(), 4);

  // Battle1 has one living ant; the other two deaths fall anywhere.
  data.SetDiedBattleAnts("Battle1", 3);
  EXPECT_EQ(value("Battle1/Hp0")->Value(), 0);
  // Four ants were alive and three died: Battle1's last one, then two of the three in Battle2.
  EXPECT_EQ(data.GetAllBattleAntsCount(), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Battle1/Hp0", -1), 0);

  int diedCount = 5;
  LevelDesigner::SerDieAnt(diedCount, data.battleAntSaveInfos[1].path);
  // The count is passed by reference and goes down once for each ant that dies. One ant was left
  // in Battle2, so 5 becomes 4 and the rest is handed back to the caller.
  EXPECT_EQ(diedCount, 4);
  EXPECT_EQ(data.GetAllBattleAntsCount(), 0);

  // Repair writes the shared values directly: an up-only holder of the key is lowered too.
  engine().scenes().CreateScene("Holder");
  auto* holder = GameObject::Create("Holder")->AddComponent<LevelValue>();
  holder->SetConstID("Battle2/Hp0");
  holder->isUpOnly = true;
  holder->SetValue(2000);
  data.DebugRepairAllAnts();
  EXPECT_EQ(holder->Value(), 1000);
  EXPECT_EQ(value("Battle1/Level1")->Value(), 1);
  // All five ants are alive again, including Battle1's second one, which had no hit points from
  // the start.
  EXPECT_EQ(data.GetAllBattleAntsCount(), 5);
}

TEST_F(BalanceFileTest, RewardFoodFillsTheItemStringToFiftyThenOverflows) {
  const LevelDesigner& data = Load();
  struct Case {
    std::size_t storedDigits;
    int storedOverflow;
    int food;
    std::size_t digits;
    int overflow;
  };
  // Each food adds one character until the string is 50 long, and the rest is added to the stored
  // number. From 48 with 5 food, two fit and three overflow; with 4 already stored that makes 7. A
  // string already at 55 is not trimmed, so both of its food go to the number.
  const std::vector<Case> cases = {{0, 0, 5, 5, 0}, {48, 0, 5, 50, 3}, {48, 4, 5, 50, 7}, {50, 0, 5, 50, 5}, {55, 0, 2, 55, 2}, {10, 0, 0, 10, 0}};
  for (const Case& c : cases) {
    engine::PlayerPrefs::SetString("Box/Item", std::string(c.storedDigits, '0'));
    engine::PlayerPrefs::SetInt("Box/Food", c.storedOverflow);
    data.AddRewardFoodBox(c.food);
    // Old digits are '0' and new ones are '1', so the comparison shows that the existing text is
    // kept and the new food is appended behind it.
    EXPECT_EQ(engine::PlayerPrefs::GetString("Box/Item"), std::string(c.storedDigits, '0') + std::string(c.digits - c.storedDigits, '1'))
        << c.storedDigits << " + " << c.food;
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Box/Food"), c.overflow) << c.storedDigits << " + " << c.food;
  }
}

TEST_F(BalanceFileTest, SheetTextSplitsIntoRowsOrColumns) {
  using Table = std::vector<std::vector<std::string>>;
  const std::string sheet = "a\tb\tc\nd\te\n";
  // The line break at the end opens a third row, which holds one empty cell.
  EXPECT_EQ(LevelDesigner::SheetToList(sheet, false), (Table{{"a", "b", "c"}, {"d", "e"}, {""}}));
  // With true the cells are grouped by column. A row that is too short adds nothing to a column,
  // so the third holds just "c" and is not padded.
  EXPECT_EQ(LevelDesigner::SheetToList(sheet, true), (Table{{"a", "d", ""}, {"b", "e"}, {"c"}}));
}

}  // namespace
