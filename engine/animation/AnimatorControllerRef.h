#pragma once
// The controller an Animator names: a resource name, like ResourceRef, that also counts the
// times it was set, so the animator sees a change without comparing names every frame.

#include <cstdint>
#include <string>
#include <utility>

#include "engine/animation/AnimatorController.h"
#include "engine/content/Resources.h"

namespace engine {

class AnimatorControllerRef {
 public:
  AnimatorControllerRef() = default;
  AnimatorControllerRef(ResourceRef<AnimatorController> ref) : ref_(std::move(ref)) {}  // NOLINT(google-explicit-constructor)
  // A copy is a new setting: its count is not copied, it moves on.
  AnimatorControllerRef(const AnimatorControllerRef& other) : ref_(other.ref_) {}
  AnimatorControllerRef& operator=(const AnimatorControllerRef& other) {
    ref_ = other.ref_;
    ++sets_;
    return *this;
  }
  AnimatorControllerRef& operator=(ResourceRef<AnimatorController> ref) {
    ref_ = std::move(ref);
    ++sets_;
    return *this;
  }

  const std::string& name() const { return ref_.name(); }
  bool empty() const { return ref_.empty(); }
  AnimatorController* Get() const { return ref_.Get(); }
  const ResourceRef<AnimatorController>& ref() const { return ref_; }
  // Grows on every assignment, whether or not the name differs.
  std::uint32_t sets() const { return sets_; }

 private:
  ResourceRef<AnimatorController> ref_;
  std::uint32_t sets_ = 0;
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
