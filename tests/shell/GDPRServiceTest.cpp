// The kit's consent service and dialog: the stored answer (also a corrupt one and across a
// restart), the screens, the banner, the close handlers, the privacy links, the product-name
// text and the keyboard harness. Runs the shipped dialog resource.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Text.h"
#include "shell/GDPRDialog.h"
#include "shell/GDPRDialogTestController.h"
#include "shell/GDPRService.h"
#include "shell/LocalizeSmartStringContainProductName.h"
#include "shell/ShellTypes.h"

namespace {

using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::GetString;
using VostraneKit::GDPR::GDPRDialog;
using VostraneKit::GDPR::GDPRService;
using VostraneKit::GDPR::GDPRStatus;

// Drives the shipped consent dialog by invoking its buttons' click events and stepping the engine,
// then reads the outcome from the visible prompt, the banner and the stored preferences. The
// fixture starts from a scene without objects, so a dialog found later was created through the
// service. Tests built on the fixture share its lookup and click helpers, which need a dialog to
// exist before anything is clicked. The restart test builds its own engines instead, because its
// stored answer has to outlive one of them.
class GDPRServiceTest : public engine::testing::EngineFixture {
 protected:
  GDPRServiceTest() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) {
    RegisterShellTypes();
    LoadSceneText(R"({"objects": []})", "Game");
  }

  // Looked up afresh on each call, because a full grant destroys the dialog and a kept pointer
  // would then dangle.
  static GDPRDialog* Dialog() { return engine::FindObjectOfType<GDPRDialog>(true); }
  // The screen shown (1 to 4), 0 when the dialog panel is hidden or gone.
  static int Screen() {
    GDPRDialog* d = Dialog();
    if (!d || !d->_dialog->activeInHierarchy()) return 0;
    const engine::Handle<engine::GameObject>* prompts[] = {&d->_prompt1, &d->_prompt2, &d->_prompt3, &d->_prompt4};
    int shown = 0;
    for (int i = 0; i < 4; ++i) {
      // A second active prompt turns the result into -1, and it stays -1 for further ones. With
      // prompts 1 and 3 both active the value goes 1, then -1, so overlapping screens fail every
      // comparison with a screen number.
      if (prompts[i]->Get()->activeSelf()) shown = shown ? -1 : i + 1;
    }
    return shown;
  }
  // Also false once the dialog is destroyed, so a false result does not prove that a dialog still
  // exists.
  static bool BannerShown() {
    GDPRDialog* d = Dialog();
    return d && d->_banner->activeInHierarchy();
  }
  // The member pointer is resolved on the current dialog, which must exist. The event is invoked
  // directly instead of through a touch, so the button need not be on the visible screen.
  void Click(engine::Handle<engine::ui::Button> GDPRDialog::*button) {
    (Dialog()->*button)->onClick.Invoke();
    Step();
  }
  // Goes through the switch's own button, so it flips the current state rather than setting one;
  // two calls restore the start value.
  void ClickToggle(engine::Handle<VostraneKit::GDPR::UIToggle> GDPRDialog::*toggle) {
    (Dialog()->*toggle)->_button->onClick.Invoke();
    Step();
  }
  static bool Ads() { return Dialog()->_prompt3ToggleAds->IsOn; }
  static bool Analytics() { return Dialog()->_prompt3ToggleAnalytics->IsOn; }

  // Next, Next, the ads switch off, OK, OK: ads declined, analytics granted.
  void DeclineAds() {
    Click(&GDPRDialog::_prompt1Next);
    Click(&GDPRDialog::_prompt2Next);
    // This flips the switch, so the helper needs ads to be on beforehand, as on a fresh install.
    // Called after a decline it would grant ads instead.
    ClickToggle(&GDPRDialog::_prompt3ToggleAds);
    Click(&GDPRDialog::_prompt3Ok);
    // A failed ASSERT leaves only this helper; the calling test is marked failed but carries on.
    ASSERT_EQ(Screen(), 4);
    Click(&GDPRDialog::_prompt4Ok);
  }
};

TEST_F(GDPRServiceTest, AFreshInstallShowsScreenOneAndOkGrantsAllStoresAndDestroysTheDialog) {
  int answered = 0;
  GDPRService::ShowDialogIfNeed([&](const GDPRStatus& status) {
    ++answered;
    EXPECT_TRUE(status.GrantsAll());
  });
  Step();
  EXPECT_EQ(Screen(), 1);
  EXPECT_TRUE(Ads() && Analytics());
  EXPECT_FALSE(BannerShown());
  const std::string prompt = Dialog()->_prompt1->FindChild("Text")->GetComponent<engine::ui::Text>()->text;
  // Position 0 means the text begins with the product name; a missing name would give npos and
  // fail as well.
  EXPECT_EQ(prompt.find(engine::Device::productName()), 0u) << prompt;

  Click(&GDPRDialog::_prompt1Ok);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(GetInt(GDPRService::kCompleteKey), 1);
  // Compares the whole stored text, so a change of key names, key order or spacing fails here even
  // if the record still parses.
  EXPECT_EQ(GetString(GDPRService::kStatusKey), R"({"AdConsentGranted":true,"AnalyticsConsentGranted":true})");
  Step();
  EXPECT_EQ(Dialog(), nullptr) << "a full grant destroys the dialog";

  // The first answer is already stored, so this callback has to run inside the call, before any
  // engine step.
  GDPRService::ShowDialogIfNeed([&](const GDPRStatus&) { ++answered; });
  EXPECT_EQ(answered, 2) << "answered at once";
  Step();
  EXPECT_EQ(Dialog(), nullptr) << "and nothing shown";
}

TEST_F(GDPRServiceTest, DecliningAdsLeavesTheBannerWhichReopensScreenTwoWithTheAnswer) {
  GDPRService::ShowDialogIfNeed();
  Step();
  DeclineAds();
  const GDPRStatus stored = GDPRService::Status();
  EXPECT_FALSE(stored.AdConsentGranted);
  EXPECT_TRUE(stored.AnalyticsConsentGranted);
  // The readable form writes False and True with capitals, unlike the lowercase values of the
  // stored JSON.
  EXPECT_EQ(stored.ToString(), "AdConsentGranted: False, AnalyticsConsentGranted: True");
  // Complete means that the question was answered, not that consent was granted.
  EXPECT_TRUE(GDPRService::IsComplete());
  EXPECT_TRUE(BannerShown());
  EXPECT_EQ(Screen(), 0);

  Click(&GDPRDialog::_gdprBanner);
  EXPECT_EQ(Screen(), 2);
  // The switches have to take over the stored answer on reopening; falling back to the
  // fresh-install state would show ads as on.
  EXPECT_FALSE(Ads());
  EXPECT_TRUE(Analytics());

  // A user who declined anything is asked again from the first screen.
  Click(&GDPRDialog::_prompt3Back);
  GDPRService::ShowDialogIfNeed();
  EXPECT_EQ(Screen(), 1);
}

TEST_F(GDPRServiceTest, ScreenThreeWithEverythingOnClosesWithoutScreenFourAndBackSteps) {
  GDPRService::ShowDialogIfNeed();
  Step();
  Click(&GDPRDialog::_prompt1Next);
  Click(&GDPRDialog::_prompt2Next);
  Click(&GDPRDialog::_prompt3Back);
  EXPECT_EQ(Screen(), 2);
  Click(&GDPRDialog::_prompt2Next);
  // With analytics off, OK on screen 3 leads to screen 4, which is what makes its Back button
  // worth testing.
  ClickToggle(&GDPRDialog::_prompt3ToggleAnalytics);
  Click(&GDPRDialog::_prompt3Ok);
  Click(&GDPRDialog::_prompt4Back);
  EXPECT_EQ(Screen(), 3);
  // The second flip turns analytics on again. Both switches are now on, so the same OK button
  // closes the dialog instead of opening screen 4.
  ClickToggle(&GDPRDialog::_prompt3ToggleAnalytics);
  Click(&GDPRDialog::_prompt3Ok);
  EXPECT_EQ(Screen(), 0);
  EXPECT_FALSE(BannerShown());
  EXPECT_TRUE(GDPRService::Status().GrantsAll());
  EXPECT_TRUE(GDPRService::IsComplete());
}

struct CorruptRecord {
  const char* name;
  const char* text;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
// messages, so it has to stay in the same namespace as the struct.
void PrintTo(const CorruptRecord& row, std::ostream* os) { *os << row.name; }

class GDPRCorruptRecordTest : public GDPRServiceTest, public testing::WithParamInterface<CorruptRecord> {};

TEST_P(GDPRCorruptRecordTest, AnUnreadableRecordIsNotCompleteAndTheDialogShows) {
  // The completion flag is set on purpose, so that only the unreadable record can make IsComplete
  // return false.
  engine::PlayerPrefs::SetInt(GDPRService::kCompleteKey, 1);
  engine::PlayerPrefs::SetString(GDPRService::kStatusKey, GetParam().text);
  EXPECT_FALSE(GDPRService::IsComplete());
  int answered = 0;
  GDPRService::ShowDialogIfNeed([&](const GDPRStatus&) { ++answered; });
  Step();
  EXPECT_EQ(answered, 0) << "never taken as consent given";
  EXPECT_EQ(Screen(), 1);
}

// The rows fail at different depths: broken JSON, valid JSON that is not an object, and an object
// whose field has the wrong type. The names become part of the test names, so they must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Records, GDPRCorruptRecordTest,
                         testing::Values(CorruptRecord{"NotJson", "{AdConsentGranted: true"},
                                         CorruptRecord{"NotAnObject", "[true, true]"},
                                         CorruptRecord{"WrongType", R"({"AdConsentGranted": "yes"})"},
                                         CorruptRecord{"Missing", ""}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(GDPRServiceTest, EachCloseHandlerRunsOnceForTheOpeningItAskedFor) {
  int first = 0;
  int second = 0;
  GDPRService::ShowDialogIfNeed([&](const GDPRStatus&) { ++first; });
  Step();
  DeclineAds();
  EXPECT_EQ(first, 1);

  Click(&GDPRDialog::_gdprBanner);  // the banner's opening has no caller
  Click(&GDPRDialog::_prompt2Next);
  // Ads are still off from the first answer, so OK passes through screen 4 again. The first
  // handler must not run a second time when this opening closes.
  Click(&GDPRDialog::_prompt3Ok);
  Click(&GDPRDialog::_prompt4Ok);
  EXPECT_EQ(first, 1);

  // The stored answer still declines ads, so this call shows the dialog, and its handler waits for
  // the new answer instead of running at once.
  GDPRService::ShowDialogIfNeed([&](const GDPRStatus&) { ++second; });
  Step();
  EXPECT_EQ(Screen(), 1);
  Click(&GDPRDialog::_prompt1Ok);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(GDPRServiceTest, TheAwaitableAnswerAndThePrivacyScreenEvenWhenComplete) {
  engine::Task<GDPRStatus> answer = GDPRService::ShowDialogIfNeedAsync();
  Step();
  Click(&GDPRDialog::_prompt1Ok);
  Step();
  EXPECT_EQ(answer.Status(), engine::TaskStatus::Succeeded);
  ASSERT_TRUE(GDPRService::IsComplete());

  // Everything is granted and the first dialog was closed by that grant, yet this call must still
  // bring up the switches, both showing the stored grant.
  GDPRService::ShowPrivacyPolicy();
  Step();
  EXPECT_EQ(Screen(), 3);
  EXPECT_TRUE(Ads() && Analytics());
}

TEST(GDPRLinks, LinesAreTrimmedAndEmptyOnesSkipped) {
  // The blank second line yields no entry, and the spaces around the last address are removed,
  // leaving two links from three line breaks.
  EXPECT_EQ(GDPRDialog::SplitLinks("https://a.example/p\r\n\r\n  https://b.example/q \r\n"),
            (std::vector<std::string>{"https://a.example/p", "https://b.example/q"}));
  EXPECT_TRUE(GDPRDialog::SplitLinks("").empty());
  EXPECT_TRUE(GDPRDialog::SplitLinks("\r\n\n").empty());
}

TEST_F(GDPRServiceTest, ThePrivacyLinksOpenOnlyWebAddresses) {
  GDPRDialog* dialog = GDPRService::GetOrCreateDialog();
  ASSERT_NE(dialog, nullptr);
  // Replace the shipped links with a CRLF text holding one address that must not open.
  engine::Transform& shipped = dialog->_privacyParent->transform();
  // Runs from the last child to the first, because detaching a child shrinks the list and would
  // shift the indexes still to be visited.
  for (int i = shipped.childCount() - 1; i >= 0; --i) shipped.GetChild(i)->gameObject()->transform().SetParent(nullptr);
  dialog->_privacyPolicyUrls = GDPRDialog::SplitLinks("https://privacy.example/policy\r\n\r\nfile:///etc/passwd\r\n");
  dialog->CreatePrivacyLinks();
  engine::Transform& parent = dialog->_privacyParent->transform();
  // Both addresses get a link object, the file one included; the check on the kind of address
  // shows only when a link is clicked.
  ASSERT_EQ(parent.childCount(), 2);
  engine::GameObject* web = parent.GetChild(0)->gameObject();
  EXPECT_EQ(web->name(), "https://privacy.example/policy");
  const engine::ui::Text* label = web->GetComponent<engine::ui::Text>();
  EXPECT_EQ(label->fontSize, 33);
  EXPECT_EQ(label->color, (engine::Color{37 / 255.0f, 37 / 255.0f, 166 / 255.0f, 1.0f}));
  for (int i = 0; i < 2; ++i) parent.GetChild(i)->gameObject()->GetComponent<engine::ui::Button>()->onClick.Invoke();
  EXPECT_EQ(engine::Device::openedURLs(), (std::vector<std::string>{"https://privacy.example/policy"}));
}

TEST_F(GDPRServiceTest, TheProductNameFillsEveryPlaceholder) {
  engine::GameObject* object = engine::GameObject::Create("Title");
  auto* label = object->AddComponent<engine::ui::Text>();
  auto* text = object->AddComponent<VostraneKit::GDPR::LocalizeSmartStringContainProductName>();
  text->_textLabel = label;
  // The handler is called directly with a text holding the placeholder twice, so replacing only
  // the first occurrence would fail.
  text->OnStringChanged("<title_name> asks: may <title_name> show ads?");
  EXPECT_EQ(label->text, engine::Device::productName() + " asks: may " + engine::Device::productName() + " show ads?");
}

TEST_F(GDPRServiceTest, TheKeyboardHarnessDrivesTheService) {
  engine::GameObject::Create("GDPRDialogTestController")->AddComponent<VostraneKit::GDPR::GDPRDialogTestController>();
  auto* harness = engine::FindObjectOfType<VostraneKit::GDPR::GDPRDialogTestController>();
  // Each press is a full down and up with a frame after each, so the key is released again before
  // the next press begins.
  auto press = [this](engine::KeyCode key) {
    engine::Input::InjectKeyDown(key);
    Step();
    engine::Input::InjectKeyUp(key);
    Step();
  };
  press(engine::KeyCode::A);
  EXPECT_EQ(Screen(), 1);
  EXPECT_TRUE(harness->IsWaiting());
  press(engine::KeyCode::P);
  EXPECT_EQ(Screen(), 1) << "other keys wait for the dialog A opened";
  Click(&GDPRDialog::_prompt1Ok);
  Step();
  EXPECT_FALSE(harness->IsWaiting());
  EXPECT_TRUE(GDPRService::IsComplete());

  press(engine::KeyCode::P);
  EXPECT_EQ(Screen(), 3);
  Click(&GDPRDialog::_prompt3Ok);
  // The D key has to remove both the record and the completion flag, so that S afterwards starts
  // again at screen 1.
  press(engine::KeyCode::D);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(GDPRService::kStatusKey));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(GDPRService::kCompleteKey));
  press(engine::KeyCode::S);
  EXPECT_EQ(Screen(), 1);
}

TEST(GDPRRestart, TheAnswerAndCompletionSurviveARestart) {
  // The process id keeps test processes running at the same time from sharing one preferences
  // file.
  const auto file = std::filesystem::temp_directory_path() / ("gdpr-" + std::to_string(::getpid()) + ".sqlite");
  std::filesystem::remove(file);
  RegisterShellTypes();
  // Options, store and engine live only for one call. The second run therefore gets a new engine
  // and has to read the answer back from the file.
  auto run = [&](const std::function<void(engine::Engine&)>& body) {
    engine::EngineOptions options;
    options.contentRoot = ANTCOLONY_TEST_CONTENT_DIR;
    options.prefs = engine::PrefsStore::Open(file);
    engine::Engine engine(options);
    engine.scenes().CreateScene("Game");
    body(engine);
  };
  run([](engine::Engine& engine) {
    GDPRService::ShowDialogIfNeed();
    engine.Step(1.0f / 60);
    GDPRDialog* dialog = engine::FindObjectOfType<GDPRDialog>(true);
    ASSERT_NE(dialog, nullptr);
    dialog->ShowPrompt(3);
    // SetToggle sets the value outright, unlike a click. With analytics off, OK on screen 3 leads
    // on to screen 4, whose OK finishes the answer.
    dialog->_prompt3ToggleAnalytics->SetToggle(false);
    dialog->_prompt3Ok->onClick.Invoke();
    dialog->_prompt4Ok->onClick.Invoke();
    engine.Step(1.0f / 60);
  });
  run([](engine::Engine& engine) {
    EXPECT_TRUE(GDPRService::IsComplete());
    EXPECT_EQ(GDPRService::Status().ToString(), "AdConsentGranted: True, AnalyticsConsentGranted: False");
    GDPRService::ShowDialogIfNeed();
    engine.Step(1.0f / 60);
    EXPECT_NE(engine::FindObjectOfType<GDPRDialog>(true), nullptr) << "asked again after a decline";
  });
  std::filesystem::remove(file);
}

}  // namespace
