#pragma once
// Colour gradients over UI graphics, as mesh effects that multiply each vertex colour: two
// colours at an angle or four corners, across the whole element or per character of a text.
// SetDirty rebuilds its graphic's mesh every frame so animated colours show.
//
// The whole-element effects leave the colours of an element without area as they are.

#include <vector>

#include "engine/content/Fields.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiMesh.h"

// The fields of the two-colour gradients.
class TwoColourGradient : public engine::ui::BaseMeshEffect {
 public:
  engine::Color m_color1 = engine::Color::White;  // at the top at angle 0
  engine::Color m_color2 = engine::Color::White;  // at the bottom
  float m_angle = 0;

  void Fields(engine::FieldVisitor& f) override {
    f("m_color1", m_color1);
    f("m_color2", m_color2);
    f("m_angle", m_angle);
  }
};

// The fields of the four-corner gradients.
class CornersGradient : public engine::ui::BaseMeshEffect {
 public:
  engine::Color m_topLeftColor = engine::Color::White;
  engine::Color m_topRightColor = engine::Color::White;
  engine::Color m_bottomRightColor = engine::Color::White;
  engine::Color m_bottomLeftColor = engine::Color::White;

  void Fields(engine::FieldVisitor& f) override {
    f("m_topLeftColor", m_topLeftColor);
    f("m_topRightColor", m_topRightColor);
    f("m_bottomRightColor", m_bottomRightColor);
    f("m_bottomLeftColor", m_bottomLeftColor);
  }
};

class UIGradient : public TwoColourGradient {
  ENGINE_COMPONENT(UIGradient)
 public:
  bool m_ignoreRatio = true;

  void Fields(engine::FieldVisitor& f) override {
    TwoColourGradient::Fields(f);
    f("m_ignoreRatio", m_ignoreRatio);
  }
  void ModifyMesh(std::vector<engine::ui::UIVertex>& vertices) override;
};

class UICornersGradient : public CornersGradient {
  ENGINE_COMPONENT(UICornersGradient)
 public:
  void ModifyMesh(std::vector<engine::ui::UIVertex>& vertices) override;
};

class UITextGradient : public TwoColourGradient {
  ENGINE_COMPONENT(UITextGradient)
 public:
  void ModifyMesh(std::vector<engine::ui::UIVertex>& vertices) override;
};

class UITextCornersGradient : public CornersGradient {
  ENGINE_COMPONENT(UITextCornersGradient)
 public:
  void ModifyMesh(std::vector<engine::ui::UIVertex>& vertices) override;
};

class SetDirty : public engine::Component {
  ENGINE_COMPONENT(SetDirty)
 public:
  engine::Handle<engine::ui::Graphic> m_graphic;  // the graphic on its own object when not set

  void Fields(engine::FieldVisitor& f) override { f("m_graphic", m_graphic); }
  void Awake() override;
  void Update() override;
};
