// Localized strings: lookup with fallbacks, language changes reaching subscribers and labels,
// arguments, and the errors broken string files give.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/content/ContentError.h"
#include "engine/ui/Localization.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

using testing::UiFixture;

// Checks localized strings by loading a small in-memory set of tables into the shared
// Localization::Current() and reading it back through LocalizedString, its change stream and a
// LocalizedText label. The fixture's constructor loads the tables before each test body, so a test
// starts in English and switches the language itself. The broken-file test leans on that same load
// to show that a failed one leaves the strings in place. The last test uses the plain UiFixture,
// so it reads the strings the content supplies instead of these.
constexpr const char* kStrings = R"({"defaultLanguage": "en", "tables": {
  "UI": {"Title": {"en": "Upgrade", "ja": "強化", "fr": "Améliorer"},
         "OnlyEnglish": {"en": "Ants"},
         "Count": {"en": "{0} of {1} {x} {9} {}"}},
  "Shop": {"Title": {"en": "Shop"}}}})";

class UiLocalizationTest : public UiFixture {
 protected:
  UiLocalizationTest() { Localization::Current().LoadText(kStrings, "strings"); }
};

TEST_F(UiLocalizationTest, LooksUpTheCurrentLanguageThenTheDefaultThenTheKey) {
  Localization& strings = Localization::Current();
  EXPECT_EQ(strings.language(), "en");
  // The list is sorted and free of duplicates: the tables name en, ja, fr in that order, and en
  // several times.
  EXPECT_EQ(strings.languages(), (std::vector<std::string>{"en", "fr", "ja"}));
  strings.SetLanguage("ja");
  EXPECT_EQ((LocalizedString{"UI", "Title"}.GetLocalizedString()), "強化");
  EXPECT_EQ((LocalizedString{"Shop", "Title"}.GetLocalizedString()), "Shop");  // tables are separate
  EXPECT_EQ((LocalizedString{"UI", "OnlyEnglish"}.GetLocalizedString()), "Ants");
  EXPECT_EQ((LocalizedString{"UI", "Missing"}.GetLocalizedString()), "Missing");
  EXPECT_EQ((LocalizedString{"Nope", "Title"}.GetLocalizedString()), "Title");
  LocalizedString{"UI", "Missing"}.GetLocalizedString();
  // The two are UI/Missing and Nope/Title. Shop/Title and OnlyEnglish have no Japanese either, but
  // falling back to the default language gives no warning.
  EXPECT_EQ(log().Count(LogLevel::Warning), 2);  // once per missing string and language
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "'Missing' in table 'UI' (ja)"));
}

TEST_F(UiLocalizationTest, ArgumentsFillNumberedPlaceholders) {
  // Two arguments fill {0} and {1}. {9} is past the end of the list, and {x} and {} hold no
  // number, so all three stay as written.
  EXPECT_EQ((LocalizedString{"UI", "Count"}.GetLocalizedString({"3", "5"})), "3 of 5 {x} {9} {}");
}

TEST_F(UiLocalizationTest, StringStreamsFollowTheLanguage) {
  std::vector<std::string> seen;
  // Subscribing delivers the current string at once, which is why "Upgrade" is seen before any
  // change.
  Subscription subscription =
      LocalizedString{"UI", "Title"}.OnStringChanged().Subscribe([&](const std::string& s) { seen.push_back(s); });
  Localization::Current().SetLanguage("fr");
  Localization::Current().SetLanguage("fr");  // no change, no call
  Localization::Current().SetLanguage("ja");
  EXPECT_EQ(seen, (std::vector<std::string>{"Upgrade", "Améliorer", "強化"}));
  // New tables count as a change too; the chosen language stays.
  Localization::Current().LoadText(R"({"tables": {"UI": {"Title": {"ja": "アップグレード"}}}})", "more");
  EXPECT_EQ(seen.back(), "アップグレード");
  subscription.Dispose();
  Localization::Current().SetLanguage("en");
  // Three strings from the first tables and one from the second load make four; the switch to en
  // comes after the disposal and adds none.
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(UiLocalizationTest, LocalizedTextKeepsItsLabelCurrentWhileEnabled) {
  RectTransform* rect = CreateUiObject("title");
  auto* text = rect->gameObject()->AddComponent<Text>();
  text->text = "<b>?</b>";
  // The object is inactive while the component is added and given its key, so the key is in place
  // when activation enables it.
  rect->gameObject()->SetActive(false);
  auto* localized = rect->gameObject()->AddComponent<LocalizedText>();
  localized->localizedString = {"UI", "Title"};
  rect->gameObject()->SetActive(true);
  EXPECT_EQ(text->text, "Upgrade");
  Localization::Current().SetLanguage("ja");
  EXPECT_EQ(text->text, "強化");
  localized->SetEnabled(false);
  Localization::Current().SetLanguage("fr");
  EXPECT_EQ(text->text, "強化");
  localized->SetEnabled(true);
  // The switch to fr happened while the component was disabled, so enabling has to read the
  // current language afresh.
  EXPECT_EQ(text->text, "Améliorer");
}

TEST_F(UiLocalizationTest, BrokenStringFilesAreContentErrorsAndKeepTheOldTables) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"not json", "not valid JSON"},
      {R"({"tables": []})", "'tables' must be a record"},
      {R"({"tables": {"UI": {"Title": "Upgrade"}}})", "'UI/Title' must be a record"},
      {R"({"tables": {"UI": {"Title": {"en": 3}}}})", "'UI/Title/en' must be a text"},
      {R"({"language": "en"})", "unknown key 'language'"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      Localization::Current().LoadText(text, "resources/Broken.json");
      // Reached only if LoadText returned normally.
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("resources/Broken.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ((LocalizedString{"UI", "Title"}.GetLocalizedString()), "Upgrade");
  EXPECT_THROW(Localization::Current().Load("NoSuchStrings"), ContentError);
}

using UiLocalizationContentTest = UiFixture;

TEST_F(UiLocalizationContentTest, TheContentsStringsLoadOnFirstUse) {
  // The test body loads nothing before this lookup.
  EXPECT_TRUE(Localization::Current().HasString("UI", "Common.OK"));
  Localization::Current().SetLanguage("ja");
  EXPECT_EQ((LocalizedString{"UI", "Reward.Count"}.GetLocalizedString({"Sugar", "3"})), "Sugar ×3");
}

}  // namespace
}  // namespace engine::ui
