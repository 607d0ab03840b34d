#pragma once
// Shows the frame rate on a label every `span` seconds of game time: "fps:" and the rate of the
// current frame with two decimals and digit grouping ("fps:1,234.50").

#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/flow/Task.h"
#include "engine/ui/Text.h"

class DisplayFPS : public engine::Component {
  ENGINE_COMPONENT(DisplayFPS)
 public:
  engine::Handle<engine::ui::Text> tmp;
  float span = 0.5f;

  void Fields(engine::FieldVisitor& f) override {
    f("tmp", tmp);
    f("span", span);
  }
  void Start() override;
  // A frame in which no game time passed (time scale 0) has no rate: the label stays as it is.
  void Display();

  // Two decimals, thousands grouped with commas.
  static std::string FormatN2(double number);

 private:
  engine::Task<> DisplayLoop(engine::CancellationToken ct);
};
