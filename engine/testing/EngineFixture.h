#pragma once
// Test fixture: a fresh engine per test, scenes from JSON text, frames stepped with a fixed
// frame time, and the log captured.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine::testing {

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit EngineFixture(std::filesystem::path contentRoot = {}, std::shared_ptr<PrefsStore> prefs = nullptr)
      : engine_(MakeOptions(std::move(contentRoot), std::move(prefs))) {
    Log::SetStderrLevel(LogLevel::Error);
  }
  // Later tests in the same process print as they would alone.
  ~EngineFixture() override { Log::SetStderrLevel(stderrLevelBefore_); }

  void Step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) engine_.Step(dt);
  }

  Scene& LoadSceneText(std::string_view json, const std::string& name = "Test",
                       LoadSceneMode mode = LoadSceneMode::Single) {
    auto file = SceneFile::FromText(json, "scenes/" + name + ".json");
    return engine_.scenes().LoadSceneFrom(*file, name, mode);
  }

  static EngineOptions MakeOptions(std::filesystem::path contentRoot, std::shared_ptr<PrefsStore> prefs = nullptr) {
    EngineOptions options;
    options.contentRoot = std::move(contentRoot);
    options.prefs = std::move(prefs);
    return options;
  }

  Engine& engine() { return engine_; }
  const LogCapture& log() const { return log_; }

 private:
  LogLevel stderrLevelBefore_ = Log::GetStderrLevel();
  LogCapture log_;
  Engine engine_;
};

// A shared list of "Class.Callback" lines for asserting call orders.
inline std::vector<std::string>& CallLog() {
  static std::vector<std::string> calls;
  return calls;
}

}  // namespace engine::testing
