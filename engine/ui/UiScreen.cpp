#include "engine/ui/UiScreen.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {
struct ScreenState {
  Vector2 size = UiScreen::DefaultSize;
};
}  // namespace

Vector2 UiScreen::size() { return Engine::Current().Statics<ScreenState>().size; }

void UiScreen::SetSize(Vector2 pixels) {
  Engine::Current().Statics<ScreenState>().size = {std::max(1.0f, pixels.x), std::max(1.0f, pixels.y)};
  // Transforms follow at once; layouts that depend on the size follow at the next layout update.
  UiSystem::Get().rects.ForEach([](RectTransform& rect) { rect.Refresh(); });
}

}  // namespace engine::ui
