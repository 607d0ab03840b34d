/*
 * Computes the sources' average each LateUpdate and either moves the object to it or, when
 * unlocked, records the object's distance from it. Without a usable source, neither the object nor
 * the offset changes.
 */
#include "engine/animation/PositionConstraint.h"

namespace engine {

void PositionConstraint::Fields(FieldVisitor& f) {
  f("sources", sources);
  f("translationOffset", translationOffset);
  f("translationAtRest", translationAtRest);
  f("weight", weight);
  f("constraintActive", constraintActive);
  f("locked", locked);
}

bool PositionConstraint::SourcePosition(Vector3& out) const {
  Vector3 sum{0, 0, 0};
  float total = 0;
  for (const ConstraintSource& source : sources) {
    GameObject* object = source.sourceTransform.Get();
    if (!object || source.weight <= 0) continue;
    sum += object->transform().position() * source.weight;
    total += source.weight;
  }
  if (total <= 0) return false;
  // Weights need not add up to 1: sources at x 0 and 4 with weights 1 and 3 give 12 / 4 = 3.
  out = sum / total;
  return true;
}

void PositionConstraint::LateUpdate() {
  if (!constraintActive) return;
  Vector3 average;
  if (!SourcePosition(average)) return;
  if (!locked) {
    translationOffset = transform().position() - average;
    return;
  }
  transform().SetPosition(Vec3::LerpUnclamped(translationAtRest, average + translationOffset, Mathf::Clamp01(weight)));
}

}  // namespace engine
