#pragma once
// A world scene's touch set-up for the shell tests: a main camera with a camera brain, an event system, a canvas with
// a full-screen touch surface and the two stick images, and an InputManager wired to them. A
// finger is injected the way the device reports it: to the engine's touches and to the UI event
// system together, each gesture shown in the next frame.

#include <gtest/gtest.h>

#include <glm/gtx/string_cast.hpp>
#include <string>

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiScreen.h"
#include "shell/InputManager.h"
#include "shell/ShellTypes.h"
#include "shell/TouchScene.h"

namespace shelltest {

using engine::Vector2;

inline ::testing::AssertionResult Near2(Vector2 actual, Vector2 expected, float eps = 1e-4f) {
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), Vector2(eps)))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

class TouchSceneFixture : public engine::testing::EngineFixture {
 protected:
  TouchSceneFixture() { RegisterShellTypes(); }

  // The device screen and the UI's screen, before the scene loads.
  static void UseScreen(int width, int height) {
    engine::Device::SetScreenSize(width, height);
    engine::ui::UiScreen::SetSize({static_cast<float>(width), static_cast<float>(height)});
  }

  // `inputFields` adds fields to the InputManager ("\"lockHorizontal\": true, "); `extraObjects`
  // adds objects to the scene (each followed by a comma).
  void LoadTouchScene(const std::string& inputFields = "", const std::string& extraObjects = "") {
    LoadSceneText(TouchSceneText(R"({"type": "CameraBrain"}, )", inputFields, extraObjects), "Game");
    input = InputManager::Main();
    ASSERT_NE(input, nullptr);
  }

  // Finger gestures, each shown in the next frame, which is stepped with `dt`.
  void Press(int finger, Vector2 pixel, float dt = kFrame) {
    engine::Input::InjectTouchBegin(finger, pixel);
    engine::ui::EventSystem::InjectPointerDown(finger, pixel);
    Step(1, dt);
  }
  void Drag(int finger, Vector2 pixel, float dt = kFrame) {
    engine::Input::InjectTouchMove(finger, pixel);
    engine::ui::EventSystem::InjectPointerMove(finger, pixel);
    Step(1, dt);
  }
  // Lifts where the finger is after moving to `pixel` in the same frame.
  void Release(int finger, Vector2 pixel, float dt = kFrame) {
    engine::Input::InjectTouchMove(finger, pixel);
    engine::Input::InjectTouchEnd(finger);
    engine::ui::EventSystem::InjectPointerUp(finger, pixel);
    Step(1, dt);
  }

  InputManager* input = nullptr;
};

}  // namespace shelltest
