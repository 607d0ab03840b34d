/*
 * Turns food into experience, experience into levels and each level into one egg. ICompleteAction
 * adds to the saved experience, whose subscription runs UpdateQueenState; that raises the level by
 * one step and lays an egg when no egg is out and a slot is free. The level can therefore lag
 * behind the experience, and changes in the egg pool run the update again until it has caught up.
 * Eating is closed while the next threshold is reached but the level has not followed. The
 * thresholds come from the balance data, which Start checks before anything indexes them.
 */
#include "colony/Queen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "colony/Item.h"
#include "colony/QueenServices.h"
#include "colony/Worker.h"
#include "colony/ZoneSettings.h"
#include "data/LevelDesigner.h"
#include "engine/core/Find.h"
#include "engine/flow/FrameWait.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/flow/TweenScheduler.h"
#include "shell/PoolManager.h"

namespace {

constexpr const char* kMaxLabel = "MAX";

void SetLabel(const engine::Handle<engine::ui::Text>& label, const std::string& text) {
  if (engine::ui::Text* shown = label.Get()) shown->text = text;
}

}  // namespace

void Queen::Fields(engine::FieldVisitor& f) {
  f("myWorkSpace", myWorkSpace);
  f("level", level);
  f("exp", exp);
  f("myBox", myBox);
  f("msgBeginLevel", msgBeginLevel);
  f("msgNextExp", msgNextExp);
  f("eggDistributor", eggDistributor);
}

Queen* Queen::Main() { return engine::MainInstance<Queen>(); }

// ---- balance data ----------------------------------------------------------------------------

const std::vector<int>& Queen::ExpLine() {
  // Gives the returned reference something lasting to point to when there is no balance data.
  static const std::vector<int> none;
  const LevelDesigner* design = LevelDesigner::Instance();
  return design ? design->GetQueenExpLine() : none;
}

void Queen::CheckExpLine() {
  if (!ExpLine().empty()) return;
  // Every rule below indexes the line: without a threshold the balance data is unusable.
  engine::FieldReadContext where("resources/" + LevelDesigner::ScriptablePath() + ".json");
  where.PushField("queenExpLine");
  where.Fail("needs at least one threshold");
}

Item* Queen::EggTemplate() {
  const LevelDesigner* design = LevelDesigner::Instance();
  engine::GameObject* source = design ? design->GetItemTemplate(ItemType::Egg) : nullptr;
  return source ? source->GetComponent<Item>() : nullptr;
}

int Queen::Reached(const std::vector<int>& line, int experience) {
  // Counts the thresholds at or below the experience, which needs a line in ascending order. With
  // 5, 12, 20: experience 4 gives 0, 5 gives 1, 12 gives 2 and 25 gives 3.
  return static_cast<int>(std::upper_bound(line.begin(), line.end(), experience) - line.begin());
}

int Queen::NextThreshold() const {
  const std::vector<int>& line = ExpLine();
  if (line.empty()) return 0;
  const int n = static_cast<int>(line.size());
  // The saved level is itself the index of the threshold that ends it: with 5, 12, 20, level 1
  // gives 12. Levels past the end keep the last threshold.
  return line[static_cast<std::size_t>(std::clamp(Level(), 0, n - 1))];
}

int Queen::PreviousThreshold() const {
  const std::vector<int>& line = ExpLine();
  if (line.empty()) return 0;
  const int k = std::clamp(Level(), 0, static_cast<int>(line.size()) - 1);
  // Level 0 starts from 0 experience; with 5, 12, 20, level 1 starts from 5.
  return k > 0 ? line[static_cast<std::size_t>(k - 1)] : 0;
}

// ---- start -----------------------------------------------------------------------------------

void Queen::Start() {
  CheckExpLine();
  if (!level || !exp) engine::Log::ErrorF("Queen '{}' has no saved level or experience", gameObject()->Path());
  // Done before the subscription below, so this correction does not itself run UpdateQueenState.
  ClampBeginExp();

  const engine::Handle<Queen> self(this);
  if (const LevelValue* saved = exp.Get()) {
    saved->Subscribe(
        [self](int value) {
          if (Queen* queen = self.Get()) queen->UpdateQueenState(value);
        },
        *gameObject());
  }
  // Every egg laid or hatched (back in the pool) re-runs the update.
  if (Item* egg = EggTemplate()) {
    PoolManager::AddOnChangePool(
        *egg,
        [self](int, int) {
          if (Queen* queen = self.Get()) queen->UpdateQueenState(queen->Exp());
        },
        *gameObject());
  } else {
    engine::Log::ErrorF("Queen '{}': the balance data has no egg template", gameObject()->Path());
  }
  if (WorkSpace* zone = myWorkSpace.Get()) {
    // Only a zone that drops her work at each completion lets her re-check her appetite there.
    CheckZoneDropsWork(*this, *zone, "she goes on eating when she is full");
    zone->SetWork(*this, true);
  }
  // SetWork has just opened the zone whatever her appetite, so this must follow it to close the
  // zone again when she should not eat.
  UpdateEatActive();
  engine::Forget(LateStart(destroyToken()), "Queen.LateStart");
}

engine::Task<> Queen::LateStart(engine::CancellationToken ct) {
  // One frame later the colony registry knows its slots.
  co_await engine::NextFrame(ct);
  UpdateQueenState(Exp());
  ClampOverflowExp();
}

void Queen::ClampBeginExp() {
  const std::vector<int>& line = ExpLine();
  if (line.empty()) return;
  const int k = std::min(Level(), static_cast<int>(line.size()) - 1);
  if (k <= 0) return;
  const int floor = line[static_cast<std::size_t>(k - 1)];
  // Lifts experience that is too low for the saved level: with 5, 12, 20, level 2 and experience 7
  // give a floor of 12.
  if (Exp() < floor) SetExp(floor);
}

void Queen::ClampOverflowExp() {
  const std::vector<int>& line = ExpLine();
  const QueenServices& colony = QueenServices::Current();
  // Without a place for the surplus, keeping the experience loses nothing.
  if (line.empty() || !colony.antSlotCount || !colony.addOverflowFood) return;
  const int n = static_cast<int>(line.size());
  // The slot count is used as an index into the line. With 5, 12, 20, one slot and experience 25,
  // cap is 1 and top is 2, so the experience drops to 12 and the other 13 become food.
  const int cap = std::clamp(colony.antSlotCount(), 0, n - 1);
  const int top = std::clamp(Reached(line, Exp()) - 1, 0, n - 1);
  if (cap >= top) return;
  const int before = Exp();
  SetExp(line[static_cast<std::size_t>(cap)]);
  // An up-only or missing value keeps its experience: only what really went is food again.
  const int removed = before - Exp();
  if (removed > 0) colony.addOverflowFood(removed);
}

// ---- state -----------------------------------------------------------------------------------

void Queen::UpdateQueenState(int beginExp) {
  UpdateLevelView(beginExp);
  const int current = Level();
  LevelValue* savedLevel = level.Get();
  // One call gives one level at most. With thresholds 5, 12, 20, level 0 and experience 12, the
  // level goes to 1 and an egg is laid; level 2 waits until that egg is back in the pool.
  if (savedLevel && current < Reached(ExpLine(), beginExp) && !IsAnyExistEgg() && SlotFree()) {
    // Raised before the egg is made, so an update set off by the pool already sees the new level.
    savedLevel->SetValue(current + 1);
    // Packs two numbers into one: level 3 with a _sceneLevel of 2 is reported as 2003.
    if (const auto& report = QueenServices::Current().reportLevelUp) report(Level() + _sceneLevel * 1000);
    // The new egg makes the pool report again; that update finds it out and lays nothing more.
    CreateEgg();
    UpdateLevelView(beginExp);
    // The new level has a higher threshold, so she may be hungry again.
    UpdateEatActive();
  }
  OnUpdateQueenState();
}

void Queen::UpdateLevelView(int beginExp) {
  const int n = static_cast<int>(ExpLine().size());
  // The label also shows the maximum while no slot is free, even with thresholds left.
  if (Level() >= n || !SlotFree()) {
    SetLabel(msgBeginLevel, kMaxLabel);
    SetLabel(msgNextExp, kMaxLabel);
    return;
  }
  const int previous = PreviousThreshold();
  SetLabel(msgBeginLevel, std::to_string(Level() + 1));
  // Shows progress within the level only: with 5, 12, 20, level 1 and experience 8 read 3 / 7. The
  // lower bounds keep the first number from going negative and the second from being 0.
  SetLabel(msgNextExp,
           fmt::format("{} / {}", std::max(beginExp - previous, 0), std::max(NextThreshold() - previous, 1)));
}

void Queen::UpdateEatActive() {
  if (WorkSpace* zone = myWorkSpace.Get()) zone->SetActive(IsEatActive());
}

void Queen::AbsoluteEatLock(bool flag) {
  _absoluteEatLock = flag;
  UpdateEatActive();
}

void Queen::DebugLevelUp() {
  const std::vector<int>& line = ExpLine();
  if (line.empty()) return;
  const int k = std::min(Reached(line, Exp()), static_cast<int>(line.size()) - 1);
  // Moves the experience to the next threshold, not the level, which follows through the normal
  // update. With 5, 12, 20, experience 7 becomes 12.
  SetExp(line[static_cast<std::size_t>(k)]);
}

// ---- feeding and eggs ------------------------------------------------------------------------

void Queen::ICompleteAction(Worker& beginWorker) {
  // A food still landing in the worker's box cannot be taken: then there is nothing to eat.
  ItemBox* box = beginWorker.MyBox();
  if (Item* food = box ? box->DequeueItem(ItemType::Food) : nullptr) {
    // The food counts at once, not when it lands, so the appetite check below already includes it.
    SetExp(Exp() + 1);
    FlyToQueen(*food);
  }
  // The completion closed her zone and took her work: it re-opens only while she wants to eat.
  if (WorkSpace* zone = myWorkSpace.Get()) zone->SetWork(*this, IsEatActive());
}

void Queen::FlyToQueen(Item& food) {
  const engine::Handle<Item> item(&food);
  const engine::Vector3 start = food.transform().position();
  const engine::Vector3 target = transform().position();
  engine::Tweens()
      .To([] { return 0.0f; },
          [item, start, target](float t) {
            Item* flying = item.Get();
            if (!flying) return;
            engine::Vector3 position = start + (target - start) * engine::Mathf::Clamp01(t);
            // The added hop is 0 at both ends and 1 at half time.
            position.z += std::sin(engine::Mathf::PI * t);
            flying->transform().SetPosition(position);
          },
          1.0f, FoodFlightTime)
      .SetLink(destroyToken())
      .OnComplete([item] { PoolManager::RePool(item.Get()); });
}

void Queen::CreateEgg() {
  Item* source = EggTemplate();
  Item* egg = source ? PoolManager::InstantiateObject(*source, true) : nullptr;
  if (!egg) {
    engine::Log::ErrorF("Queen '{}' could not take an egg from the pool", gameObject()->Path());
    return;
  }
  egg->transform().SetPosition(transform().position());
  egg->gameObject()->SetActive(true);
  ItemBox* box = myBox.Get();
  if (!box || !box->Enqueue(*egg)) {
    // An egg left lying here would count as out forever and stop every later level-up.
    engine::Log::WarningF("Queen '{}': her box has no room for the egg", gameObject()->Path());
    PoolManager::RePool(egg);
  }
}

// ---- read only -------------------------------------------------------------------------------

bool Queen::SlotFree() const {
  // With no slot service set, a slot counts as free, so levelling goes on.
  const auto& anyFree = QueenServices::Current().anyFreeAntSlot;
  return !anyFree || anyFree();
}

bool Queen::CheckLevelLimit() const { return !SlotFree(); }

bool Queen::IsLevelMax() const {
  const std::vector<int>& line = ExpLine();
  // Judged by experience, not by the saved level, so she stops eating at the last threshold even
  // if levels are still to come. An empty line also counts as the maximum.
  return Reached(line, Exp()) >= static_cast<int>(line.size()) || CheckLevelLimit();
}

// True between reaching a threshold and the level-up it pays for: with 5, 12, 20, level 0 stops at
// 5, and level 1 then allows eating up to 12.
bool Queen::StopperFlag() const { return Exp() >= NextThreshold(); }

bool Queen::IsEatActive() const { return !_absoluteEatLock && !IsLevelMax() && !StopperFlag(); }

bool Queen::HaveEgg() const {
  const ItemBox* box = myBox.Get();
  return box && box->FindAnyItem();
}

bool Queen::IsAnyExistEgg() const {
  Item* source = EggTemplate();
  // Counts the active eggs of the whole pool, so one that has left her box still holds back the
  // next level.
  return source && PoolManager::GetActiveObjectCount(*source) > 0;
}

int Queen::Level() const {
  const LevelValue* saved = level.Get();
  return saved ? saved->Value() : 0;
}

int Queen::Exp() const {
  const LevelValue* saved = exp.Get();
  return saved ? saved->Value() : 0;
}

void Queen::SetExp(int value) {
  // The value may keep its old number, so code that needs the real change must read Exp again, as
  // ClampOverflowExp does.
  if (LevelValue* saved = exp.Get()) saved->SetValue(value);
}

// ---- design-time keys ------------------------------------------------------------------------

std::string Queen::GetPath() const {
  const LevelValue* savedLevel = level.Get();
  const LevelValue* savedExp = exp.Get();
  const ItemBox* box = myBox.Get();
  // Three parts split by tabs: level key, experience key, box path. A missing one leaves its part
  // empty, so the positions stay fixed for SetPath.
  return (savedLevel ? savedLevel->Key() : "") + "\t" + (savedExp ? savedExp->Key() : "") + "\t" +
         (box ? box->Path() : "");
}

void Queen::SetPath(const std::string& queenPath, bool setDirty) {
  const std::size_t first = queenPath.find('\t');
  if (first == std::string::npos) return;
  const std::size_t second = queenPath.find('\t', first + 1);
  // Measures the middle part, the experience key: in a, tab, b, tab, c the tabs are at 1 and 3, so
  // the length is 1 and the key is b. Without a second tab the rest of the text is taken.
  const std::size_t length = second == std::string::npos ? std::string::npos : second - first - 1;
  if (LevelValue* savedExp = exp.Get()) savedExp->SetConstID(queenPath.substr(first + 1, length), setDirty);
}
