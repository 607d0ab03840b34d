// The whole tutorial played from a fresh save, headless, by a test player who only looks at what
// the screen shows (where the guidance arrows point, which buttons are on) and only touches the
// screen: the virtual stick towards the arrow's target, taps on UI buttons. The saved phase is
// checked after every phase, and a restart in the middle resumes at the saved phase.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TutorialGame.h"
#include "colony/ItemBox.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "progression/LevelMenuB.h"
#include "progression/RotationTabManager.h"
#include "shell/ReviewDialog.h"
#include "colony/Queen.h"
#include "shell/InputManager.h"
#include "shell/FocusCamera.h"
#include "engine/flow/Time.h"

namespace tutorial_test {
namespace {

using engine::Vector2;
using engine::Vector3;

// Plays one frame at a time. World: walks the player ant along the floor towards the arrow's
// target and stands still there, finishing what it does (its box still changing) before it
// follows the arrow elsewhere. UI: taps the button the 2D arrow shows, the carousel arrow the
// lesson leaves on, and closes the rating dialog.
class TestPlayer {
 public:
  static constexpr int StickFinger = 0;
  static constexpr int TapFinger = 1;
  static constexpr float Arrived = 0.3f;     // horizontal distance at which the ant stops
  static constexpr float StickReach = 400;   // pixels from the stick's start
  static constexpr float FinishTime = 1.0f;  // seconds without a box change that end a work

  explicit TestPlayer(TutorialGame& game) : game_(game) {}

  void Act() {
    if (tapUp_) return FinishTap();
    if (engine::ui::RectTransform* button = UiTarget()) {
      Release();
      return Tap(*button);
    }
    WalkToArrow();
  }

 private:
  // What asks for a tap now: the rating dialog, the 2D arrow, the one carousel arrow left on.
  engine::ui::RectTransform* UiTarget() const {
    if (const ReviewDialog* review = engine::FindObjectOfType<ReviewDialog>(true);
        review && review->gameObject()->activeInHierarchy()) {
      return ElementOf(review->closeButton.Get());
    }
    const LevelMenuB* menu = LevelMenuB::Main();
    if (!menu || !menu->IsActive()) return nullptr;
    ArrowManager& arrows = TutorialGame::Arrows();
    if (arrows.CurrentTarget2D() && arrows.arrow2D->gameObject()->activeInHierarchy()) return arrows.CurrentTarget2D();
    const RotationTabManager* tabs = menu->TabManager();
    const engine::ui::Button* left = tabs->leftButton.Get();
    const engine::ui::Button* right = tabs->rightButton.Get();
    if (tabs->rotateLock == RotationTabManager::RotateLock::Left && right->enabled()) return ElementOf(right);
    if (tabs->rotateLock == RotationTabManager::RotateLock::Right && left->enabled()) return ElementOf(left);
    return nullptr;
  }

  static engine::ui::RectTransform* ElementOf(const engine::ui::Button* button) {
    return button ? button->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
  }

  void Tap(engine::ui::RectTransform& element) {
    const auto corners = element.GetWorldCorners();
    tapAt_ = Vector2((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    // Headless, the carousel's boards lie on one another (the ring is drawn by its animators);
    // the player sees the front board, so a button under another board is clicked directly.
    const auto hits = engine::ui::EventSystem::current()->RaycastAll(tapAt_);
    if (!hits.empty() && !IsWithin(hits.front().gameObject.Get(), element.gameObject())) {
      if (auto* button = element.gameObject()->GetComponent<engine::ui::Button>(); button && button->interactable) {
        button->onClick.Invoke();
      }
      return;
    }
    engine::ui::EventSystem::InjectPointerDown(TapFinger, tapAt_);
    tapUp_ = true;
  }
  static bool IsWithin(const engine::GameObject* object, const engine::GameObject* ancestor) {
    for (; object; object = object->parent()) {
      if (object == ancestor) return true;
    }
    return false;
  }
  void FinishTap() {
    engine::ui::EventSystem::InjectPointerUp(TapFinger, tapAt_);
    tapUp_ = false;
  }

  void WalkToArrow() {
    Worker& ant = TutorialGame::PlayerAnt();
    const std::string box = BoxContents();
    if (box != lastBox_) {
      lastBox_ = box;
      sinceBoxChange_ = 0;
    } else {
      sinceBoxChange_ += kStep;
    }
    const engine::GameObject* target = TutorialGame::ArrowTarget().empty() ? nullptr : TutorialGame::Arrows().CurrentTarget();
    if (!target || (working_ && sinceBoxChange_ < FinishTime)) return Release();
    const Vector3 from = ant.transform().position();
    const Vector3 to = target->transform().position();
    working_ = ant.IsAnyWorking();
    if (Flat(to - from) < Arrived) return Release();
    Vector3 next = to;
    engine::NavMeshPath path;
    if (engine::NavMesh::CalculatePath(from, to, path) && path.corners.size() > 1) next = path.corners[1];
    const Vector3 way = next - from;
    if (Flat(way) < 1e-4f) return Release();
    const Vector2 direction = glm::normalize(Vector2(way.x, way.z));
    Push(center_ + direction * StickReach);
  }

  void Push(Vector2 pixel) {
    // The stick is off (a cut-in, the last gems): the finger comes up and touches again later.
    if (!InputManager::Main()->IsActive()) return Release();
    if (!stickDown_) {
      engine::Input::InjectTouchBegin(StickFinger, center_);
      engine::ui::EventSystem::InjectPointerDown(StickFinger, center_);
      stickDown_ = true;
      return;
    }
    engine::Input::InjectTouchMove(StickFinger, pixel);
    engine::ui::EventSystem::InjectPointerMove(StickFinger, pixel);
  }
  void Release() {
    if (!stickDown_) return;
    engine::Input::InjectTouchEnd(StickFinger);
    engine::ui::EventSystem::InjectPointerUp(StickFinger, center_);
    stickDown_ = false;
  }

  static float Flat(Vector3 v) { return glm::length(Vector2(v.x, v.z)); }
  static std::string BoxContents() {
    const ItemBox* box = TutorialGame::PlayerAnt().MyBox();
    return box ? box->ItemSave() : std::string();
  }

  TutorialGame& game_;
  Vector2 center_{540, 960};
  bool stickDown_ = false;
  bool tapUp_ = false;
  Vector2 tapAt_{0, 0};
  bool working_ = false;
  std::string lastBox_;
  float sinceBoxChange_ = 0;
};

constexpr Phase kOrderOfPlay[] = {
    Phase::Phase0TutorialEntry, Phase::Phase0_A_SecondRoom, Phase::Phase1FoodRoom, Phase::Phase4Wait10Seconds,
    Phase::Phase6Butcher, Phase::Phase7ToFoodBox, Phase::Phase8Queen, Phase::Phase9Egg, Phase::Phase10NewAnt,
    Phase::Phase10_A_WaitForUnlock_Review, Phase::Phase10_A_WaitForUnlock_Upgrade, Phase::Phase2GemRoom,
    Phase::Phase3GetGem, Phase::Phase11Upgrade, Phase::Phase12UpgradeStatePlayer, Phase::PhaseLast};

class TutorialPlaythroughTest : public TutorialGameTest {
 protected:
  static constexpr float PhaseLimit = 20 * 60;  // seconds of play any one phase may take

  // Plays until the saved phase changes; the phase saved then.
  int PlayPhase(TestPlayer& player) {
    const int from = TutorialGame::SavedPhase();
    for (int frame = 0; frame < static_cast<int>(PhaseLimit / kStep); ++frame) {
      player.Act();
      game->Frames();
      if (TutorialGame::SavedPhase() != from) return TutorialGame::SavedPhase();
    }
    ADD_FAILURE() << "phase " << PhaseName(from) << " did not end in " << PhaseLimit << " s of play";
    return from;
  }
};

TEST_F(TutorialPlaythroughTest, ANewPlayerIsGuidedThroughEveryPhaseAndARestartResumesAtTheSavedOne) {
  Start();
  game->Frames();
  ASSERT_EQ(TutorialGame::SavedPhase(), 0);
  std::vector<int> saved = {TutorialGame::SavedPhase()};
  auto player = std::make_unique<TestPlayer>(*game);
  bool restarted = false;
  while (saved.back() != static_cast<int>(Phase::PhaseLast) && saved.size() <= std::size(kOrderOfPlay)) {
    const int next = PlayPhase(*player);
    if (next == saved.back()) break;
    saved.push_back(next);
    EXPECT_EQ(store->GetInt(kTutorialLevelKey, -1), next) << "saved after " << PhaseName(saved[saved.size() - 2]);

    if (next == static_cast<int>(Phase::Phase9Egg) && !restarted) {
      // A restart in the middle: the new start resumes the saved phase and its flow.
      restarted = true;
      Stop();
      Start();
      game->Frames(2);
      EXPECT_EQ(TutorialGame::SavedPhase(), next);
      EXPECT_EQ(TutorialGame::Tutorial().NextTutorial(), Phase::Phase9Egg);
      EXPECT_EQ(TutorialGame::ArrowTarget(), "Colony/Queen Chamber/Egg Pick");
      player = std::make_unique<TestPlayer>(*game);
    }
  }

  std::vector<int> expected;
  for (Phase phase : kOrderOfPlay) expected.push_back(static_cast<int>(phase));
  EXPECT_EQ(saved, expected);
  EXPECT_TRUE(restarted);
  // The lesson's rank was bought and the tutorial is over: no lock stays behind.
  EXPECT_GT(LevelDesigner::Instance()->GetUpgradeInfo(WorkerType::Player)->BeginUpgradeLevel(), 0);
  EXPECT_FALSE(TutorialGame::Tutorial().enabled());
  for (int frame = 0; frame < 120 && LevelMenuB::Main()->IsActive(); ++frame) {
    player->Act();
    game->Frames();
  }
  EXPECT_FALSE(LevelMenuB::Main()->IsActive()) << "the back button closes the menu";
  EXPECT_EQ(LevelMenuB::Main()->TabManager()->rotateLock, RotationTabManager::RotateLock::Free);
  EXPECT_EQ(Problems(), "");
}

}  // namespace
}  // namespace tutorial_test
