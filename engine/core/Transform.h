#pragma once
// Position, rotation and scale of a scene object, relative to an optional parent transform.
//
// World values are cached: a transform keeps its world matrix, inverse, rotation and position
// until it or one of its parents changes, so a frame that reads many positions does not redo the
// matrix products up the parents each time. A change brings the rotation up to date at the next
// read; matrices and position follow only when first asked for, so an object whose rotation alone
// is read (or that moves again first) builds no matrix. A change marks only the transform itself,
// so moving an object costs the same however many descendants it has. Each recompute gives the
// world values a new version; a read compares the versions up the parents, recomputing what lags.
// Each change also stamps its depth in its branch (a child of a root and all below it): a
// transform found current stays current until something in its branch at or above its parent's
// depth, or its root, changes, so a read walks no parents while only deeper transforms, those
// beside it (e.g. the other objects of a crowd under one folder) or those of other branches moved.
// A root's change stamps each of its branches: one write per child.
// A child of a parent whose world matrix is a bare translation (no turn, unit scale: the fixed
// slots and folders most objects hang under) keeps that translation and its inverse's, so while
// the stamps show the parent unchanged, its reads and writes use those and touch no line of the
// parent. They are the very bits the parent's matrices hold, put through the same operations, so
// the results are the same bits.
//
// A Transform does not own its children. It is owned by its GameObject, and the object model must
// destroy children first or re-parent them before destroying a parent. As a safety net, any
// children still attached when a transform dies become roots keeping their world pose.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform {
 public:
  // Called after a transform's parent has actually changed (not for no-op or refused calls, and
  // not for children orphaned by a destructor). Set by the object model.
  static inline void (*onParentChanged)(Transform& changed) = nullptr;

  explicit Transform(GameObject* owner) : owner_(owner) {}
  ~Transform();
  // Children and parent hold pointers to each other, so a transform stays where it is.
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  // Local pose, relative to the parent (or the world, for a root).
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const;
  void SetLocalPosition(const Vector3& position) { Write(localPosition_, position); }
  void SetLocalRotation(const Quaternion& rotation);
  void SetLocalScale(const Vector3& scale) { Write(localScale_, scale); }
  void SetLocalEulerAngles(const Vector3& degrees);
  void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  // World pose.
  Vector3 position() const;
  Quaternion rotation() const {
    UpdateWorld();
    return worldRotation_;
  }
  Vector3 eulerAngles() const;
  // World scale, exact unless a rotated child of a non-uniformly scaled parent is skewed.
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& position);
  void SetRotation(const Quaternion& rotation);
  void SetEulerAngles(const Vector3& degrees);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  // World directions of the local axes (unit length, unaffected by scale).
  Vector3 forward() const { return rotation() * Vec3::Forward; }
  Vector3 right() const;
  Vector3 up() const;
  // Turns so forward points along direction, keeping world up as up where possible.
  void SetForward(const Vector3& direction);

  // A number for the world values as they stand: it changes whenever they are recomputed, which
  // any change to this transform or one of its parents causes. Equal numbers, equal world values.
  std::uint64_t worldVersion() const {
    UpdateWorld();
    return worldVersion_;
  }

  // For callers that write many transforms lying apart in memory: start loading what a write of
  // position and rotation reads, here (first) and at the parent, or what is kept of it (once this
  // transform's own lines are in), some transforms ahead.
  void PrefetchOwnLines() const {
    __builtin_prefetch(this);
    __builtin_prefetch(&localRotation_);
  }
  void PrefetchParentLines() const {
    if (parentKept_) return __builtin_prefetch(&keptToWorld_);
    if (!parent_) return;
    __builtin_prefetch(parent_);
    __builtin_prefetch(&parent_->inverseVersion_);
    __builtin_prefetch(&parent_->worldToLocal_);
  }

  // For a watcher of a few transforms' local values (the UI's placement check): once watched, a
  // change of this transform's local position, rotation, scale or parent counts in
  // watchedChanges(), so a check that finds the count as it left it reads none of them.
  void Watch() const { watched_ = true; }
  static std::uint64_t watchedChanges() { return watchedChanges_; }

  glm::mat4 LocalToWorldMatrix() const;
  // Stays finite for a zero scale: that axis collapses to zero instead.
  glm::mat4 WorldToLocalMatrix() const;

  // Points get position, rotation and scale; directions only rotation; vectors rotation and scale.
  Vector3 TransformPoint(const Vector3& point) const;
  Vector3 InverseTransformPoint(const Vector3& point) const;
  Vector3 TransformDirection(const Vector3& direction) const;
  Vector3 InverseTransformDirection(const Vector3& direction) const;
  Vector3 TransformVector(const Vector3& vector) const;
  Vector3 InverseTransformVector(const Vector3& vector) const;

  // Moves by translation, given in this transform's axes (Self, unscaled) or world axes.
  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  // Turns by Euler angles in degrees about this transform's axes (Self) or the world axes.
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  // Turns about a world axis through a world point, moving the position with it.
  void RotateAround(const Vector3& worldPoint, const Vector3& axis, float degrees);
  // Points forward at a world point; no change if the point is where this transform is.
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::Up);
  void LookAt(const Transform& target, const Vector3& worldUp = Vec3::Up);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Moves this transform under parent (nullptr makes it a root), last among its new siblings.
  // worldPositionStays keeps the world pose (scale as far as a skew-free scale allows); false
  // keeps the local values. Returns false and changes nothing if parent is this transform or
  // one of its descendants. Setting the current parent again changes nothing and returns true.
  bool SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  const Transform& root() const;
  // True when this is other or lies anywhere below it.
  bool IsChildOf(const Transform& other) const;

  int childCount() const { return static_cast<int>(children_.size()); }
  // nullptr when index is out of range.
  Transform* GetChild(int index) const;
  // Index among the parent's children; 0 for a root (roots are ordered by the scene).
  int GetSiblingIndex() const;
  // Moves to index among the siblings, clamped to the valid range; no effect on a root.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Every child becomes a root keeping its world pose.
  void DetachChildren();

 private:
  // Depths from the last one up share a stamp: there, a change invalidates its siblings too.
  static constexpr int kStampDepths = 8;
  // Counts changes of all branches.
  static inline std::uint64_t changeClock_ = 0;
  // One branch's stamps: changedAbove[d] is the count at the last change above depth d in the
  // branch or of its root.
  struct BranchStamps {
    std::array<std::uint64_t, kStampDepths> changedAbove;  // zero when made with {} or make_unique
  };

  // Recomputes the cached world values of this transform and its parents where they are behind.
  // The check is inline: most reads find nothing to do.
  void UpdateWorld() const {
    if (localChanged_ || verifiedAt_ < stamps_->changedAbove[depth_]) Recompute();
  }
  void Recompute() const;
  // The parent's world values are those this transform last found: true from its last check on
  // while nothing above it in its branch changed, whatever it did itself.
  bool ParentAsLastFound() const { return verifiedAt_ >= stamps_->changedAbove[depth_]; }
  // Notes whether the (current) parent's world values are a bare translation, and its bits.
  void KeepParent() const;
  // The parent's matrices as kept: while parentKept_ holds and ParentAsLastFound(), these equal
  // the parent's cached ones bit for bit.
  glm::mat4 KeptToWorld() const {
    glm::mat4 m(1.0f);
    m[3] = Vector4(keptToWorld_, 1.0f);
    return m;
  }
  glm::mat4 KeptToLocal() const {
    glm::mat4 m(1.0f);
    m[3] = Vector4(keptToLocal_, 1.0f);
    return m;
  }
  // The cached world matrix and its inverse; the world values of the chain must be up to date.
  const glm::mat4& CachedLocalToWorld() const;
  const glm::mat4& CachedWorldToLocal() const;
  glm::mat4 LocalMatrix() const;
  glm::mat4 InverseLocalMatrix() const;
  // Stores a local value and marks the change, unless the field holds those very bits already:
  // writing back an unchanged pose leaves the cached world values, and every child's, as they are.
  template <class T>
  void Write(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    MarkChanged();
  }
  void MarkChanged() {
    localChanged_ = true;
    if (watched_) ++watchedChanges_;
    StampChange();
  }
  // Records a change at this depth: every transform deeper in the branch (all branches, for a
  // root) must check its parents at its next read.
  void StampChange() {
    const std::uint64_t now = ++changeClock_;
    if (depth_ == 0) return StampBranches(now);
    for (int d = depth_ + 1 < kStampDepths ? depth_ + 1 : kStampDepths - 1; d < kStampDepths; ++d)
      stamps_->changedAbove[d] = now;
  }
  void StampBranches(std::uint64_t now);
  // The depth below the root and the branch's stamps (`inherited`, the parent's, below depth 1),
  // kept up to date for the whole subtree on a re-parent.
  void SetPlaceOfSubtree(std::uint8_t depth, BranchStamps* inherited);
  // Moves under parent without checks or the hook.
  void Reparent(Transform* parent, bool worldPositionStays);
  void RemoveFromParentList();

  // Versions are unique across all transforms: the last one handed out is kept here.
  static inline std::uint64_t lastWorldVersion_ = 0;
  // Shared by the roots, which read only the stamp of depth 0 (never stamped).
  static inline BranchStamps rootStamps_{};
  static inline std::uint64_t watchedChanges_ = 0;

  // The members lie on whole cache lines (a transform starts one inside its GameObject): what a
  // read checks, and the position and rotation a move writes, on the first; the rest of what a
  // moving child reads and writes each frame (its local rotation and scale, the matrix's version,
  // the cached world position) on the second, so such a child touches these two lines and its
  // matrix only; the kept parent translations (read instead of the parent's lines), what only a
  // parent is asked for (the inverse matrix's version) and the hierarchy on the third; each
  // matrix on a line of its own. Transform.cpp checks this.
  Transform* parent_ = nullptr;
  BranchStamps* stamps_ = &rootStamps_;           // of this transform's branch
  mutable std::uint64_t verifiedAt_ = 0;          // changeClock_ when last found current
  // Of the cached world values. Versions only rise, so a parent's being above this one says the
  // parent's world values were recomputed after these.
  mutable std::uint64_t worldVersion_ = 0;
  mutable bool localChanged_ = true;              // local values or parent changed since
  std::uint8_t depth_ = 0;                        // clamped to the last stamped depth
  mutable bool watched_ = false;                  // changes count in watchedChanges_
  mutable bool parentKept_ = false;               // the parent is a bare translation, kept below
  Vector3 localPosition_{0.0f};
  mutable Quaternion worldRotation_ = Quat::Identity;

  Quaternion localRotation_ = Quat::Identity;
  mutable std::uint64_t matrixVersion_ = 0;       // the world version worldMatrix_ belongs to
  mutable std::uint64_t positionVersion_ = 0;     // the world version worldPosition_ belongs to
  mutable Vector3 worldPosition_{0.0f};           // of a child (a root's is its local position)
  Vector3 localScale_{1.0f};
  GameObject* owner_;

  mutable Vector3 keptToWorld_{0.0f};             // the parent's world translation, when kept
  mutable Vector3 keptToLocal_{0.0f};             // its world-to-local matrix's translation
  mutable std::uint64_t inverseVersion_ = 0;      // the world version worldToLocal_ belongs to
  std::unique_ptr<BranchStamps> ownStamps_;  // for its branch while at depth 1; kept for a later turn
  std::vector<Transform*> children_;

  mutable glm::mat4 worldMatrix_{1.0f};
  mutable glm::mat4 worldToLocal_{1.0f};

  friend struct TransformLayout;
};

}  // namespace engine
