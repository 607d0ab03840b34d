/*
 * Fills, reads and writes a pixel buffer that is allocated on first use. An empty buffer means
 * "not created", which works because the constructor keeps both sizes at 1 or more.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : width_(std::max(1, width)), height_(std::max(1, height)), depth_(depth), format_(format) {}

void RenderTexture::Create() {
  if (!IsCreated()) pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color::Clear);
}

const std::vector<Color>& RenderTexture::pixels() {
  Create();
  return pixels_;
}

Color RenderTexture::GetPixel(int x, int y) {
  // The range check comes first, so a stray read doesn't allocate the buffer.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear;
  // Row offset plus column: with a width of 4, pixel (1, 2) is at index 2 * 4 + 1 = 9.
  return pixels()[static_cast<std::size_t>(y) * width_ + x];
}

void RenderTexture::SetPixel(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Create();
  pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
}

void RenderTexture::Clear(const Color& color) {
  Create();
  std::fill(pixels_.begin(), pixels_.end(), color);
}

}  // namespace engine
