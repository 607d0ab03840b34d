#pragma once
// A texture cameras render into, kept in memory as a colour buffer: row by row from the bottom
// left, one float colour per pixel whatever the format (the format is kept for whoever draws).

#include <memory>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/math/Color.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, Depth, ARGBHalf, Default, RGB565, ARGB4444, ARGBFloat, RFloat, R8 };

class RenderTexture {
 public:
  // Sizes below 1 pixel are taken as 1.
  RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default);

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }

  // Makes the colour buffer, cleared to transparent black; nothing when it exists.
  void Create();
  bool IsCreated() const { return !pixels_.empty(); }
  // Frees the colour buffer.
  void Release() { pixels_ = {}; }

  // The colour buffer (made first when needed), bottom row first.
  const std::vector<Color>& pixels();
  // Out-of-range pixels read as transparent black and are not written.
  Color GetPixel(int x, int y);
  void SetPixel(int x, int y, const Color& color);
  void Clear(const Color& color);

 private:
  int width_;
  int height_;
  int depth_;
  RenderTextureFormat format_;
  std::vector<Color> pixels_;
};

}  // namespace engine

ENGINE_ENUM(engine::RenderTextureFormat, "ARGB32", "Depth", "ARGBHalf", "Default", "RGB565", "ARGB4444", "ARGBFloat",
            "RFloat", "R8");
