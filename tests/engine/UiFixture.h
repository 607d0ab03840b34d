#pragma once
// Shared set-up of the UI tests: a fresh engine with the UI registered, a 1080x1920 screen, and
// helpers that build canvases and boxes placed by their lower-left corner.

#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiScreen.h"

namespace engine::ui::testing {

inline ::testing::AssertionResult Near2(Vector2 actual, Vector2 expected, float eps = 1e-3f) {
  if (std::abs(actual.x - expected.x) <= eps && std::abs(actual.y - expected.y) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                       << expected.y << ")";
}

class UiFixture : public engine::testing::EngineFixture {
 protected:
  UiFixture() {
    RegisterUiComponents();
    engine().scenes().CreateScene("Test");
    UiScreen::SetSize({1080.0f, 1920.0f});
  }

  // A screen-space canvas at scale 1, with a raycaster unless told otherwise.
  static Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true) {
    RectTransform* rect = CreateUiObject(name);
    auto* canvas = rect->gameObject()->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    if (raycaster) rect->gameObject()->AddComponent<GraphicRaycaster>();
    return canvas;
  }

  // A box whose lower-left corner is at `corner` from its parent's lower-left corner.
  static RectTransform* MakeBox(const std::string& name, GameObject* parent, Vector2 corner, Vector2 size) {
    RectTransform* rect = CreateUiObject(name, parent);
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({0.0f, 0.0f});
    rect->SetPivot({0.0f, 0.0f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(corner);
    return rect;
  }

  static Image* MakeImage(const std::string& name, GameObject* parent, Vector2 corner, Vector2 size) {
    return MakeBox(name, parent, corner, size)->gameObject()->AddComponent<Image>();
  }

  static EventSystem* MakeEventSystem() { return GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }

  // Press and release at one point, dispatched by the next frame.
  void Tap(Vector2 point, int pointerId = 0) {
    EventSystem::InjectPointerDown(pointerId, point);
    EventSystem::InjectPointerUp(pointerId, point);
    Step();
  }
};

}  // namespace engine::ui::testing
