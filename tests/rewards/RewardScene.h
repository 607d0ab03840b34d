/*
 * Gives the reward tests a working set of objects without a level file. Constructing a RewardScene
 * creates and links them in the current engine, so an engine with an open scene must exist first.
 * Nothing is started until Init, which leaves a test room to change links, add items or destroy
 * some in between. The struct keeps plain pointers and destroys nothing itself: the objects belong
 * to the engine, and a pointer is no longer usable once its object is destroyed or the scene
 * unloaded.
 */
#pragma once
// A world scene's reward objects built in code the way the level data wires them: the saved gem
// counters, the player ant, six effects, the item registry, a gem item and a speed-up item with
// their emitters, both dialogs with their ad buttons, and the speed-up icon. Init runs the world
// initialisation's reward steps in their order.

#include <string>

#include "colony/ColonyRegistration.h"
#include "colony/Player.h"
#include "colony/Worker.h"
#include "data/DataManager.h"
#include "data/DataTypes.h"
#include "data/LevelDesigner.h"
#include "data/LevelValue.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "rewards/BuffIconManager.h"
#include "rewards/RewardButton.h"
#include "rewards/RewardDialogMoney.h"
#include "rewards/RewardDialogSpeedUp.h"
#include "rewards/RewardItem.h"
#include "rewards/RewardItemEmitter.h"
#include "rewards/RewardItemManager.h"
#include "rewards/RewardsTypes.h"
#include "shell/EffectManager.h"
#include "shell/ShellTypes.h"

namespace rewards_test {

using engine::GameObject;

// Fixtures call this for each test in the same process, so the registrations have to bear being
// repeated.
inline void RegisterAll() {
  RegisterDataTypes();
  RegisterShellTypes();
  RegisterColonyTypes();
  RegisterRewardsTypes();
}

// Every ant type's next upgrade costs `costs` (by gem kind).
inline void SetNextCosts(const std::vector<int>& costs) {
  // Changes the shared designer in place, so the costs reach everything that reads it, and they
  // should be set before a dialog or viewer asks for an amount.
  LevelDesigner* designer = LevelDesigner::Instance();
  for (auto& track : designer->upgradeInformation) {
    // One real upgrade is followed by the end marker, and there is one cost entry for each of the
    // two.
    track.levelUpQueue = {LevelDesigner::UpgradeType::WorkSpeed, LevelDesigner::UpgradeType::Eof};
    track.expQueues = {LevelDesigner::GemExps(costs), LevelDesigner::GemExps(costs)};
  }
}

struct RewardScene {
  static GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* child = GameObject::Create(name);
    child->SetParent(parent, false);
    return child;
  }
  // The key serves as both the object's name and the ID its value is saved under, so two counters
  // with one key would share a saved value.
  static LevelValue* Saved(GameObject* parent, const std::string& key) {
    auto* value = Child(parent, key)->AddComponent<LevelValue>();
    value->SetConstID(key);
    return value;
  }
  static RewardButton* AdButton(GameObject* dialog) {
    GameObject* object = Child(dialog, "AdButton");
    auto* button = object->AddComponent<RewardButton>();
    button->button = object->AddComponent<engine::ui::Button>();
    button->loadingCover = Child(object, "Cover");
    return button;
  }
  // The emitter sits on an object of its own and points to the item; the item's link back isn't
  // set here. Without an emitter the interval is unused, which is how a test gets an item that the
  // start-up has to skip.
  RewardItem* Item(const std::string& name, RewardItem::RewardType type, float interval, bool withEmitter = true) {
    GameObject* object = GameObject::Create(name);
    auto* item = object->AddComponent<RewardItem>();
    item->myType = type;
    item->myButton = Child(object, "Button")->AddComponent<engine::ui::Button>();
    if (withEmitter) {
      auto* emitter = GameObject::Create(name + "Emitter")->AddComponent<RewardItemEmitter>();
      emitter->item = item;
      emitter->interval = interval;
    }
    return item;
  }

  RewardScene() {
    GameObject* dataObject = GameObject::Create("Data");
    data = dataObject->AddComponent<DataManager>();
    // The keys and the handles below are paired by index, so both lists must keep the same order:
    // index 1 links "gemCountIron" to gemCountIron.
    const char* keys[] = {"gemCount", "gemCountIron", "gemCountDiamond", "gemCountEmerald", "gemCountAmethyst"};
    engine::Handle<LevelValue>* counters[] = {&data->gemCount, &data->gemCountIron, &data->gemCountDiamond,
                                              &data->gemCountEmerald, &data->gemCountAmethyst};
    for (int i = 0; i < 5; ++i) *counters[i] = Saved(dataObject, keys[i]);

    GameObject* body = GameObject::Create("PlayerAnt");
    auto* ant = body->AddComponent<Worker>();
    ant->type = WorkerType::Player;
    GameObject* controller = GameObject::Create("PlayerController");
    // The controller is switched off before Player is added and stays off. The tests need it only
    // for the speed rate it holds, not for its frame-by-frame work.
    controller->SetActive(false);
    player = controller->AddComponent<Player>();
    player->ant = ant;

    GameObject* effectsObject = GameObject::Create("Effects");
    // Inactive while its list is being filled, so that the manager wakes, further down, with all
    // six effects in place.
    effectsObject->SetActive(false);
    auto* effects = effectsObject->AddComponent<EffectManager>();
    for (int i = 0; i < 6; ++i) {
      auto* system = Child(effectsObject, "Effect" + std::to_string(i))->AddComponent<engine::ParticleSystem>();
      system->playOnAwake = false;
      // Over before the next burst, so every burst is a new play.
      system->loop = false;
      // Emission and particle life take 0.01 s each, so a play is over within about 0.02 s, well
      // inside the 0.05 s between two bursts.
      system->duration = 0.01f;
      system->startLifetime = engine::MinMaxCurve(0.01f);
      effects->effects.emplace_back(system);
    }
    effectsObject->SetActive(true);

    GameObject::Create("RewardItems")->AddComponent<RewardItemManager>();
    // Both intervals are 30 s, which the tests count on when they step just short of a showing or
    // just past it.
    gemItem = Item("GemItem", RewardItem::RewardType::GemIron, 30);
    speedItem = Item("SpeedItem", RewardItem::RewardType::TimeSpeedUp, 30);

    GameObject* moneyObject = GameObject::Create("MoneyDialog");
    money = moneyObject->AddComponent<RewardDialogMoney>();
    // The position in the list is the gem kind, and the dialog needs all five: a scene whose list
    // is shorter fails to load.
    for (int kind = 0; kind < 5; ++kind) {
      RewardDialogMoney::GemUI entry;
      entry.uiObjects.emplace_back(Child(moneyObject, "Gem" + std::to_string(kind)));
      entry.tmpValue = Child(moneyObject, "Value" + std::to_string(kind))->AddComponent<engine::ui::Text>();
      money->viewParams.push_back(entry);
    }
    money->rewardButton = AdButton(moneyObject);

    GameObject* speedObject = GameObject::Create("SpeedDialog");
    speedUp = speedObject->AddComponent<RewardDialogSpeedUp>();
    speedUp->rewardButton = AdButton(speedObject);

    auto* iconsObject = GameObject::Create("BuffIcons");
    icons = iconsObject->AddComponent<BuffIconManager>();
    icons->speedUpBuffUIObject = Child(iconsObject, "SpeedIcon");
    icons->imgSpeedUpBuffTime = Child(iconsObject, "SpeedTime")->AddComponent<engine::ui::Text>();
  }

  void Init() {
    icons->Init();
    // The emitters start before the dialogs, because the speed-up needs its item's emitter: an
    // item without one is logged and skipped. The search includes inactive objects.
    for (RewardItemEmitter* emitter : engine::FindObjectsOfType<RewardItemEmitter>(true)) emitter->Init();
    speedUp->Init();
    money->Init();
  }

  // The link comes from the item itself, so ask for it after Init.
  RewardItemEmitter* EmitterOf(RewardItem* item) const { return item->MyEmitter(); }
  bool IconShown() const { return icons->speedUpBuffUIObject.Get()->activeSelf(); }
  std::string IconText() const { return icons->imgSpeedUpBuffTime.Get()->text; }

  DataManager* data = nullptr;
  Player* player = nullptr;
  RewardItem* gemItem = nullptr;
  RewardItem* speedItem = nullptr;
  RewardDialogMoney* money = nullptr;
  RewardDialogSpeedUp* speedUp = nullptr;
  BuffIconManager* icons = nullptr;
};

}  // namespace rewards_test
