#pragma once
// Sprite and texture graphics. Sprites and textures are named, for the renderer to resolve.

#include <memory>
#include <string>

#include "engine/render/RenderTexture.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  enum class ImageType { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // How much of a Filled image shows, 0..1.
  float fillAmount = 1.0f;

  void Fields(FieldVisitor& f) override;
  // Clamps to 0..1.
  void SetFillAmount(float value);
};

class RawImage : public Graphic {
  ENGINE_COMPONENT(RawImage)
 public:
  std::string texture;
  // Shown instead of the named texture when set (a camera's live picture).
  std::shared_ptr<RenderTexture> renderTexture;

  void Fields(FieldVisitor& f) override {
    Graphic::Fields(f);
    f("texture", texture);
  }
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::Image::ImageType, "Simple", "Sliced", "Tiled", "Filled");
ENGINE_ENUM(engine::ui::Image::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");
