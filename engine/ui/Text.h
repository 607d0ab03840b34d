#pragma once
// A text label. Rich-text tags are kept in `text` as written; the renderer interprets them.

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Text : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  std::string text;
  int fontSize = 14;
  std::string font;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;

  void Fields(FieldVisitor& f) override {
    Graphic::Fields(f);
    f("text", text);
    f("fontSize", fontSize);
    f("font", font);
    f("alignment", alignment);
    f("richText", richText);
  }

 protected:
  // One quad per character that is not white space, in reading order, each in the order top
  // left, top right, bottom right, bottom left. This host has no fonts: the characters share
  // the rect's width equally and fill its height (rich-text tags count as characters).
  void PopulateMesh(std::vector<UIVertex>& vertices) const override;
};

}  // namespace engine::ui
