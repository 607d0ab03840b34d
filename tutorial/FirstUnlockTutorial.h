#pragma once
// The hint of every world but the first: at its first frame it points the world arrow at the
// dig point of the world's first unlock area, unless that area is already completed, and takes
// the arrow away at the first completed unit of digging there (not when the area opens).

#include "engine/core/Component.h"

class FirstUnlockTutorial : public engine::Component {
  ENGINE_COMPONENT(FirstUnlockTutorial)
 public:
  static constexpr int ArrowPriority = 1;
  static constexpr float ArrowDistance = 1;

  void Start() override;

 private:
  void Fail(const char* what) const;
};
