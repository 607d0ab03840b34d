#pragma once
// The controller an Animator names: a resource name, like ResourceRef, whose every setting
// counts as a binding change (AnimatorController::bindingChanges), so animators see a change
// without comparing names every frame.

#include <string>
#include <utility>

#include "engine/animation/AnimatorController.h"
#include "engine/content/Resources.h"

namespace engine {

class AnimatorControllerRef {
 public:
  AnimatorControllerRef() = default;
  AnimatorControllerRef(ResourceRef<AnimatorController> ref) : ref_(std::move(ref)) {}  // NOLINT(google-explicit-constructor)
  AnimatorControllerRef(const AnimatorControllerRef& other) = default;
  // Each setting counts as a change, whether or not the name differs.
  AnimatorControllerRef& operator=(const AnimatorControllerRef& other) {
    ref_ = other.ref_;
    AnimatorController::BindingChanged();
    return *this;
  }
  AnimatorControllerRef& operator=(ResourceRef<AnimatorController> ref) {
    ref_ = std::move(ref);
    AnimatorController::BindingChanged();
    return *this;
  }

  const std::string& name() const { return ref_.name(); }
  bool empty() const { return ref_.empty(); }
  AnimatorController* Get() const { return ref_.Get(); }
  const ResourceRef<AnimatorController>& ref() const { return ref_; }

 private:
  ResourceRef<AnimatorController> ref_;
};

template <>
struct FieldCodec<AnimatorControllerRef> {
  using Names = FieldCodec<ResourceRef<AnimatorController>>;
  static constexpr FieldCopy kCopy = FieldCopy::Resource;
  static void Read(const Json& j, AnimatorControllerRef& v, FieldReadContext& c) {
    ResourceRef<AnimatorController> ref;
    Names::Read(j, ref, c);
    v = std::move(ref);
  }
  static void Write(Json& j, const AnimatorControllerRef& v, FieldWriteContext& c) { Names::Write(j, v.ref(), c); }
};

}  // namespace engine
