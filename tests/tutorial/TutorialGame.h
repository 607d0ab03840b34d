#pragma once
// The shipped first world with its tutorial, one start of the game on a store: a new engine on
// the same store is a restart. Saved values written into the store before a start are what a
// save holds at that moment.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/Registration.h"
#include "colony/Player.h"
#include "colony/Worker.h"
#include "data/DataManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/store/PrefsStore.h"
#include "progression/UnlockArea.h"
#include "tutorial/ArrowManager.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialPhase.h"

namespace tutorial_test {

using Phase = TutorialPhase;
using Mode = UnlockArea::Mode;

constexpr float kStep = 1.0f / 30.0f;

// Saved keys of the shipped first world.
inline constexpr const char* kPlayerBoxItems = "PlayerBoxItem";  // one digit per carried item
inline std::string ModeKey(const std::string& area) { return "Game/Unlocks/" + area + "/Mode"; }
inline std::string SandKey(const std::string& area) { return "Game/Unlocks/" + area + "/Sand"; }

class TutorialGame {
 public:
  explicit TutorialGame(std::shared_ptr<engine::PrefsStore> store) : engine_(Options(std::move(store))) {
    app::RegisterGameTypes();
    engine_.scenes().LoadScene("Game");
  }

  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) engine_.Step(kStep);
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kStep + 0.5f)); }

  engine::Engine& engine() { return engine_; }
  static TutorialManager& Tutorial() { return *TutorialManager::Main(); }
  static int SavedPhase() { return DataManager::Main()->tutorialLevel->Value(); }
  static ArrowManager& Arrows() { return *ArrowManager::Main(); }
  static Worker& PlayerAnt() { return *Player::Main()->Ant(); }
  // The path of the arrows' current world target, empty without one.
  static std::string ArrowTarget() {
    const ArrowManager& arrows = Arrows();
    const engine::GameObject* target = arrows.gameObject()->activeSelf() ? arrows.CurrentTarget() : nullptr;
    return target ? target->Path() : std::string();
  }
  // The priority of the arrow entry of `path`, or 0 without one.
  static int PriorityOf(const std::string& path) {
    int priority = 0;
    Arrows().Targets().ForEach([&](const engine::Handle<engine::GameObject>& target, const ArrowManager::Info& info) {
      if (target.Get() && target->Path() == path) priority = info.Priority;
    });
    return priority;
  }
  // An object of the scene by its path ("Tutorial/Side Gallery/Area").
  engine::GameObject* Object(const std::string& path) {
    const std::size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (engine::GameObject* root : engine_.scenes().GetActiveScene()->GetRootGameObjects()) {
      if (root->name() != rootName) continue;
      if (slash == std::string::npos) return root;
      if (engine::GameObject* found = root->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
  }
  template <class T>
  T& Get(const std::string& path) {
    engine::GameObject* object = Object(path);
    T* component = object ? object->GetComponent<T>() : nullptr;
    if (!component) throw std::runtime_error("no " + std::string(T::TypeName) + " at " + path);
    return *component;
  }

 private:
  static engine::EngineOptions Options(std::shared_ptr<engine::PrefsStore> store) {
    engine::EngineOptions options;
    options.contentRoot = ANTCOLONY_TEST_CONTENT_DIR;
    options.prefs = std::move(store);
    return options;
  }

  engine::Engine engine_;
};

// A test with a store of its own, a log of every run on it and the current start.
class TutorialGameTest : public ::testing::Test {
 protected:
  TutorialGameTest() { engine::Log::SetStderrLevel(engine::LogLevel::Error); }

  // Starts (again) on the same store.
  TutorialGame& Start() {
    game.reset();
    game = std::make_unique<TutorialGame>(store);
    return *game;
  }
  void Stop() { game.reset(); }

  // Errors, and warnings of the tutorial (a scene opened directly also warns that analytics
  // events are dropped before the services start).
  std::string Problems() const {
    std::string text;
    for (const engine::LogLine& line : log.Lines()) {
      const bool tutorial = line.text.find("Tutorial") != std::string::npos;
      if (line.level == engine::LogLevel::Error || (line.level == engine::LogLevel::Warning && tutorial)) {
        text += line.text + "\n";
      }
    }
    return text;
  }

  std::shared_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
  engine::LogCapture log;
  std::unique_ptr<TutorialGame> game;
};

}  // namespace tutorial_test
