#pragma once
// One statistic row of an upgrade board: its value and, when the row has a label for it, the
// gain the next rank brings.

#include <string>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class BuffState : public engine::Component {
  ENGINE_COMPONENT(BuffState)
 public:
  engine::Handle<engine::ui::Text> tmpBuffValue;
  engine::Handle<engine::ui::Text> offsetBuffValue;  // optional

  void Fields(engine::FieldVisitor& f) override {
    f("tmpBuffValue", tmpBuffValue);
    f("offsetBuffValue", offsetBuffValue);
  }

  void SetBuffValue(const std::string& value, const std::string& subValue) {
    if (engine::ui::Text* label = tmpBuffValue.Get()) label->text = value;
    if (engine::ui::Text* label = offsetBuffValue.Get()) label->text = subValue;
  }
  void SetActive(bool flag) { gameObject()->SetActive(flag); }
};
