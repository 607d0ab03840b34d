#pragma once
// Shared set-up of the UI toolkit tests: a fresh engine with the engine's UI and the toolkit
// registered, a 1080 x 1920 screen, frames of 1/16 s (exact in binary, so rates add up exactly),
// and helpers for canvases and boxes.

#include <gtest/gtest.h>

#include <string>

#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiScreen.h"
#include "ui/UiToolkitTypes.h"

namespace ui_testing {

class UiToolkitFixture : public engine::testing::EngineFixture {
 protected:
  static constexpr float kTick = 1.0f / 16.0f;

  UiToolkitFixture() {
    engine::ui::RegisterUiComponents();
    RegisterUiToolkitTypes();
    engine().scenes().CreateScene("Test");
    engine::ui::UiScreen::SetSize({1080.0f, 1920.0f});
  }

  void Tick(int frames = 1) { Step(frames, kTick); }

  static engine::ui::Canvas* MakeCanvas(const std::string& name) {
    engine::ui::RectTransform* rect = engine::ui::CreateUiObject(name);
    return rect->gameObject()->AddComponent<engine::ui::Canvas>();
  }

  // A box whose lower-left corner is at `corner` from its parent's lower-left corner.
  static engine::ui::RectTransform* MakeBox(const std::string& name, engine::GameObject* parent, engine::Vector2 corner,
                                            engine::Vector2 size) {
    engine::ui::RectTransform* rect = engine::ui::CreateUiObject(name, parent);
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({0.0f, 0.0f});
    rect->SetPivot({0.0f, 0.0f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(corner);
    return rect;
  }
};

}  // namespace ui_testing
