/*
 * Runs a mining cycle around a saved gem count. Start attaches the rock to its work space; a
 * completed work there calls ICompleteAction, which moves one gem to the player's counter and
 * schedules an effect. When the count reaches 0, RepairStart closes the zone and a delayed Refill
 * opens it again with the default stock. The skin follows the count through a subscription, and
 * other classes can follow the rock through OnUpdateWork and OnEmptyGem. The delayed calls hold a
 * handle and are linked to the object, so they do not touch a destroyed rock.
 */
#include "colony/GemRock.h"

#include <cstddef>

#include "colony/Worker.h"
#include "colony/ZoneSettings.h"
#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/flow/TweenScheduler.h"
#include "engine/camera/Camera.h"
#include "shell/EffectManager.h"

void GemRock::Fields(engine::FieldVisitor& f) {
  f("skins", skins);
  f("gemCount", gemCount);
  f("myWorkSpace", myWorkSpace);
  f("effectDelay", effectDelay);
  f("gemType", gemType);
}

int GemRock::GemCountId() {
  static const int id = engine::Animator::StringToHash("GemCount");
  return id;
}

void GemRock::Start() {
  const auto shownSkin = static_cast<std::size_t>(gemType);
  for (std::size_t i = 0; i < skins.size(); ++i) {
    if (engine::Animator* skin = skins[i].Get()) skin->gameObject()->SetActive(i == shownSkin);
  }
  WorkSpace* zone = myWorkSpace.Get();
  if (zone) {
    CheckZoneKeepsWork(*this, *zone, "it is mined once");
    zone->SetWork(*this, true);
  } else {
    engine::Log::WarningF("GemRock '{}' has no work space", gameObject()->Path());
  }
  if (const LevelValue* saved = gemCount.Get()) {
    const engine::Handle<GemRock> self(this);
    saved->Subscribe(
        [self](int value) {
          if (GemRock* rock = self.Get()) rock->SetAnimation(value);
        },
        *gameObject());
  }
  // Shows the loaded count at once, whether or not Subscribe reports the current value.
  SetAnimation(Gems());
  // A rock saved empty begins a full RespawnTime wait here: the time it had already waited is not
  // kept, so it stays shut for 120 seconds after loading.
  CheckNextWork();
  if (IsActive()) OnUpdateWork(*this);
}

void GemRock::ICompleteAction(Worker& beginWorker) {
  // A work that completes on an empty rock costs the ant nothing and earns nothing; it restarts
  // the refill wait.
  if (Gems() <= 0) {
    CheckNextWork();
    return;
  }
  if (!beginWorker.IsPlayer) beginWorker.TakeDamageWork();
  if (LevelValue* saved = gemCount.Get()) saved->Decrement();
  const DataManager* data = DataManager::Main();
  if (LevelValue* counter = data ? CounterOf(*data, gemType) : nullptr) counter->Increment();

  // Finishes a still pending effect before its handle is overwritten. With effectDelay 0.5, a gem
  // mined 0.2 seconds after another brings the first effect forward instead of leaving it without
  // a handle.
  DoEffectDelay.Complete();
  const engine::Handle<GemRock> self(this);
  DoEffectDelay = engine::Tweens()
                      .DelayedCall(effectDelay,
                                   [self] {
                                     if (GemRock* rock = self.Get()) rock->PlayGemEffect();
                                   })
                      .SetUpdate(true)
                      .SetLink(gameObject()->destroyToken());
  CheckNextWork();
}

void GemRock::CheckNextWork() {
  if (Gems() <= 0) RepairStart();
}

void GemRock::RepairStart() {
  // Without this, a second call would leave two refills scheduled, the older one firing early.
  DoRespawn.Kill();
  if (WorkSpace* zone = myWorkSpace.Get()) zone->SetActive(false);
  const engine::Handle<GemRock> self(this);
  DoRespawn = engine::Tweens()
                  .DelayedCall(RespawnTime,
                               [self] {
                                 if (GemRock* rock = self.Get()) rock->Refill();
                               })
                  .SetLink(gameObject()->destroyToken());
  OnEmptyGem(*this);
}

void GemRock::Refill() {
  if (WorkSpace* zone = myWorkSpace.Get()) zone->SetActive(true);
  if (LevelValue* saved = gemCount.Get()) saved->ResetToDefaultValue();
  // Raised after the reset, so a listener that calls IsActive already sees the new stock.
  OnUpdateWork(*this);
  DoRespawn = engine::Tween();
}

void GemRock::SetAnimation(int value) {
  if (engine::Animator* skin = SkinAnimator()) skin->SetInteger(GemCountId(), value);
}

void GemRock::PlayGemEffect() {
  EffectManager* effects = EffectManager::Main();
  if (!effects) return;
  const int number = EffectNumber();
  // Only the upper bound needs a test, as EffectNumber gives at least 1.
  if (static_cast<std::size_t>(number) >= effects->effects.size()) {
    engine::Log::WarningF("GemRock '{}': the effect manager has no effect {}", gameObject()->Path(), number);
    return;
  }
  const engine::Camera* camera = engine::Camera::main();
  const engine::Vector3 facing = camera ? -camera->forward() : engine::Vec3::Back;
  effects->Play(number, transform().position(), facing);
}

bool GemRock::IsActive() const { return gameObject()->activeInHierarchy() && Gems() > 0; }

engine::Animator* GemRock::SkinAnimator() const {
  // A negative type turns into a huge index and fails the bounds test as well.
  const auto index = static_cast<std::size_t>(gemType);
  return index < skins.size() ? skins[index].Get() : nullptr;
}

int GemRock::EffectNumber() const {
  const int type = static_cast<int>(gemType);
  return type >= 0 && type < kGemTypeCount ? type + 1 : 1;
}

LevelValue* GemRock::CounterOf(const DataManager& data, GemType type) {
  switch (type) {
    case GemType::Bronze: return data.gemCount.Get();
    case GemType::Iron: return data.gemCountIron.Get();
    case GemType::Diamond: return data.gemCountDiamond.Get();
    case GemType::Emerald: return data.gemCountEmerald.Get();
    case GemType::Amethyst: return data.gemCountAmethyst.Get();
  }
  return nullptr;
}

int GemRock::Gems() const {
  const LevelValue* saved = gemCount.Get();
  return saved ? saved->Value() : 0;
}

void GemRock::AutoInit() {
  if (LevelValue* saved = gemCount.Get()) saved->SetConstIDFromPath("");
}

void GemRock::ReplacePath(const std::string& from, const std::string& to) {
  if (LevelValue* saved = gemCount.Get()) saved->ReplacePath(from, to);
}
