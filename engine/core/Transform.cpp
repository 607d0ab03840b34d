#include "engine/core/Transform.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

namespace engine {

// Where the members lie (see the header): a transform starts a cache line in its GameObject.
// offsetof needs a standard-layout type, which clang's std::unique_ptr is not: there only the size
// is checked (GCC, which builds the release, checks every line).
struct TransformLayout {
  template <class T>
  static constexpr bool OnItsLines() {
    if constexpr (std::is_standard_layout_v<T>) {
      return offsetof(T, worldRotation_) + sizeof(Quaternion) == 64 &&  // what a read checks
             offsetof(T, localRotation_) == 64 && offsetof(T, owner_) + 8 == 128 &&  // a moving child's rest
             offsetof(T, keptToWorld_) == 128 && offsetof(T, children_) + 24 == 192 &&  // a parent's, cold ones
             offsetof(T, worldMatrix_) == 192 && offsetof(T, worldToLocal_) == 256;        // a matrix each
    } else {
      return true;
    }
  }
};
static_assert(TransformLayout::OnItsLines<Transform>(), "the transform's members left their cache lines");
static_assert(sizeof(Transform) == 320);

namespace {

// 1/x, with 0 for a zero scale so inverse matrices collapse that axis instead of going infinite.
float SafeReciprocal(float x) { return x == 0.0f ? 0.0f : 1.0f / x; }

Vector3 Diagonal(const glm::mat3& m) { return {m[0][0], m[1][1], m[2][2]}; }

// A kept parent matrix goes through the general (vectorised) product: with its constant entries
// in view the compiler unrolls the product into scalar code twice as long. Same values either way.
glm::mat4 Opaque(glm::mat4 m) {
  asm("" : "+m"(m));
  return m;
}

}  // namespace

Transform::~Transform() {
  while (!children_.empty()) children_.back()->Reparent(nullptr, true);
  RemoveFromParentList();
}

// ---- Local pose ----

Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(localRotation_); }

void Transform::SetLocalRotation(const Quaternion& rotation) { Write(localRotation_, glm::normalize(rotation)); }

void Transform::SetLocalEulerAngles(const Vector3& degrees) { Write(localRotation_, Quat::Euler(degrees)); }

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  Write(localPosition_, position);
  SetLocalRotation(rotation);
}

void Transform::Recompute() const {
  // Something here changed, or something at a parent's depth since this was last found current.
  if (parentKept_ && ParentAsLastFound()) {
    // Only this transform changed, and the parent's world rotation is the identity.
    constexpr Quaternion parentRotation = Quat::Identity;
    worldRotation_ = glm::normalize(parentRotation * localRotation_);
    localChanged_ = false;
    worldVersion_ = ++lastWorldVersion_;
  } else if (parent_) {
    parent_->UpdateWorld();
    // A re-parent marks the change itself, so a newer parent version is the only other cause.
    if (localChanged_ || parent_->worldVersion_ > worldVersion_) {
      worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
      localChanged_ = false;
      worldVersion_ = ++lastWorldVersion_;
    }
    KeepParent();
  } else {
    worldRotation_ = localRotation_;
    localChanged_ = false;
    worldVersion_ = ++lastWorldVersion_;
  }
  verifiedAt_ = changeClock_;
}

void Transform::KeepParent() const {
  // The rotation first: it is on the line already read, and a turned parent needs no more.
  parentKept_ = false;
  if (std::memcmp(&parent_->worldRotation_, &Quat::Identity, sizeof(Quaternion)) != 0) return;
  const glm::mat4& toWorld = parent_->CachedLocalToWorld();
  const glm::mat4& toLocal = parent_->CachedWorldToLocal();
  keptToWorld_ = Vector3(toWorld[3]);
  keptToLocal_ = Vector3(toLocal[3]);
  const glm::mat4 keptToWorld = KeptToWorld();
  const glm::mat4 keptToLocal = KeptToLocal();
  parentKept_ = std::memcmp(&toWorld, &keptToWorld, sizeof(glm::mat4)) == 0 &&
                std::memcmp(&toLocal, &keptToLocal, sizeof(glm::mat4)) == 0;
}

void Transform::SetPlaceOfSubtree(std::uint8_t depth, BranchStamps* inherited) {
  // The parent, or one above it, changed: what was kept of it is no longer known to hold.
  parentKept_ = false;
  depth_ = depth;
  if (depth == 0) {
    stamps_ = &rootStamps_;
  } else if (depth == 1) {
    if (!ownStamps_) ownStamps_ = std::make_unique<BranchStamps>();
    stamps_ = ownStamps_.get();
  } else {
    stamps_ = inherited;
  }
  const auto below = static_cast<std::uint8_t>(std::min(depth + 1, kStampDepths - 1));
  for (Transform* child : children_) child->SetPlaceOfSubtree(below, stamps_);
}

void Transform::StampBranches(std::uint64_t now) {
  for (Transform* child : children_) child->stamps_->changedAbove.fill(now);
}

const glm::mat4& Transform::CachedLocalToWorld() const {
  if (matrixVersion_ != worldVersion_) {
    if (parentKept_)
      worldMatrix_ = Opaque(KeptToWorld()) * LocalMatrix();
    else
      worldMatrix_ = parent_ ? parent_->CachedLocalToWorld() * LocalMatrix() : LocalMatrix();
    matrixVersion_ = worldVersion_;
  }
  return worldMatrix_;
}

const glm::mat4& Transform::CachedWorldToLocal() const {
  if (inverseVersion_ != worldVersion_) {
    if (parentKept_)
      worldToLocal_ = InverseLocalMatrix() * Opaque(KeptToLocal());
    else
      worldToLocal_ = parent_ ? InverseLocalMatrix() * parent_->CachedWorldToLocal() : InverseLocalMatrix();
    inverseVersion_ = worldVersion_;
  }
  return worldToLocal_;
}

// ---- World pose ----

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  // Kept by world version: the parent's matrix and the local position can change only with it.
  UpdateWorld();
  if (positionVersion_ != worldVersion_) {
    worldPosition_ = parentKept_ ? Vector3(KeptToWorld() * Vector4(localPosition_, 1.0f))
                                 : parent_->TransformPoint(localPosition_);
    positionVersion_ = worldVersion_;
  }
  return worldPosition_;
}

Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }

Vector3 Transform::lossyScale() const {
  // Undo the world rotation; what is left is scale (plus skew, which is dropped).
  const glm::mat3 rs(LocalToWorldMatrix());
  return Diagonal(glm::mat3_cast(glm::inverse(rotation())) * rs);
}

void Transform::SetPosition(const Vector3& position) {
  if (parentKept_ && ParentAsLastFound())
    Write(localPosition_, Vector3(KeptToLocal() * Vector4(position, 1.0f)));
  else
    Write(localPosition_, parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
  if (parentKept_ && ParentAsLastFound()) {
    constexpr Quaternion parentRotation = Quat::Identity;
    SetLocalRotation(glm::inverse(parentRotation) * rotation);
  } else {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
  }
}

void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Quat::Euler(degrees)); }

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vector3 Transform::right() const { return rotation() * Vec3::Right; }
Vector3 Transform::up() const { return rotation() * Vec3::Up; }

void Transform::SetForward(const Vector3& direction) {
  SetRotation(Quat::LookRotation(direction, Vec3::Up));
}

// ---- Matrices and conversions ----

glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m(glm::mat3_cast(localRotation_));
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = Vector4(localPosition_, 1.0f);
  return m;
}

glm::mat4 Transform::InverseLocalMatrix() const {
  // (T R S)^-1 = S^-1 R^T T^-1, built directly so a zero scale stays finite.
  glm::mat3 rs = glm::transpose(glm::mat3_cast(localRotation_));
  const Vector3 inv(SafeReciprocal(localScale_.x), SafeReciprocal(localScale_.y),
                    SafeReciprocal(localScale_.z));
  for (int col = 0; col < 3; ++col) rs[col] *= inv;  // scales row i by inv[i]
  glm::mat4 m(rs);
  m[3] = Vector4(-(rs * localPosition_), 1.0f);
  return m;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
  UpdateWorld();
  return CachedLocalToWorld();
}

glm::mat4 Transform::WorldToLocalMatrix() const {
  UpdateWorld();
  return CachedWorldToLocal();
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
  UpdateWorld();
  return Vector3(CachedLocalToWorld() * Vector4(point, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
  UpdateWorld();
  return Vector3(CachedWorldToLocal() * Vector4(point, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& direction) const {
  return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
  return glm::inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
  UpdateWorld();
  return Vector3(CachedLocalToWorld() * Vector4(vector, 0.0f));
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
  UpdateWorld();
  return Vector3(CachedWorldToLocal() * Vector4(vector, 0.0f));
}

// ---- Motion ----

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  const Vector3 worldDelta =
      relativeTo == Space::Self ? TransformDirection(translation) : translation;
  SetPosition(position() + worldDelta);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion turn = Quat::Euler(eulerDegrees);
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  const Quaternion turn = Quat::AngleAxis(degrees, axis);
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * rotation());
}

void Transform::RotateAround(const Vector3& worldPoint, const Vector3& axis, float degrees) {
  const Quaternion turn = Quat::AngleAxis(degrees, axis);
  SetPosition(worldPoint + turn * (position() - worldPoint));
  SetRotation(turn * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  const Vector3 direction = worldPoint - position();
  if (Vec3::Normalized(direction) == Vec3::Zero) return;
  SetRotation(Quat::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
  LookAt(target.position(), worldUp);
}

// ---- Hierarchy ----

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return true;
  if (parent && parent->IsChildOf(*this)) return false;
  Reparent(parent, worldPositionStays);
  if (onParentChanged) onParentChanged(*this);
  return true;
}

void Transform::Reparent(Transform* parent, bool worldPositionStays) {
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const glm::mat3 worldRotationScale(LocalToWorldMatrix());

  RemoveFromParentList();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // A root has depth 0, a child one more than its parent, up to the last stamped depth.
  SetPlaceOfSubtree(parent_ ? static_cast<std::uint8_t>(std::min(parent_->depth_ + 1, kStampDepths - 1)) : 0,
                    parent_ ? parent_->stamps_ : nullptr);
  MarkChanged();
  if (!worldPositionStays) return;

  SetPosition(worldPosition);
  SetRotation(worldRotation);
  // The scale that, under the new parent and rotation, best reproduces the old world matrix.
  const glm::mat3 localRotationScale =
      parent_ ? glm::mat3(parent_->WorldToLocalMatrix()) * worldRotationScale : worldRotationScale;
  localScale_ = Diagonal(glm::mat3_cast(glm::inverse(localRotation_)) * localRotationScale);
  MarkChanged();
}

void Transform::RemoveFromParentList() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
  SetPlaceOfSubtree(0, nullptr);
  MarkChanged();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

const Transform& Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const auto from = std::find(siblings.begin(), siblings.end(), this);
  const auto to = siblings.begin() + Mathf::Clamp(index, 0, parent_->childCount() - 1);
  if (from < to)
    std::rotate(from, from + 1, to + 1);
  else if (to < from)
    std::rotate(to, from, from + 1);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount() - 1);
}

void Transform::DetachChildren() {
  // Work from a copy: the hook may rearrange the hierarchy while this runs.
  const std::vector<Transform*> children = children_;
  for (Transform* child : children)
    if (child->parent_ == this) child->SetParent(nullptr, true);
}

}  // namespace engine
