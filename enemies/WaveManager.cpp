/*
 * Runs a wave start as a chain of delayed steps: WaveLevelUp picks the wave and raises
 * _isBeginFocusAnimation, the banner step follows, SpawnWave replaces and saves the enemies, and
 * the cut-in's exit action lowers the flag. Events lead back into the chain: an enemy's death
 * action calls CheckComplete, and box changes reach CheckNextWave, which may call WaveLevelUp
 * again. All steps share WaveEnemies, which is also lent to the wanted list. The wave level and
 * the overflow count live in DataManager, and delayed calls are linked to the manager's destroy
 * token.
 */
#include "enemies/WaveManager.h"

#include <memory>
#include <utility>

#include "data/DataManager.h"
#include "colony/ItemBox.h"
#include "data/LevelDesigner.h"
#include "enemies/EnemyManager.h"
#include "enemies/WaveSave.h"
#include "enemies/WaveServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/flow/TweenScheduler.h"

namespace {

// Null without a DataManager or without a level in it. WaveLevelUp refuses to start then, while
// the other readers take 0 through ValueOf.
LevelValue* SavedWaveLevel() {
  DataManager* data = DataManager::Main();
  return data ? data->currentWaveLevel.Get() : nullptr;
}

LevelValue* SavedOverFlowLevel() {
  DataManager* data = DataManager::Main();
  return data ? data->overFlowLevel.Get() : nullptr;
}

int ValueOf(const LevelValue* value) { return value ? value->Value() : 0; }

// Before anything reads the enemy's values: they are read under their key on first use.
void KeyInWorld(Enemy& enemy, const std::string& suffix) {
  if (suffix.empty()) return;
  enemy.AutoPathInit(suffix);
  // This prepends on each call: with the suffix "W", "box" becomes "W/box", and a second call
  // would make it "W/W/box". Both callers therefore run it once, just after the enemy is created.
  if (ItemBox* box = enemy.MyBox()) box->myPath = suffix + "/" + box->myPath;
}

}  // namespace

WaveManager* WaveManager::Main() { return engine::MainInstance<WaveManager>(); }

void WaveManager::Fields(engine::FieldVisitor& f) {
  f("waveFoodBorder", waveFoodBorder, engine::AtLeast(0));
  f("leftCamera", leftCamera);
  f("rightCamera", rightCamera);
  f("saveKey", saveKey);
  f("enemyKeySuffix", enemyKeySuffix);
  f("mapSize", _mapSize);
}

void WaveManager::Start() {
  InitEnemies(WaveEnemies);
  // The registry may have been created after the set-up.
  if (initialised_ && !ListenToEnemyBoxes()) {
    engine::Log::Warning("WaveManager: the scene has no EnemyManager; no wave starts by itself");
  }
}

// ---- set-up ------------------------------------------------------------------------------------

void WaveManager::Init() {
  const WaveServices& services = WaveServices::Current();
  if (services.hideEmergency) services.hideEmergency();
  if (services.hideComplete) services.hideComplete();
  if (!_isActive) {
    if (services.showWanted) services.showWanted({}, false);
    return;
  }
  LoadWaveEnemies();
  initialised_ = true;
  // The result can be ignored here, because Start tries again when the registry does not exist
  // yet.
  ListenToEnemyBoxes();
}

bool WaveManager::ListenToEnemyBoxes() {
  // Init and Start both come here; without this guard each box change would be reported twice.
  if (subscribedToFood_) return true;
  EnemyManager* registry = EnemyManager::Main();
  if (!registry) return false;
  const engine::Handle<WaveManager> self(this);
  registry->OnAnyFoodGet.Add(
      [self] {
        if (WaveManager* waves = self.Get()) waves->OnAnyFoodGet();
      },
      destroyToken());
  subscribedToFood_ = true;
  return true;
}

void WaveManager::SetMapSize(float size) {
  // Taken before _mapSize is overwritten, since the cameras move by the difference. Going from 17
  // to 15 gives d = 2, so the left camera moves by +2 and the right one by -2; growing the map
  // gives a negative d and moves them apart.
  const float d = _mapSize - size;
  _mapSize = size;
  if (FocusCamera* camera = leftCamera.Get(); camera && camera->VCam()) {
    engine::Transform& t = camera->VCam()->transform();
    t.SetPosition(t.position() + engine::Vector3(d, 0, 0));
  }
  if (FocusCamera* camera = rightCamera.Get(); camera && camera->VCam()) {
    engine::Transform& t = camera->VCam()->transform();
    t.SetPosition(t.position() - engine::Vector3(d, 0, 0));
  }
}

void WaveManager::InitEnemies(const std::vector<engine::Handle<Enemy>>& wave) {
  const engine::Handle<WaveManager> self(this);
  // A copy: an enemy's set-up may reach back into the wave list.
  const std::vector<engine::Handle<Enemy>> enemies = wave;
  for (const engine::Handle<Enemy>& handle : enemies) {
    Enemy* enemy = handle.Get();
    if (!enemy) continue;
    // Kept: a loaded enemy's saved x, and a new one's spawn point.
    enemy->InitKeepingSavedX(
        [self] {
          if (WaveManager* waves = self.Get()) waves->CheckComplete();
        },
        _mapSize);
  }
}

// Appends without looking for duplicates. The order of this list is also the order of the names in
// the save.
void WaveManager::AddWaveEnemy(Enemy& enemy) { WaveEnemies.emplace_back(&enemy); }

// ---- the wave save -----------------------------------------------------------------------------

std::string WaveManager::WaveEnemiesSaveData(const std::string& key) { return engine::PlayerPrefs::GetString(key, ""); }

void WaveManager::SetWaveEnemiesSaveData(const std::string& text, const std::string& key) {
  engine::PlayerPrefs::SetString(key, text);
}

void WaveManager::SaveWaveEnemies() {
  std::vector<std::string> names;
  for (const engine::Handle<Enemy>& handle : WaveEnemies) {
    const Enemy* enemy = handle.Get();
    // A disabled enemy is left out so that the next load does not re-create it.
    if (enemy && enemy->BeginMode() != Enemy::Mode::Disable) names.push_back(enemy->name());
  }
  SetWaveEnemiesSaveData(WriteWaveSave(names), saveKey);
}

void WaveManager::LoadWaveEnemies() {
  const std::vector<WaveSavePiece> pieces = ReadWaveSave(WaveEnemiesSaveData(saveKey));
  const LevelDesigner* design = LevelDesigner::Instance();
  if (!design && !pieces.empty()) {
    engine::Log::Error("WaveManager: no balance data; the saved wave enemies are not re-created");
  }
  // Without balance data the loop runs over an empty list instead of returning, so the set-up and
  // the wanted list below still run.
  for (const WaveSavePiece& piece : design ? pieces : std::vector<WaveSavePiece>()) {
    engine::GameObject* object = design->CreateWaveEnemy(piece.templateIndex, piece.name);
    if (!object) continue;
    Enemy* enemy = object->GetComponent<Enemy>();
    if (!enemy) {
      engine::Log::ErrorF("WaveManager: the template of enemy entry {} has no Enemy; '{}' is dropped",
                          piece.templateIndex, piece.name);
      // The object was already created by the template, so it has to be destroyed or it would stay
      // in the scene outside the wave.
      engine::Destroy(object);
      continue;
    }
    // The key must be complete before LoadPoint, which would otherwise read the position under the
    // key without the world's suffix.
    KeyInWorld(*enemy, enemyKeySuffix);
    enemy->LoadPoint();
    AddWaveEnemy(*enemy);
  }
  InitEnemies(WaveEnemies);
  ShowWanted(false);
}

// Only saved data goes: the enemies stay in the scene and in WaveEnemies, so a later
// SaveWaveEnemies writes their names again.
void WaveManager::SaveDelete() {
  for (const engine::Handle<Enemy>& handle : WaveEnemies) {
    if (Enemy* enemy = handle.Get()) enemy->ClearSaveData();
  }
  SetWaveEnemiesSaveData("", saveKey);
}

// ---- the next-wave rule ------------------------------------------------------------------------

void WaveManager::OnAnyFoodGet() {
  // Changes at 0, 0.4 and 0.9 s give one check at 1 s; a change at 1.2 s then gives the next check
  // at 2.2 s.
  if (DoNextWave.IsActive()) return;
  // A burst of box changes leads to one check, a second after its first change.
  DoNextWave = engine::Tweens().DelayedCall(NextWaveCheckDelay, [this] {
    CheckNextWave();
    DoNextWave = engine::Tween();
  });
  // Unscaled time lets the check come even while the game's time is stopped. The link ends the
  // call with the manager, which the captured this relies on.
  DoNextWave.SetUpdate(true).SetLink(destroyToken());
}

void WaveManager::CheckNextWave() {
  // Level 0 means that no wave has been started yet, and the first one has to come from outside.
  if (ValueOf(SavedWaveLevel()) <= 0) return;
  if (AnyWaveEnemyIn({Enemy::Mode::Battle, Enemy::Mode::Butcher})) return;
  const EnemyManager* registry = EnemyManager::Main();
  const int food = registry ? registry->GetActiveFoodCount() : 0;
  // With a border of 5, five food items let the wave start and six do not. A refused check does
  // not schedule another; the next box change does. Without a registry the food counts as 0.
  if (food <= waveFoodBorder) WaveLevelUp({}, false);
}

// Handles whose enemy is gone are passed over, so an empty or fully destroyed wave is in none of
// the modes and holds up neither completion nor the next wave.
bool WaveManager::AnyWaveEnemyIn(std::initializer_list<Enemy::Mode> modes) const {
  for (const engine::Handle<Enemy>& handle : WaveEnemies) {
    const Enemy* enemy = handle.Get();
    if (!enemy) continue;
    for (const Enemy::Mode mode : modes) {
      if (enemy->BeginMode() == mode) return true;
    }
  }
  return false;
}

// ---- a wave start ------------------------------------------------------------------------------

void WaveManager::WaveLevelUp(std::function<void()> onStartWave, bool isFastWave) {
  // A start refused here or by the checks below drops onStartWave without calling it.
  if (!_isActive || !isActiveAndEnabled() || _isBeginFocusAnimation) return;
  const LevelDesigner* design = LevelDesigner::Instance();
  if (!design || design->MaxWave() <= 0) {
    engine::Log::Error("WaveManager.WaveLevelUp: no wave table; no wave starts");
    return;
  }
  if (!SavedWaveLevel()) {
    // Every start would be the first wave again.
    engine::Log::Error("WaveManager.WaveLevelUp: no DataManager with a currentWaveLevel; no wave starts");
    return;
  }
  // Raised only after the checks, because a refused start has no later step that would lower it
  // again.
  _isBeginFocusAnimation = true;

  bool isOverFlow = false;
  const int level = design->ClampWaveLevel(ValueOf(SavedWaveLevel()), isOverFlow);
  const int nextLevel = level + 1;
  int beginWaveLevel = level + 1;
  // Past the end of the table the last two waves alternate, the second-last first.
  if (isOverFlow) beginWaveLevel -= engine::Mathf::AddSaturated(ValueOf(SavedOverFlowLevel()), 1) % 2;

  const float delay = isFastWave ? FastWaveDelay : design->GetLevelDuration(beginWaveLevel);
  startDelay_ = engine::Tweens().DelayedCall(
      delay, [this, beginWaveLevel, nextLevel, isOverFlow, onStart = std::move(onStartWave)]() mutable {
        startDelay_ = engine::Tween();
        ShowBannerThenSpawn(beginWaveLevel, nextLevel, isOverFlow, std::move(onStart));
      });
  // Unlike the banner's delay, this one is not switched to unscaled time.
  startDelay_.SetLink(destroyToken());
}

void WaveManager::ShowBannerThenSpawn(int beginWaveLevel, int nextLevel, bool isOverFlow,
                                      std::function<void()> onStartWave) {
  const WaveServices& services = WaveServices::Current();
  const LevelDesigner* design = LevelDesigner::Instance();
  const bool isBoss = design && design->MaxWave() > 0 && design->CheckIsBossLevel(beginWaveLevel);
  if (services.showEmergency) services.showEmergency(isBoss);
  // The duration is asked for after the banner has been shown. The lambda is mutable so that it
  // can move onStartWave on to SpawnWave.
  bannerDelay_ = engine::Tweens().DelayedCall(
      services.EmergencyDuration(),
      [this, beginWaveLevel, nextLevel, isOverFlow, onStart = std::move(onStartWave)]() mutable {
        bannerDelay_ = engine::Tween();
        SpawnWave(beginWaveLevel, nextLevel, isOverFlow, std::move(onStart));
      });
  bannerDelay_.SetUpdate(true).SetLink(destroyToken());
}

void WaveManager::RetireOldWave() {
  std::vector<Enemy*> retired;
  for (const engine::Handle<Enemy>& handle : WaveEnemies) {
    Enemy* enemy = handle.Get();
    if (enemy && enemy->BeginMode() == Enemy::Mode::Disable) retired.push_back(enemy);
  }
  // The others stay in the scene and the registry, but no longer count for the wave.
  WaveEnemies.clear();
  // By now the list is empty, so nothing that runs during the destruction can find a retired enemy
  // in it. The saved data is cleared first, while the enemy still exists.
  for (Enemy* enemy : retired) {
    enemy->ClearSaveData();
    engine::Destroy(enemy->gameObject());
  }
}

void WaveManager::SpawnWave(int beginWaveLevel, int nextLevel, bool isOverFlow, std::function<void()> onStartWave) {
  RetireOldWave();
  // The level moves only here, after both delays, so a start broken off during them leaves the
  // same wave to come.
  if (LevelValue* wave = SavedWaveLevel()) wave->SetValue(nextLevel);
  if (isOverFlow) {
    if (LevelValue* overFlow = SavedOverFlowLevel()) overFlow->Increment();
  }
  const LevelDesigner* design = LevelDesigner::Instance();
  // With a clamped level of 0 and an overflow count of 0 the wave is 1 - 1 = 0. The count has
  // already gone up above, so the next start gets 1 - 0 = 1 and spawns enemies.
  if (beginWaveLevel <= 0 || !design) {
    // Only a wave table of one entry gets here: a wave without enemies and without a cut-in,
    // which must not keep the next wave from starting.
    _isBeginFocusAnimation = false;
    return;
  }

  std::vector<engine::Handle<Enemy>> spawned;
  for (engine::GameObject* object : design->CreateNewWaveEnemies(beginWaveLevel, isOverFlow)) {
    if (Enemy* enemy = object->GetComponent<Enemy>()) {
      KeyInWorld(*enemy, enemyKeySuffix);
      spawned.emplace_back(enemy);
    } else {
      engine::Log::ErrorF("WaveManager: the wave enemy '{}' has no Enemy and is dropped", object->name());
      engine::Destroy(object);
    }
  }
  const bool isLeft = LevelDesigner::GetSpawnLR(beginWaveLevel);
  for (std::size_t i = 0; i < spawned.size(); ++i) {
    Enemy* enemy = spawned[i].Get();
    // The row grows outward from the spawn range: the first three enemies stand at MaxSpawnRange,
    // +2 and +4, all negated for the left edge.
    const int x = Enemy::MaxSpawnRange + EnemySpacing * static_cast<int>(i);
    enemy->SetState();
    enemy->Spawn(isLeft ? -x : x);
  }
  InitEnemies(spawned);
  // The handles are resolved again because the set-up just before may have removed an enemy.
  for (const engine::Handle<Enemy>& enemy : spawned) {
    if (Enemy* alive = enemy.Get()) AddWaveEnemy(*alive);
  }
  // Saved once the list is full and before the cut-in, so leaving the game during the cut-in does
  // not lose the new wave.
  SaveWaveEnemies();

  const engine::Handle<WaveManager> self(this);
  // The cut-in's wait action is the caller's onStartWave, its focus action takes the banner down,
  // and its exit action opens the wanted dialog and ends the start. Until that exit, WaveLevelUp
  // ignores further calls.
  Focus(
      isLeft, std::move(onStartWave),
      [] {
        if (const auto& hide = WaveServices::Current().hideEmergency) hide();
      },
      [self] {
        WaveManager* waves = self.Get();
        if (!waves) return;
        waves->ShowWanted(true);
        waves->_isBeginFocusAnimation = false;
      });
}

namespace {

// The three actions of one cut-in, each run once: by the cut-in, or at once for the ones left
// when the cut-in is skipped or its camera goes away.
struct CutInActions {
  std::function<void()> wait, focus, exit;
  bool waited = false, focused = false, exited = false;

  static void RunOnce(bool& done, const std::function<void()>& action) {
    if (done) return;
    // Marked before the action runs, so an action that leads back here cannot run a second time.
    done = true;
    if (action) action();
  }
  void Wait() { RunOnce(waited, wait); }
  void Focus() { RunOnce(focused, focus); }
  void Exit() { RunOnce(exited, exit); }
  // If only Wait has run, this runs Focus and then Exit; after a finished cut-in it does nothing.
  void RunRest() {
    Wait();
    Focus();
    Exit();
  }
};

}  // namespace

void WaveManager::Focus(bool isLeft, std::function<void()> waitAction, std::function<void()> focusAction,
                        std::function<void()> exitAction) {
  // Shared by the camera's three callbacks and the destroy watch, so that they see the same done
  // marks. With a copy in each, an action could run twice.
  auto actions = std::make_shared<CutInActions>();
  actions->wait = std::move(waitAction);
  actions->focus = std::move(focusAction);
  actions->exit = std::move(exitAction);
  FocusCamera* camera = (isLeft ? leftCamera : rightCamera).Get();
  if (!camera) {
    engine::Log::WarningF("WaveManager: no {} cut-in camera; the wave starts without its cut-in",
                          isLeft ? "left" : "right");
    actions->RunRest();
    return;
  }
  const bool started = camera->Focus([actions] { actions->Wait(); }, [actions] { actions->Focus(); },
                                     [actions] { actions->Exit(); });
  // A camera busy with another cut-in skips this one, and a destroyed one ends its cut-in
  // without calling back: either way the wave goes on and its start ends.
  if (!started) {
    actions->RunRest();
    return;
  }
  const engine::Handle<WaveManager> self(this);
  // Assigning drops the watch of the previous cut-in. This one stays registered after the cut-in
  // ends, which is harmless because RunRest then finds every action done.
  cutInWatch_ = camera->destroyToken().Register([self, actions] {
    WaveManager* waves = self.Get();
    if (!waves) return;
    // At the next frame, so that a whole scene going away takes the rest of the start with it.
    engine::Tweens().DelayedCall(0, [actions] { actions->RunRest(); }).SetLink(waves->destroyToken());
  });
}

// ---- completion --------------------------------------------------------------------------------

void WaveManager::CheckComplete() {
  // Only Battle counts here: an enemy being butchered no longer delays the complete banner, though
  // it still holds back the next wave in CheckNextWave.
  if (AnyWaveEnemyIn({Enemy::Mode::Battle})) return;
  ShowComplete();
}

void WaveManager::ShowComplete() {
  if (const auto& show = WaveServices::Current().showComplete) {
    // SpawnWave has already stored the level of the running wave, and beyond the table only the
    // overflow count grows: level 10 with a count of 3 shows 13.
    show(ValueOf(SavedWaveLevel()) + ValueOf(SavedOverFlowLevel()));
  }
  // Raised whether or not a banner hook is set.
  OnWaveClearOneShot.InvokeSwapped();
}

void WaveManager::ShowWanted(bool withDialog) {
  // The list itself, not a copy: the wanted list follows the wave as it changes.
  if (const auto& show = WaveServices::Current().showWanted) show(EnemyListRef(*this, WaveEnemies), withDialog);
}
