/*
 * Colours UI meshes by multiplying a gradient into the existing vertex colours. The whole-element
 * effects map each vertex position into the graphic's rect, while the text effects ignore
 * positions and use the vertex's place in its group of four. Both then blend their colours at that
 * point and pass the result to Tint. SetDirty stands apart and only asks its graphic for a rebuild
 * each frame.
 */
#include "shell/UIGradientEffects.h"

#include <optional>

#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"
#include "shell/UIGradientUtils.h"

namespace {

using engine::ui::UIVertex;
using UIGradientUtils::Tint;

// The graphic's rect, when it has an area to spread a gradient over.
std::optional<engine::ui::Rect> AreaOf(const engine::ui::BaseMeshEffect& effect) {
  const engine::ui::Graphic* graphic = effect.graphic();
  const engine::ui::RectTransform* rt = graphic ? graphic->rectTransform() : nullptr;
  if (!rt) return std::nullopt;
  const engine::ui::Rect rect = rt->rect();
  // LocalPositionMatrix divides by both sizes, so a rect flat in either direction must be turned
  // away here.
  if (rect.width == 0 || rect.height == 0) return std::nullopt;
  return rect;
}

engine::Vector2 PositionOf(const UIVertex& v) { return {v.position.x, v.position.y}; }

}  // namespace

void UIGradient::ModifyMesh(std::vector<UIVertex>& vertices) {
  const std::optional<engine::ui::Rect> rect = AreaOf(*this);
  if (!rect) return;
  engine::Vector2 dir = UIGradientUtils::RotationDir(m_angle);
  if (!m_ignoreRatio) dir = UIGradientUtils::CompensateAspectRatio(*rect, dir);
  const UIGradientUtils::Matrix2x3 local = UIGradientUtils::LocalPositionMatrix(*rect, dir);
  for (UIVertex& v : vertices) {
    // The y part runs from 0 at the bottom to 1 at the top at angle 0, and from left to right at
    // 90 degrees. At 45 degrees without ratio correction the top right corner reaches about 1.21,
    // hence the clamp.
    const float t = engine::Mathf::Clamp01((local * PositionOf(v)).y);
    v.color = Tint(v.color, engine::Color::Lerp(m_color2, m_color1, t));
  }
}

void UICornersGradient::ModifyMesh(std::vector<UIVertex>& vertices) {
  const std::optional<engine::ui::Rect> rect = AreaOf(*this);
  if (!rect) return;
  // The direction (1, 0) means no turn, so t is simply the share of the way across and up. It is
  // not clamped: a vertex outside the rect extends the blend.
  const UIGradientUtils::Matrix2x3 local = UIGradientUtils::LocalPositionMatrix(*rect, {1.0f, 0.0f});
  for (UIVertex& v : vertices) {
    const engine::Vector2 t = local * PositionOf(v);
    v.color = Tint(v.color, UIGradientUtils::Bilerp(m_bottomLeftColor, m_bottomRightColor, m_topLeftColor,
                                                    m_topRightColor, t));
  }
}

void UITextGradient::ModifyMesh(std::vector<UIVertex>& vertices) {
  // A unit square stands in for the element's rect, so no area check is needed and each character
  // gets the full gradient.
  const UIGradientUtils::Matrix2x3 local =
      UIGradientUtils::LocalPositionMatrix({0.0f, 0.0f, 1.0f, 1.0f}, UIGradientUtils::RotationDir(m_angle));
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    // Relies on four vertices per character in the order of VerticePositions; an extra or missing
    // vertex would shift the corners of all that follow.
    const engine::Vector2 corner = UIGradientUtils::VerticePositions[i % 4];
    const float t = engine::Mathf::Clamp01((local * corner).y);
    vertices[i].color = Tint(vertices[i].color, engine::Color::Lerp(m_color2, m_color1, t));
  }
}

void UITextCornersGradient::ModifyMesh(std::vector<UIVertex>& vertices) {
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const engine::Vector2 corner = UIGradientUtils::VerticePositions[i % 4];
    vertices[i].color = Tint(vertices[i].color, UIGradientUtils::Bilerp(m_bottomLeftColor, m_bottomRightColor,
                                                                        m_topLeftColor, m_topRightColor, corner));
  }
}

void SetDirty::Awake() {
  // A graphic that is already set, even on another object, is kept.
  if (!m_graphic) m_graphic = engine::Handle<engine::ui::Graphic>(GetComponent<engine::ui::Graphic>());
}

void SetDirty::Update() {
  if (engine::ui::Graphic* graphic = m_graphic.Get()) graphic->SetVerticesDirty();
}
