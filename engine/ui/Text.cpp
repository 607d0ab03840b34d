/*
 * Builds a placeholder mesh for a label by cutting its rect into equal cells, one per UTF-8
 * character, and appending a tinted quad for each drawn one.
 */
#include "engine/ui/Text.h"

#include <cstddef>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Whether each UTF-8 character of `text` is drawn (not white space).
std::vector<bool> DrawnCharacters(const std::string& text) {
  std::vector<bool> drawn;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Only lead bytes add an entry, so a two-byte character such as 0xC3 0xA9 counts once.
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    drawn.push_back(!(byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'));
  }
  return drawn;
}

}  // namespace

void Text::PopulateMesh(std::vector<UIVertex>& vertices) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  const std::vector<bool> drawn = DrawnCharacters(text);
  // Also keeps the division below from being by zero.
  if (drawn.empty()) return;
  const float cell = r.width / static_cast<float>(drawn.size());
  const Color32 tint = Color32::FromColor(color);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    // White space still uses up its cell: "a b" in a width of 90 gives quads at 0 and 60.
    if (!drawn[i]) continue;
    const float left = r.x + cell * static_cast<float>(i);
    const float right = left + cell;
    const float top = r.y + r.height;
    const Vector2 corners[] = {{left, top}, {right, top}, {right, r.y}, {left, r.y}};
    const Vector2 uvs[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
      UIVertex v;
      v.position = Vector3(corners[k], 0.0f);
      v.color = tint;
      v.uv0 = Vector4(uvs[k], 0.0f, 0.0f);
      vertices.push_back(v);
    }
  }
}

}  // namespace engine::ui
