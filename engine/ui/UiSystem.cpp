/*
 * Ties the UI to the engine's frame: rects are brought up to date before injected input is
 * processed, and again at the end of the frame before marked meshes are rebuilt.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

UiSystem::UiSystem() {
  Engine& engine = Engine::Current();
  engine.AddPhaseHook(FramePhase::Physics, [] {
    Canvas::ForceUpdateCanvases();
    EventSystem::ProcessInjectedInput();
  });
  engine.AddPhaseHook(FramePhase::EndOfFrame, [] {
    Canvas::ForceUpdateCanvases();
    Graphic::RebuildMarkedMeshes();
  });
}

UiSystem& UiSystem::Get() { return Engine::Current().Statics<UiSystem>(); }

}  // namespace engine::ui
