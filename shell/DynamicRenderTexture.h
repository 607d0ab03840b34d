#pragma once
// Feeds a camera's picture into a render texture made at the first frame, and shows it on
// renderers (through per-renderer overrides of a texture slot) and raw UI images. The camera
// renders every frame, once at the start, or on UpdateRender() only. GetFillRate sums a value
// over the texture's pixels, spread over frames.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/flow/Task.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Image.h"

class DynamicRenderTexture : public engine::Component {
  ENGINE_COMPONENT(DynamicRenderTexture)
 public:
  enum class UpdateMode { Default = 0, OneShot = 1, Manual = 2 };
  using CalculateAction = std::function<float(const engine::Color&)>;

  struct TargetState {
    engine::Handle<engine::Renderer> _renderer;
    std::string _targetProperty = "_BaseMap";
    void Fields(engine::FieldVisitor& f) {
      f("_renderer", _renderer);
      f("_targetProperty", _targetProperty);
    }
  };

  static constexpr float kMaxSize = 8192;

  engine::Vector2 _size{256.0f, 256.0f};
  int _depth = 16;
  engine::RenderTextureFormat _format = engine::RenderTextureFormat::ARGB32;
  engine::Handle<engine::Camera> _targetCamera;
  std::vector<TargetState> _targetRenderers;
  std::vector<engine::Handle<engine::ui::RawImage>> _targetRaws;
  UpdateMode updateMode = UpdateMode::Default;

  bool IsCalculatingRate = false;
  std::shared_ptr<engine::RenderTexture> InstanceRenderTexture;

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;
  void OnDestroy() override;

  // The camera renders once more.
  void UpdateRender();
  // A copy of the texture's pixels, row by row from the bottom left; empty before the first frame.
  std::vector<engine::Color> GetColorBuffer();
  // Sums `calculateAction` over the pixels, waiting a frame after every `loopForOneFrame` of them,
  // then calls `onFillRateCalculated(sum, pixel count)`. `loopForOneFrame` must be above 0.
  void GetFillRate(int loopForOneFrame, CalculateAction calculateAction,
                   std::function<void(float, int)> onFillRateCalculated);

  // Set-up commands: the camera on its own object as the target; one target per mesh renderer
  // of the loaded scenes, each for "_BaseMap".
  void Reset();
  void AutoInit();

 private:
  engine::Task<> FillRate(int loopForOneFrame, CalculateAction calculateAction,
                          std::function<void(float, int)> onFillRateCalculated);
};

ENGINE_ENUM(DynamicRenderTexture::UpdateMode, "Default", "OneShot", "Manual");
