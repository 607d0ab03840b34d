// The rating dialog: the stars it lights, when it asks for the store review, how it closes, and
// that it refuses data without its five stars.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/flow/Cancellation.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Button.h"
#include "shell/ReviewDialog.h"
#include "shell/ShellTypes.h"

namespace {

using engine::GameObject;

// Builds one star whose Button and Star components sit on the same object, with a child "Lit" as
// the object to switch on. The field paths start at "Review", so the text works only as a direct
// child of that object.
std::string StarObject(int n) {
  const std::string name = "Star" + std::to_string(n);
  return R"({"name": ")" + name + R"(", "components": [{"type": "Button"}, {"type": "Star", "fields": {"button": "Review/)" +
         name + R"(", "activeObject": "Review/)" + name + R"(/Lit"}}], "children": [{"name": "Lit"}]})";
}

// The number of stars is a parameter so that the same scene can also be built with too few of
// them. The star objects and the references to them are collected in two strings, in the same
// order, so that list position n - 1 is star n.
std::string ReviewScene(int starCount) {
  std::string stars;
  std::string starRefs;
  for (int n = 1; n <= starCount; ++n) {
    stars += (n > 1 ? ", " : "") + StarObject(n);
    starRefs += std::string(n > 1 ? ", " : "") + "\"Review/Star" + std::to_string(n) + "\"";
  }
  // The comma after the stars is written only if there are any. With zero stars the text must
  // still be valid JSON, or the load would fail on its syntax and not on the missing stars.
  return R"({"objects": [{"name": "Review", "components": [{"type": "ReviewDialog", "fields": {"stars": [)" + starRefs +
         R"(], "closeButton": "Review/Close", "laterButton": "Review/Later", "applyButton": "Review/Apply"}}],
    "children": [)" + stars + (starCount > 0 ? ", " : "") +
         R"({"name": "Close", "components": [{"type": "Button"}]},
      {"name": "Later", "components": [{"type": "Button"}]},
      {"name": "Apply", "components": [{"type": "Button"}]}]}]})";
}

// Replaces the store's review service: it records the application id and counts the requests.
// RequestReview answers at once with success, so the flow under test never waits for a real store
// window.
class FakeStoreReview : public engine::services::StoreReview {
 public:
  // The counter belongs to the caller and must outlive this object, since only its pointer is
  // kept.
  FakeStoreReview(bool supported, int* requests) : supported_(supported), requests_(requests) {}
  void Initialize(const std::string& applicationId) override { initializedWith = applicationId; }
  bool IsSupported() const override { return supported_; }
  void RequestReview(std::function<void(bool)> done) override {
    ++*requests_;
    if (done) done(true);
  }
  std::string initializedWith;

 private:
  bool supported_;
  int* requests_;
};

class ReviewDialogTest : public engine::testing::EngineFixture {
 protected:
  // May be called again within a test; it then replaces the store, the scene and the `dialog`
  // pointer, but leaves `requests` as it was.
  void Load(bool supported = true) {
    RegisterShellTypes();
    auto fake = std::make_unique<FakeStoreReview>(supported, &requests);
    // Taken before the move below, which hands ownership to the services; afterwards this pointer
    // is the way to look at the fake.
    store = fake.get();
    // Must come before the scene is loaded, because the dialog prepares the store while it is
    // being created.
    engine::services::Services::Install(std::move(fake));
    LoadSceneText(ReviewScene(ReviewDialog::kStarCount), "Game");
    dialog = engine::FindObjectOfType<ReviewDialog>(true);
  }
  GameObject* Object(const std::string& path) const { return dialog->gameObject()->FindChild(path); }
  // Fires the button's handlers, then steps a frame so that the waiting flow can react before the
  // next click.
  void Click(const std::string& path) {
    Object(path)->GetComponent<engine::ui::Button>()->onClick.Invoke();
    Step();
  }
  std::vector<bool> LitStars() const {
    std::vector<bool> lit;
    for (const auto& star : dialog->stars) lit.push_back(star.Get()->activeObject.Get()->activeSelf());
    return lit;
  }
  // Opens the dialog, clicks through `clicks`, and leaves the flow to finish.
  engine::Task<> Open(const std::vector<std::string>& clicks, engine::CancellationToken ct = {}) {
    // ShowDialog runs up to its first wait at once, so the dialog is visible before any frame has
    // been stepped. The returned task may still be running, and its status is for the caller to
    // check.
    engine::Task<> flow = dialog->ShowDialog(ct);
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    for (const auto& path : clicks) Click(path);
    Step();
    return flow;
  }

  ReviewDialog* dialog = nullptr;
  FakeStoreReview* store = nullptr;
  int requests = 0;
};

struct RatingCase {
  const char* name;
  std::vector<std::string> clicks;  // before the apply button
  int rate;
  bool reviewRequested;
};
void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }

class ReviewRatingTest : public ReviewDialogTest, public testing::WithParamInterface<RatingCase> {};

TEST_P(ReviewRatingTest, ApplyAsksForTheReviewOnlyAboveThree) {
  const RatingCase& c = GetParam();
  Load();
  // Copied because the parameter is const; the apply click is added to the copy.
  std::vector<std::string> clicks = c.clicks;
  clicks.push_back("Apply");
  engine::Task<> flow = Open(clicks);
  EXPECT_EQ(flow.Status(), engine::TaskStatus::Succeeded);
  EXPECT_FALSE(dialog->gameObject()->activeSelf()) << "apply closes the dialog";
  EXPECT_EQ(dialog->CurrentRate(), c.rate);
  EXPECT_EQ(requests, c.reviewRequested ? 1 : 0);
  // Which stars are lit is compared only in rows that clicked one; the untouched row checks just
  // the rating and the request.
  if (!c.clicks.empty()) {
    std::vector<bool> expected(ReviewDialog::kStarCount, false);
    // A rating lights every star up to the chosen one: 3 gives lit, lit, lit, dark, dark.
    for (int i = 0; i < c.rate; ++i) expected[static_cast<std::size_t>(i)] = true;
    EXPECT_EQ(LitStars(), expected);
  }
}

// Three and four sit on either side of the limit for asking. Five then two shows that the last
// click counts and that stars 3 to 5 go dark again. The untouched row relies on the starting
// rating of 5.
INSTANTIATE_TEST_SUITE_P(Ratings, ReviewRatingTest,
                         testing::Values(RatingCase{"Untouched", {}, 5, true},
                                         RatingCase{"Three", {"Star3"}, 3, false},
                                         RatingCase{"Four", {"Star4"}, 4, true},
                                         RatingCase{"FiveThenTwo", {"Star5", "Star2"}, 2, false},
                                         RatingCase{"One", {"Star1"}, 1, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ReviewDialogTest, HiddenFromCreationAndTheStoreIsPreparedWithTheApplicationId) {
  Load();
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  EXPECT_EQ(dialog->CurrentRate(), 5);
  EXPECT_EQ(store->initializedWith, engine::services::ServiceSettings::Current().storeReview.applicationId);
}

TEST_F(ReviewDialogTest, CloseAndLaterBothCloseWithoutAReviewAndKeepTheRating) {
  for (const char* button : {"Close", "Later"}) {
    SCOPED_TRACE(button);
    // The counter belongs to the fixture, not to the fake, so a new Load does not clear it.
    requests = 0;
    Load();
    // Star 5 would lead to a review request if apply were pressed, so a count of zero shows that
    // these two buttons skip it.
    engine::Task<> flow = Open({"Star5", button});
    EXPECT_EQ(flow.Status(), engine::TaskStatus::Succeeded);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(requests, 0);
  }
}

TEST_F(ReviewDialogTest, TheRatingIsKeptForTheNextOpening) {
  Load();
  engine::Task<> first = Open({"Star2", "Close"});
  // No star is clicked this time. If the rating had gone back to 5, apply would ask for a review
  // and the count would be 1.
  engine::Task<> second = Open({"Apply"});
  EXPECT_EQ(second.Status(), engine::TaskStatus::Succeeded);
  EXPECT_EQ(requests, 0) << "the 2 chosen before still stands";
}

TEST_F(ReviewDialogTest, WithoutReviewSupportApplyJustCloses) {
  Load(false);
  // The starting rating of 5 is high enough to ask, so only the missing support holds the request
  // back.
  engine::Task<> flow = Open({"Apply"});
  EXPECT_EQ(flow.Status(), engine::TaskStatus::Succeeded);
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  EXPECT_EQ(requests, 0);
}

TEST_F(ReviewDialogTest, CancellingTheWaitHidesTheDialogAndCancelsTheCaller) {
  Load();
  engine::CancellationSource cancel;
  // Clicking a star does not end the wait, so the dialog is still open when the token is
  // cancelled.
  engine::Task<> flow = Open({"Star4"}, cancel.Token());
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
  cancel.Cancel();
  Step();
  // The caller sees a cancelled task and not a finished one, so it can tell this from a normal
  // close. The chosen 4 does not lead to a review either.
  EXPECT_EQ(flow.Status(), engine::TaskStatus::Canceled);
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  EXPECT_EQ(requests, 0);
}

TEST_F(ReviewDialogTest, ADialogWithFewerThanFiveStarsIsALoadErrorNamingIt) {
  RegisterShellTypes();
  // An empty list and one star short of the five required.
  for (int count : {0, 4}) {
    SCOPED_TRACE(count);
    try {
      LoadSceneText(ReviewScene(count), "Broken");
      // Reached only if the load did not throw, and then fails the test.
      FAIL() << "loaded";
    } catch (const engine::ContentError& e) {
      // The message must name both the object and its field, so that whoever edits the scene data
      // can find the mistake.
      EXPECT_NE(std::string(e.what()).find("Review"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("stars"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
