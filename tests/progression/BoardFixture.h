#pragma once
// An upgrade board for the worker ants on a test track, its five statistic rows, its three
// buttons with five cost labels each, and five gem counters with their saved counts. Objects are
// built in code the way a scene file wires them; the balance data's worker track, base
// statistics and gains are replaced by the fixture's own.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "colony/HaveGemCountManager.h"
#include "colony/HaveGemCounter.h"
#include "data/DataTypes.h"
#include "data/LevelDesigner.h"
#include "data/LevelValue.h"
#include "engine/core/GameObject.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progression/BuffState.h"
#include "progression/BuffStatesBoard.h"
#include "BoardParts.h"

namespace progression_test {

using board_parts::Child;
using board_parts::Label;

using engine::GameObject;
using Upgrade = LevelDesigner::UpgradeType;
using Gems = std::array<int, kGemTypeCount>;

// Five work-speed steps, one hit-point step, one move-speed step, and the end marker: the highest
// rank is 7.
inline constexpr int kMaxRank = 7;

class BoardFixture : public engine::testing::EngineFixture {
 protected:
  static constexpr const char* kAntName = "TestWorker";
  // A multiple of 1/2^n, so half a second is a whole number of frames without rounding.
  static constexpr float kDt = 0.125f;

  BoardFixture() : EngineFixture(ANTCOLONY_TEST_CONTENT_DIR) {
    RegisterDataTypes();
    LoadSceneText(R"({"objects": []})", "Game");
    LevelDesigner* designer = LevelDesigner::Instance();
    LevelDesigner::UpgradeInfo track;
    track.antName = kAntName;
    track.levelUpQueue = {Upgrade::WorkSpeed, Upgrade::WorkSpeed, Upgrade::WorkSpeed, Upgrade::WorkSpeed,
                          Upgrade::WorkSpeed, Upgrade::HitPoint,  Upgrade::MoveSpeed, Upgrade::Eof};
    for (int rank = 0; rank <= kMaxRank; ++rank) track.expQueues.emplace_back(std::vector<int>{3 + rank, 0, 2, 0, 0});
    designer->upgradeInformation[static_cast<std::size_t>(WorkerType::Work)] = track;
    LevelDesigner::States& base = designer->defaultAntInfos[static_cast<std::size_t>(WorkerType::Work)];
    base.hp = 10.7f;
    base.attack = 2;
    base.itemStock = 3;
    base.workSpeed = 0.5f;
    base.moveSpeed = 1.5f;
    designer->buffRates = {2, 1, 1, 0.1f, -0.25f};

    counters = GameObject::Create("GemCounters")->AddComponent<HaveGemCountManager>();
    for (int kind = 0; kind < kGemTypeCount; ++kind) counters->haveGemCounters.emplace_back(MakeCounter(kind));
    board = MakeBoard();
  }

  HaveGemCounter* MakeCounter(int kind, bool hideWhenZero = false) {
    const std::string name = "Gem" + std::to_string(kind);
    auto* saved = GameObject::Create(name + "Saved")->AddComponent<LevelValue>();
    saved->SetConstID(name);
    GameObject* object = GameObject::Create(name + "Counter");
    object->SetActive(false);  // fields first, then Awake subscribes
    auto* counter = object->AddComponent<HaveGemCounter>();
    counter->gemCount = saved;
    counter->uiObject = Child(*object, name + "Display");
    counter->tmpCount = Label(*counter->uiObject, name + "Text");
    counter->hideWhenZero = hideWhenZero;
    object->SetActive(true);
    return counter;
  }

  BuffStatesBoard* MakeBoard() {
    return board_parts::MakeBoard(*GameObject::Create("WorkerBoard"), WorkerType::Work, counters);
  }

  void SetGems(const Gems& gems) {
    for (std::size_t kind = 0; kind < gems.size(); ++kind) Counter(kind).gemCount->SetValue(gems[kind]);
  }
  Gems SavedGems() {
    Gems gems{};
    for (std::size_t kind = 0; kind < gems.size(); ++kind) gems[kind] = Counter(kind).GemCountValue();
    return gems;
  }
  std::array<std::string, kGemTypeCount> ShownGems() {
    std::array<std::string, kGemTypeCount> texts;
    for (std::size_t kind = 0; kind < texts.size(); ++kind) texts[kind] = Counter(kind).tmpCount->text;
    return texts;
  }
  HaveGemCounter& Counter(std::size_t kind) { return *counters->haveGemCounters[kind]; }

  static void SetRank(int rank) { LevelDesigner::Instance()->GetUpgradeInfo(WorkerType::Work)->SetBeginUpgradeLevel(rank); }
  static bool Shown(const BuffStatesBoard::ApplyButton& button) { return button.button->gameObject()->activeSelf(); }
  static const std::string& Value(const engine::Handle<BuffState>& row) { return row->tmpBuffValue->text; }
  static const std::string& Gain(const engine::Handle<BuffState>& row) { return row->offsetBuffValue->text; }

  HaveGemCountManager* counters = nullptr;
  BuffStatesBoard* board = nullptr;
};

}  // namespace progression_test
