// Saved integers, shared keys, the up-only rule, clearing, key paths and the kit helpers.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>

#include "data/DataManager.h"
#include "data/DataTypes.h"
#include "data/Kit.h"
#include "data/LevelValue.h"
#include "engine/store/PrefsStore.h"
#include "engine/testing/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::HasKey;

class SavedValuesTest : public engine::testing::EngineFixture {
 protected:
  // The scene is made here so that the objects MakeValue creates have one to live in.
  SavedValuesTest() {
    RegisterDataTypes();
    engine().scenes().CreateScene("Test");
  }
  // Sets the default, the up-only flag and the key before anything reads the value, because the
  // first read fixes the default for that key. With an empty constID the object's name serves as
  // the key.
  static LevelValue* MakeValue(const std::string& objectName, int defaultValue, bool upOnly = false, std::string constID = "") {
    auto* value = GameObject::Create(objectName)->AddComponent<LevelValue>();
    value->defaultValue = defaultValue;
    value->isUpOnly = upOnly;
    value->SetConstID(std::move(constID));
    return value;
  }
};

TEST_F(SavedValuesTest, FirstReadGivesTheDefaultAndWritesItToTheStore) {
  LevelValue* gems = MakeValue("Gems", 5);
  // Creating the component writes nothing. The key appears in the store with the first read, even
  // though no value was set.
  EXPECT_FALSE(HasKey("Gems"));
  EXPECT_EQ(gems->Value(), 5);
  EXPECT_TRUE(HasKey("Gems"));
  EXPECT_EQ(GetInt("Gems"), 5);
}

TEST_F(SavedValuesTest, EqualKeysShareOneValueAndTheFirstReadDecidesTheDefault) {
  LevelValue* a = MakeValue("A", 3, false, "Shared");
  LevelValue* b = MakeValue("B", 9, false, "Shared");
  EXPECT_EQ(b->Value(), 9);  // read first: its default wins
  EXPECT_EQ(a->Value(), 9);
  std::vector<int> seenByA;
  a->Subscribe([&](int v) { seenByA.push_back(v); }, *a->gameObject());
  b->SetValue(12);
  EXPECT_EQ(a->Value(), 12);
  // Subscribe reports the current value at once, which gives the 9. The 12 was set through the
  // other component and arrives because both share one value.
  EXPECT_EQ(seenByA, (std::vector<int>{9, 12}));
  // The default of 0 passed here has no effect, since the key is already in use. The same shared
  // object comes back.
  EXPECT_EQ(LevelValue::GetLevelValue("Shared", 0), a->Level());
}

TEST_F(SavedValuesTest, UpOnlyAndEqualSetsNotifyNobody) {
  LevelValue* level = MakeValue("Level", 2, true);
  int calls = 0;
  level->Subscribe([&](int) { ++calls; }, *level->gameObject());
  EXPECT_EQ(calls, 1);  // at once, before Subscribe returns
  // Three attempts that change nothing: 1 is below the current 2, the decrement would also reach
  // 1, and the reset to the default of 2 equals the current value.
  level->SetValue(1);
  level->Decrement();
  level->ResetToDefaultValue();
  EXPECT_EQ(level->Value(), 2);
  EXPECT_EQ(calls, 1);
  level->SetValue(4);
  EXPECT_EQ(calls, 2);
  // Plants a different number in the store behind the value's back. An equal set must skip the
  // write as well as the notification, so the 99 has to survive.
  engine::PlayerPrefs::SetInt("Level", 99);  // only the write-back of a change touches the store
  level->SetValue(4);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(GetInt("Level"), 99);
  level->ResetToDefaultValue();
  EXPECT_EQ(level->Value(), 4);  // up-only: the default is lower
}

// A saved value may hold any int; the steps stop at the ends instead of wrapping around.
TEST_F(SavedValuesTest, StepsStopAtTheEndsOfInt) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  LevelValue* value = MakeValue("Counter", kMax);
  value->Increment();
  EXPECT_EQ(value->Value(), kMax);
  value->ValueMove(5);
  EXPECT_EQ(value->Value(), kMax);
  // The largest int plus the smallest is 2147483647 - 2147483648 = -1, which fits, so the step is
  // carried out in full. Only results beyond the range are held at its ends.
  value->ValueMove(kMin);
  EXPECT_EQ(value->Value(), -1);
  value->SetValue(kMin);
  value->Decrement();
  EXPECT_EQ(value->Value(), kMin);
  value->ValueMove(-5);
  EXPECT_EQ(GetInt("Counter"), kMin);
  value->ValueMove(kMax);
  EXPECT_EQ(value->Value(), -1);
}

TEST_F(SavedValuesTest, ClearLowersUpOnlyValueNotifiesAndDeletesTheKey) {
  LevelValue* level = MakeValue("Level", 1, true);
  level->SetValue(7);
  std::vector<int> seen;
  level->Subscribe([&](int v) { seen.push_back(v); }, *level->gameObject());
  // Clearing ignores the up-only rule and lowers 7 to the default 1, telling subscribers about it.
  // The key must be gone afterwards, so the write-back that goes with a change may not leave it in
  // the store.
  level->ClearSaveData();
  EXPECT_EQ(seen, (std::vector<int>{7, 1}));
  EXPECT_FALSE(HasKey("Level"));

  // A key never used in this run: only the store key goes, nothing is registered.
  engine::PlayerPrefs::SetInt("Unused", 3);
  SaveManager::ClearIntProperty("Unused", 0);
  EXPECT_FALSE(HasKey("Unused"));
  EXPECT_EQ(SaveManager::Data().IntsData.count("Unused"), 0u);
}

TEST_F(SavedValuesTest, RenamingTheObjectMovesTheValueToTheNewKey) {
  LevelValue* value = MakeValue("First", 0);
  value->SetValue(5);
  // The key follows the object's name. The 5 stays under the old key, and the new key, which has
  // nothing stored, starts from the default of 0.
  value->gameObject()->SetName("Second");
  EXPECT_EQ(value->Value(), 0);
  value->SetValue(8);
  EXPECT_EQ(GetInt("First"), 5);
  EXPECT_EQ(GetInt("Second"), 8);
  // A constID takes precedence over the object's name as the key.
  value->SetConstID("Fixed");
  EXPECT_EQ(value->Key(), "Fixed");
}

// A change of the key after a read, which found the key as it stood and kept its value.
struct KeyChange {
  const char* name;
  std::string constID;  // before the change
  std::function<void(LevelValue&)> change;
  std::string key;  // after it
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print a failing
// parameter, in place of a dump of the struct's bytes.
void PrintTo(const KeyChange& row, std::ostream* out) { *out << row.name; }

class SavedValueKeyChangeTest : public SavedValuesTest, public ::testing::WithParamInterface<KeyChange> {};

TEST_P(SavedValueKeyChangeTest, ReadsAfterAKeyChangeUseTheNewKey) {
  const KeyChange& row = GetParam();
  // Every key holds a different number, so the value read back tells which key was used.
  const std::map<std::string, int> stored = {{"First", 1},     {"Second", 2},    {"Fixed", 3},
                                             {"Other", 4},     {"Game/Sand", 5}, {"Game2/Sand", 6},
                                             {"FirstLevel", 7}};
  for (const auto& [key, value] : stored) engine::PlayerPrefs::SetInt(key, value);
  LevelValue* value = MakeValue("First", 0, false, row.constID);
  // This read comes before the change on purpose: a key remembered from it would show up as a
  // wrong value afterwards. It also checks that the row starts from the key it should.
  ASSERT_EQ(value->Value(), stored.at(value->Key()));
  row.change(*value);
  EXPECT_EQ(value->Key(), row.key);
  EXPECT_EQ(value->Value(), stored.at(row.key));
  // The write has to follow the new key too, not just the read.
  value->SetValue(10);
  EXPECT_EQ(GetInt(row.key), 10);
}

// The function at the end turns each row's name into the test's suffix, so the names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, SavedValueKeyChangeTest,
    ::testing::Values(
        KeyChange{"ObjectRenamed", "", [](LevelValue& v) { v.gameObject()->SetName("Second"); }, "Second"},
        KeyChange{"ObjectRenamedUnderConstID", "Fixed", [](LevelValue& v) { v.gameObject()->SetName("Second"); }, "Fixed"},
        // Another object's rename, seen by a read, leaves this one's key; its own later one moves it.
        KeyChange{"OtherObjectRenamedThenThisOne", "",
                  [](LevelValue& v) {
                    GameObject::Create("Bystander")->SetName("Renamed");
                    (void)v.Value();
                    v.gameObject()->SetName("Second");
                  },
                  "Second"},
        KeyChange{"ObjectRenamedThenOtherObjectRenamed", "",
                  [](LevelValue& v) {
                    v.gameObject()->SetName("Second");
                    GameObject::Create("Bystander")->SetName("Renamed");
                  },
                  "Second"},
        KeyChange{"ObjectRenamedAndBack", "",
                  [](LevelValue& v) {
                    v.gameObject()->SetName("Second");
                    (void)v.Value();
                    // The read in between has already moved the value to "Second", so going back
                    // must find the first key again and not stay on the last one.
                    v.gameObject()->SetName("First");
                  },
                  "First"},
        KeyChange{"ConstIDSet", "", [](LevelValue& v) { v.SetConstID("Fixed"); }, "Fixed"},
        KeyChange{"ConstIDChanged", "Fixed", [](LevelValue& v) { v.SetConstID("Other", true); }, "Other"},
        KeyChange{"ConstIDCleared", "Fixed", [](LevelValue& v) { v.SetConstID(""); }, "First"},
        KeyChange{"ObjectRenamedUnderConstIDThenConstIDCleared", "Fixed",
                  [](LevelValue& v) {
                    // While the constID is set this rename does not change the key. Once the
                    // constID is cleared, the name as it is now has to count, not the one from the
                    // first read.
                    v.gameObject()->SetName("Second");
                    (void)v.Value();
                    v.SetConstID("");
                  },
                  "Second"},
        KeyChange{"ConstIDPathReplaced", "Game/Sand", [](LevelValue& v) { v.ReplacePath("Game", "Game2"); }, "Game2/Sand"},
        KeyChange{"ConstIDFromPath", "", [](LevelValue& v) { v.SetConstIDFromPath("Level"); }, "FirstLevel"},
        KeyChange{"ConstIDReadFromContent", "",
                  [](LevelValue& v) {
                    // Here the constID arrives through the field visitor, as it does with loaded
                    // content, after the key has already been read once.
                    const engine::Json fields = {{"constID", "Fixed"}};
                    engine::FieldReadContext context("test");
                    engine::FieldVisitor visitor(fields, context);
                    v.Fields(visitor);
                  },
                  "Fixed"}),
    [](const ::testing::TestParamInfo<KeyChange>& param) { return std::string(param.param.name); });

TEST_F(SavedValuesTest, SubscriptionEndsWithItsTokenObject) {
  LevelValue* value = MakeValue("V", 0);
  GameObject* watcher = GameObject::Create("Watcher");
  int calls = 0;
  value->Subscribe([&](int) { ++calls; }, *watcher);
  // The Step that follows lets the destruction take effect before the value changes. The one call
  // counted is the immediate one from Subscribe.
  engine::Destroy(watcher);
  Step();
  value->SetValue(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(SavedValuesTest, PathsJoinNamesAndDropTrailingSlashes) {
  struct Case {
    std::vector<std::string> chain;  // root first
    std::string path;
  };
  // A path joins the names from the root down with slashes. The slash at the end of "x/" is
  // dropped, and a root named "Template Editing Root" is left out, so its child becomes the start
  // of the path.
  const std::vector<Case> cases = {
      {{"A"}, "A"},
      {{"A", "x/"}, "A/x"},
      {{"Colony", "Room2", "Worker3", "Level"}, "Colony/Room2/Worker3/Level"},
      {{"Template Editing Root", "Ant", "HP"}, "Ant/HP"},
  };
  for (const Case& c : cases) {
    GameObject* parent = nullptr;
    GameObject* object = nullptr;
    // Each new object is hung below the one before it, so after the loop object is the deepest
    // one, and its path covers the whole chain.
    for (const std::string& name : c.chain) {
      object = GameObject::Create(name);
      if (parent) object->SetParent(parent);
      parent = object;
    }
    auto* value = object->AddComponent<LevelValue>();
    EXPECT_EQ(value->Path(), c.path);
    value->SetConstIDFromPath("_HP");
    EXPECT_EQ(value->ConstID(), c.path + "_HP");
  }
  LevelValue* v = MakeValue("v", 0, false, "Game/Room/Game/x");
  // Every "Game" in the key is replaced, not just the leading one.
  v->ReplacePath("Game", "Game2");
  EXPECT_EQ(v->ConstID(), "Game2/Room/Game2/x");
}

TEST_F(SavedValuesTest, DataManagerMainResetAllAndTheUnsavedTicket) {
  auto* manager = GameObject::Create("Data")->AddComponent<DataManager>();
  LevelValue* gems = MakeValue("Gems", 0);
  LevelValue* level = MakeValue("Level", 1, true);
  manager->gemCount = gems;
  gems->SetValue(40);
  level->SetValue(3);
  EXPECT_EQ(DataManager::Main(), manager);
  EXPECT_EQ(DataManager::Main()->gemCount->Value(), 40);
  DataManager::ResetAll();
  EXPECT_EQ(gems->Value(), 0);
  // ResetAll respects the up-only rule: the default of 1 is below 3, so this value stays, while
  // the gems fall back to 0.
  EXPECT_EQ(level->Value(), 3);
  int ticketCalls = 0;
  manager->ticketValue.Subscribe([&](int) { ++ticketCalls; }, *manager->gameObject());
  // Unlike a LevelValue, the ticket value does not call a new subscriber at once.
  EXPECT_EQ(ticketCalls, 0);
  EXPECT_EQ(manager->ticketValue.Value, 0);
}

// The defaults differ from the numbers used in the tests below, so a result of 2 would mean that
// neither the stored nor the passed record was used.
struct Consent {
  int status = 2;
  bool complete = false;
  bool operator==(const Consent&) const = default;
  ENGINE_RECORD(Consent, status, complete)
};

TEST_F(SavedValuesTest, KitSerializerAndBooleans) {
  using VostraneKit::Common::PrefHelper;
  using VostraneKit::Common::PrefsSerializer;
  // An empty string and text that is not JSON both give the fallback passed in, without throwing.
  // Neither read marks the data as changed.
  engine::PlayerPrefs::SetString("Empty", "");
  EXPECT_EQ(PrefsSerializer::GetData<Consent>("Empty", Consent{7, true}).status, 7);
  engine::PlayerPrefs::SetString("Broken", "{not json");
  EXPECT_EQ(PrefsSerializer::GetData<Consent>("Broken", Consent{8, false}).status, 8);
  EXPECT_FALSE(PrefsSerializer::Data()._hasChange);
  EXPECT_TRUE(PrefsSerializer::SetData("Consent", Consent{1, true}));
  EXPECT_TRUE(PrefsSerializer::Data()._hasChange);
  EXPECT_TRUE(PrefsSerializer::GetData<Consent>("Consent", Consent{}).complete);
  PrefsSerializer::Save();
  EXPECT_FALSE(PrefsSerializer::Data()._hasChange);

  // Only a stored 1 counts as true; 2 and -1 are false. The fallback is true, so a false result
  // must come from the stored number.
  for (const auto& [stored, expected] : std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
    engine::PlayerPrefs::SetInt("Flag", stored);
    EXPECT_EQ(PrefHelper::GetBool("Flag", true), expected) << stored;
  }
  EXPECT_TRUE(PrefHelper::GetBool("Missing", true));
  PrefHelper::SetBool("Flag", true);
  EXPECT_EQ(GetInt("Flag"), 1);
}

TEST_F(SavedValuesTest, RecordsAndLogString) {
  ReactiveRegistry<Consent> registry;
  auto record = SaveManager::GetAnyProperty(registry, "Rec", Consent{});
  // Fetching the property is enough to store its default. The later read through LoadAny goes by
  // the key alone and sees the changed record.
  EXPECT_TRUE(HasKey("Rec"));  // written at once
  record->SetValue(Consent{4, true});
  EXPECT_EQ(SaveManager::LoadAny<Consent>("Rec", Consent{}).status, 4);
  EXPECT_EQ(SaveManager::GetAnyProperty(registry, "Rec", Consent{}), record);

  SaveManager::GetFloatProperty("Speed", 1.5f);
  SaveManager::GetIntProperty("Count", 3);
  SaveManager::GetStringProperty("Name", "ant");
  // Each property takes one line of key, colon, tab and value. The record "Rec" is not listed,
  // because it lives in the registry local to this test.
  EXPECT_EQ(SaveManager::GetLogString(), "Speed:\t1.5\nCount:\t3\nName:\tant\n");
}

// A plain TEST without the engine fixture, because it has to build and destroy an engine of its
// own twice over the same store file.
TEST(SavedValuesRestart, ValuesComeBackFromTheStoreFileAfterARestart) {
  const auto file = std::filesystem::temp_directory_path() / ("saved-values-" + std::to_string(::getpid()) + ".sqlite");
  std::filesystem::remove(file);
  RegisterDataTypes();
  // Each call opens the store again and keeps the engine alive for that call alone. Values held in
  // memory end with it, so whatever the next run finds came from the file.
  auto run = [&](const std::function<void()>& body) {
    engine::EngineOptions options;
    options.prefs = engine::PrefsStore::Open(file);
    engine::Engine engine(options);
    engine.scenes().CreateScene("Game");
    body();
    engine.Step(1.0f / 60);
  };
  run([] {
    auto* gems = GameObject::Create("Gems")->AddComponent<LevelValue>();
    gems->SetValue(25);
    auto* level = GameObject::Create("Level")->AddComponent<LevelValue>();
    level->defaultValue = 1;
    level->isUpOnly = true;
    level->SetValue(4);
    // Raises the level to 4 and then clears it, so the file should hold no such key and the second
    // run has to start from the default of 1.
    level->ClearSaveData();
  });
  run([] {
    auto* gems = GameObject::Create("Gems")->AddComponent<LevelValue>();
    EXPECT_EQ(gems->Value(), 25);
    auto* level = GameObject::Create("Level")->AddComponent<LevelValue>();
    level->defaultValue = 1;
    EXPECT_EQ(level->Value(), 1);
  });
  std::filesystem::remove(file);
  // SQLite can keep a write-ahead log next to the database. Removing a file that does not exist is
  // not an error, so this holds whether or not one was left.
  std::filesystem::remove(file.string() + "-wal");
}

}  // namespace
