/*
 * Turns anchors, pivot, size and anchored position into the Transform's local position and the
 * rectangle. Getters of derived values and the setters reach Place, which reuses a result within a
 * placement pass or runs PlaceNow; that asks for the parent's rect, so placing recurses up the
 * hierarchy. written_ holds the position last set here: a Transform that differs was moved
 * elsewhere, and the next placement reads the move into anchored_. Setters therefore place once
 * before changing a value and again after it.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {
int Index(Axis axis) { return axis == Axis::Horizontal ? 0 : 1; }
}  // namespace

void RectTransform::Fields(FieldVisitor& f) {
  f("anchorMin", anchorMin_);
  f("anchorMax", anchorMax_);
  f("pivot", pivot_);
  f("sizeDelta", sizeDelta_);
  if (f.IsReading()) {
    NoteInputChange();
    f("anchoredPosition", anchored_);
    placed_ = false;  // the next evaluation places the Transform from these values
  } else {
    // Goes through the getter, so a move of the Transform is read back before the value is saved.
    Vector2 anchored = anchoredPosition();
    f("anchoredPosition", anchored);
  }
}

void RectTransform::Awake() {
  NoteInputChange();  // a parent rect for its children from now on
  Refresh();
}
void RectTransform::OnEnable() {
  NoteInputChange();
  UiSystem::Get().rects.Add(this);
  Refresh();  // shown again: catch up with what changed while hidden
}
void RectTransform::OnDisable() {
  NoteInputChange();
  UiSystem::Get().rects.Remove(this);
}
void RectTransform::OnDestroy() { NoteInputChange(); }
void RectTransform::OnTransformParentChanged() { NoteInputChange(); }

// Before the first placement written_ means nothing, so that counts as moved too.
bool RectTransform::MovedSincePlaced() const { return !placed_ || transform().localPosition() != written_; }

bool RectTransform::IsRootCanvas() const {
  const Canvas* canvas = GetComponent<Canvas>();
  // A world-space canvas is not the screen, so it is placed by its anchors like other rects.
  return canvas && canvas->isRootCanvas() && canvas->renderMode() != Canvas::RenderMode::WorldSpace;
}

RectTransform* RectTransform::parentRectTransform() const {
  GameObject* parent = gameObject()->parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
  const RectTransform* parent = parentRectTransform();
  return parent ? parent->rect() : Rect{};
}

Vector2 RectTransform::ReferencePoint(const Rect& parent) const {
  // Example for x: a parent from -100 with width 200 and anchors 0 to 0.5 gives a box from -100 to
  // 0; pivot 0.5 puts the reference at -50.
  const Vector2 boxMin = parent.min() + parent.size() * anchorMin_;
  const Vector2 boxMax = parent.min() + parent.size() * anchorMax_;
  return boxMin + (boxMax - boxMin) * pivot_;
}

void RectTransform::Refresh() const { Place(); }

void RectTransform::SetPlacedPosition(const Vector3& position) const {
  // Placing a rect where it already was leaves the count alone, so PlacementWatch does not ask for
  // another pass.
  if (position != written_) ++placedPositionChanges_;
  written_ = position;
}

RectTransform::Placement RectTransform::Place() const {
  const std::uint64_t pass = PlacementPass::current();
  // During a pass validFrom() is at least 1 and placedInPass_ starts at 0, so a rect not yet
  // placed in a pass never returns an empty cached result.
  if (pass != 0 && placedInPass_ >= PlacementPass::validFrom()) return passPlacement_;
  const Placement placement = PlaceNow();
  if (pass != 0) {
    placedInPass_ = pass;
    passPlacement_ = placement;
  }
  return placement;
}

RectTransform::Placement RectTransform::PlaceNow() const {
  Transform& t = transform();
  if (IsRootCanvas()) {
    // The screen itself: centred, scaled so one canvas unit is scaleFactor pixels.
    const float scale = GetComponent<Canvas>()->scaleFactor();
    const Vector2 screen = UiScreen::size();
    SetPlacedPosition(Vector3(screen * 0.5f, 0.0f));
    // Unlike the branch below, a move made by someone else is overwritten here, not read back.
    if (t.localPosition() != written_) t.SetLocalPosition(written_);
    if (t.localScale() != Vector3(scale)) t.SetLocalScale(Vector3(scale));
    placed_ = true;
    // A 1920 x 1080 screen at scale 2 gives a 960 x 540 rect whose lower-left corner is (-480,
    // -270).
    const Vector2 size = screen / scale;
    return {Rect{}, Rect{-0.5f * size.x, -0.5f * size.y, size.x, size.y}};
  }
  const Rect parent = parentRect();
  GameObject* parentObject = gameObject()->parent();
  const ObjectId parentId = parentObject ? parentObject->InstanceId() : ObjectId{};
  const Vector2 reference = ReferencePoint(parent);
  const Vector3 local = t.localPosition();
  if (!placed_) {
    // First placement: anchored_ already holds the wanted x and y, so only z comes from the
    // Transform.
    anchoredZ_ = local.z;
  } else if (local != written_) {
    // Moved by someone else: keep where it was put. After a re-parent that kept the world pose,
    // the position is already relative to the new parent.
    const Vector2 against = parentId != placedParent_ ? reference : reference_;
    // With the old reference at x = 50 and the Transform moved to 70, anchored_ becomes 20. If the
    // parent was resized meanwhile and the new reference is 80, the rect then lands at 100,
    // keeping its offset.
    anchored_ = Vector2(local.x, local.y) - against;
    anchoredZ_ = local.z;
  }
  reference_ = reference;
  placedParent_ = parentId;
  SetPlacedPosition(Vector3(reference + anchored_, anchoredZ_));
  // written_ is the new target by now, so this compares the position found with the one wanted.
  if (local != written_) t.SetLocalPosition(written_);
  placed_ = true;
  // A parent 200 wide, anchors 0.25 to 0.75 and a sizeDelta of 10 give 200 * 0.5 + 10 = 110.
  const Vector2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {parent, Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y}};
}

Rect RectTransform::rect() const { return Place().own; }

Vector2 RectTransform::anchoredPosition() const {
  Refresh();
  return anchored_;
}

Vector3 RectTransform::anchoredPosition3D() const {
  Refresh();
  return {anchored_.x, anchored_.y, anchoredZ_};
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1.0f) - pivot_); }

void RectTransform::SetAnchorMin(Vector2 value) {
  NoteInputChange();
  // Takes in a pending move under the old anchors; after a re-parent it would otherwise be
  // measured against the new ones.
  Refresh();
  anchorMin_ = value;
  Refresh();
}

void RectTransform::SetAnchorMax(Vector2 value) {
  NoteInputChange();
  Refresh();
  anchorMax_ = value;
  Refresh();
}

void RectTransform::SetPivot(Vector2 value) {
  NoteInputChange();
  Refresh();
  pivot_ = value;
  Refresh();
}

void RectTransform::SetSizeDelta(Vector2 value) {
  NoteInputChange();
  Refresh();
  sizeDelta_ = value;
  Refresh();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
  NoteInputChange();
  // Without this, the second Refresh would read a pending move of the Transform back over the new
  // value.
  Refresh();
  anchored_ = value;
  Refresh();
}

void RectTransform::SetAnchoredPosition3D(Vector3 value) {
  NoteInputChange();
  Refresh();
  anchored_ = {value.x, value.y};
  anchoredZ_ = value.z;
  Refresh();
}

void RectTransform::SetOffsetMin(Vector2 value) {
  NoteInputChange();
  // offsetMin() places first, so a pending move is already in anchored_. The upper-right corner
  // stays: with sizeDelta 100, pivot 0.5 and an offset of 10, sizeDelta becomes 90 and anchored_
  // moves by 5.
  const Vector2 offset = value - offsetMin();
  sizeDelta_ -= offset;
  anchored_ += offset * (Vector2(1.0f) - pivot_);
  Refresh();
}

void RectTransform::SetOffsetMax(Vector2 value) {
  NoteInputChange();
  const Vector2 offset = value - offsetMax();
  sizeDelta_ += offset;
  // The pivot's share of the growth keeps the lower-left corner still: growing by 20 with pivot
  // 0.25 moves anchored_ by 5.
  anchored_ += offset * pivot_;
  Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = Index(axis);
  Vector2 delta = sizeDelta_;
  // Solves the size formula for sizeDelta: 150 wanted in a parent of 200 with anchors 0 to 1 gives
  // -50. The other axis keeps its value.
  delta[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  NoteInputChange();
  Refresh();
  const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  const float anchor = fromEnd ? 1.0f : 0.0f;
  // Equal anchors make the anchor box empty on this axis, so sizeDelta alone is the size.
  anchorMin_[i] = anchor;
  anchorMax_[i] = anchor;
  sizeDelta_[i] = size;
  // Right edge, inset 10, size 40, pivot 0.5: -10 - 20 = -30, so the rect spans -50 to -10 from
  // that edge. From the left it is 10 + 20 = 30.
  anchored_[i] = fromEnd ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
  Refresh();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3(r.x, r.y, 0.0f), Vector3(r.x, r.y + r.height, 0.0f),
          Vector3(r.x + r.width, r.y + r.height, 0.0f), Vector3(r.x + r.width, r.y, 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  // Also places this rect, so the Transform is up to date before the corners go through it.
  std::array<Vector3, 4> corners = GetLocalCorners();
  for (Vector3& corner : corners) corner = transform().TransformPoint(corner);
  return corners;
}

Vector2 RectTransform::screenPosition() const {
  Refresh();
  const Vector3 world = transform().position();
  return {world.x, world.y};
}

RectTransform* CreateUiObject(std::string name, GameObject* parent) {
  GameObject* object = GameObject::Create(std::move(name));
  auto* rect = object->AddComponent<RectTransform>();
  if (parent) object->SetParent(parent, false);
  return rect;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
  rect.Refresh();
  const Transform& t = rect.transform();
  // A ray into the screen (+z) through the point, against the rectangle's plane.
  const Vector3 normal = t.forward();
  // Keeps the division below away from zero; localPoint is left untouched on this path.
  if (std::abs(normal.z) < 1e-6f) return false;
  const Vector3 origin(screenPoint, 0.0f);
  // The ray runs along z, so each unit of it covers normal.z towards the plane. The distance may
  // be negative: a plane at z = -5 facing the screen is still hit.
  const float distance = Vec3::Dot(t.position() - origin, normal) / normal.z;
  const Vector3 hit = origin + Vector3(0.0f, 0.0f, distance);
  const Vector3 local = t.InverseTransformPoint(hit);
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
  Vector2 local;
  // The order matters: local is filled only when the first call succeeds.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.rect().Contains(local);
}

}  // namespace engine::ui
