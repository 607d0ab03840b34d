/*
 * Creates a render texture in Start, hands it to the camera, renderers and raw images, then
 * applies the update mode; OnDestroy releases it. GetFillRate checks its argument and starts the
 * FillRate coroutine, which works on a copy of the pixels, so later renders do not change a sum
 * under way. Reset and AutoInit only fill in the target fields.
 */
#include "shell/DynamicRenderTexture.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/flow/FrameWait.h"

void DynamicRenderTexture::Fields(engine::FieldVisitor& f) {
  f("_size", _size, engine::Between(1, kMaxSize));
  f("_depth", _depth, engine::Between(0, 32));
  f("_format", _format);
  f("_targetCamera", _targetCamera);
  f("_targetRenderers", _targetRenderers);
  f("_targetRaws", _targetRaws);
  f("updateMode", updateMode);
}

void DynamicRenderTexture::Start() {
  InstanceRenderTexture = std::make_shared<engine::RenderTexture>(static_cast<int>(_size.x), static_cast<int>(_size.y),
                                                                  _depth, _format);
  InstanceRenderTexture->Create();
  engine::Camera* camera = _targetCamera.Get();
  if (camera) camera->targetTexture = InstanceRenderTexture;
  for (const TargetState& target : _targetRenderers) {
    if (engine::Renderer* renderer = target._renderer.Get()) {
      renderer->SetOverrideTexture(target._targetProperty, InstanceRenderTexture);
    }
  }
  for (const auto& raw : _targetRaws) {
    if (engine::ui::RawImage* image = raw.Get()) image->renderTexture = InstanceRenderTexture;
  }
  if (!camera) return;
  switch (updateMode) {
    case UpdateMode::OneShot:
      // The texture must already be assigned here, so that the one picture lands in it. Afterwards
      // the camera's whole object is switched off, along with whatever else sits on it.
      camera->Render();
      camera->SetEnabled(false);
      camera->gameObject()->SetActive(false);
      break;
    case UpdateMode::Manual:
      // Disables only the component, which ends the per-frame rendering; UpdateRender then asks
      // for each picture itself.
      camera->SetEnabled(false);
      break;
    case UpdateMode::Default:
      break;
  }
}

void DynamicRenderTexture::OnDestroy() {
  // There is no texture yet when the object is destroyed before its Start ran.
  if (!InstanceRenderTexture) return;
  InstanceRenderTexture->Release();
  InstanceRenderTexture.reset();
}

void DynamicRenderTexture::UpdateRender() {
  if (engine::Camera* camera = _targetCamera.Get()) camera->Render();
}

std::vector<engine::Color> DynamicRenderTexture::GetColorBuffer() {
  if (!InstanceRenderTexture) return {};
  return InstanceRenderTexture->pixels();
}

void DynamicRenderTexture::GetFillRate(int loopForOneFrame, CalculateAction calculateAction,
                                       std::function<void(float, int)> onFillRateCalculated) {
  // Zero would make the remainder in FillRate a division by zero. Checking here throws to the
  // caller, before the coroutine starts.
  if (loopForOneFrame <= 0) {
    throw std::invalid_argument(fmt::format("DynamicRenderTexture on '{}': GetFillRate needs loopForOneFrame above 0, got {}",
                                            gameObject()->Path(), loopForOneFrame));
  }
  engine::Forget(FillRate(loopForOneFrame, std::move(calculateAction), std::move(onFillRateCalculated)),
                 engine::ForgetOptions("DynamicRenderTexture.GetFillRate").OnCanceled([] {}));
}

engine::Task<> DynamicRenderTexture::FillRate(int loopForOneFrame, CalculateAction calculateAction,
                                              std::function<void(float, int)> onFillRateCalculated) {
  IsCalculatingRate = true;
  const std::vector<engine::Color> colors = GetColorBuffer();
  float rate = 0;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    if (calculateAction) rate += calculateAction(colors[i]);
    // With loopForOneFrame 100 the wait comes at i = 99, 199 and so on, after each full hundred; a
    // 256 x 256 texture has 65,536 pixels and so waits 655 times.
    if (static_cast<int>(i % static_cast<std::size_t>(loopForOneFrame)) == loopForOneFrame - 1) {
      co_await engine::NextFrame(destroyToken());
    }
  }
  // With no texture the loop is skipped and the callback still runs, with sum 0 and count 0.
  if (onFillRateCalculated) onFillRateCalculated(rate, static_cast<int>(colors.size()));
  IsCalculatingRate = false;
}

void DynamicRenderTexture::Reset() {
  if (auto* camera = GetComponent<engine::Camera>()) _targetCamera = engine::Handle<engine::Camera>(camera);
}

void DynamicRenderTexture::AutoInit() {
  _targetRenderers.clear();
  for (engine::MeshRenderer* renderer : engine::FindObjectsOfType<engine::MeshRenderer>(true)) {
    TargetState target;
    target._renderer = engine::Handle<engine::Renderer>(renderer);
    _targetRenderers.push_back(std::move(target));
  }
}
