#pragma once
// Keeps an object at the weighted average position of its source objects, plus an offset.

#include <vector>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"

namespace engine {

struct ConstraintSource {
  Handle<GameObject> sourceTransform;
  float weight = 1;
  void Fields(FieldVisitor& f) {
    f("sourceTransform", sourceTransform);
    f("weight", weight);
  }
};

class PositionConstraint : public Component {
  ENGINE_COMPONENT(PositionConstraint)
 public:
  // After every game LateUpdate, so sources moved there are followed in the same frame.
  static constexpr int RunOrder = 20000;

  std::vector<ConstraintSource> sources;
  Vector3 translationOffset{0, 0, 0};  // world space, added to the sources' average
  // Where the object sits when `weight` is 0; blended towards the constrained position.
  Vector3 translationAtRest{0, 0, 0};
  float weight = 1;
  bool constraintActive = true;
  // Locked, the constraint moves the object. Unlocked (while active), the object stays where it
  // is put and the offset follows it, so moving it edits the offset.
  bool locked = true;

  void Fields(FieldVisitor& f) override;
  void LateUpdate() override;

  // The weighted average of the live sources with a positive weight; false when there are none.
  bool SourcePosition(Vector3& out) const;
};

}  // namespace engine
