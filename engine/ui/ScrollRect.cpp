/*
 * Moves a content rect under a view by dragging, by inertia and by setting a normalized position.
 * The bounds of both are measured in the view's local space, and CalculateOffset turns them into
 * the correction that brings the content back to an edge. A drag stores the pointer and content
 * start positions, and each later drag event places the content from that pair. LateUpdate
 * measures velocity while the drag lasts and, once it ends, spends it on coasting or springing
 * back, then reports a changed position.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/flow/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Critically damped spring towards target (the usual game smoothing formula).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps omega finite when the caller's elasticity is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) without overshooting at large steps: x = 1 gives 1 / 2.715 = 0.368.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Both sides are also equal when the output lands exactly on a target below current. Snapping
  // zeroes the velocity, so the spring rests at the edge instead of swinging through it.
  if ((target - current > 0.0f) == (output > target)) {  // overshot
    output = target;
    velocity = dt > 0.0f ? (output - target) / dt : 0.0f;
  }
  return output;
}

// How far an elastic drag goes past the edge: less and less the further it is pulled.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  // The result keeps the sign and stays below viewSize: 100 past the edge of a 100 wide view gives
  // (1 - 1 / 1.55) * 100 = 35.5.
  return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}

}  // namespace

void ScrollRect::Fields(FieldVisitor& f) {
  f("content", content);
  f("viewport", viewport);
  f("horizontal", horizontal);
  f("vertical", vertical);
  f("movementType", movementType);
  f("elasticity", elasticity);
  f("inertia", inertia);
  f("decelerationRate", decelerationRate);
}

void ScrollRect::OnEnable() {
  if (content) {
    // Takes the present state as the baseline, so enabling alone does not count as a change.
    reported_ = normalizedPosition();
    previousPosition_ = content->anchoredPosition();
  }
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {0.0f, 0.0f};
}

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* view = viewport.Get()) return view;
  return GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  const RectTransform* view = ViewRect();
  if (!view) return {};
  const Rect r = view->rect();
  return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  const RectTransform* view = ViewRect();
  const RectTransform* box = content.Get();
  if (!view || !box) return {};
  // Starts inverted so the first corner replaces both ends; lowest() is needed because min() is
  // the smallest positive float.
  Bounds b{Vector2(std::numeric_limits<float>::max()), Vector2(std::numeric_limits<float>::lowest())};
  for (const Vector3& corner : box->GetWorldCorners()) {
    // Going through world space takes in the content's own scale and rotation; the result is the
    // box around the turned corners.
    const Vector3 local = view->transform().InverseTransformPoint(corner);
    b.min = glm::min(b.min, Vector2(local.x, local.y));
    b.max = glm::max(b.max, Vector2(local.x, local.y));
  }
  // Content smaller than the view counts as view-sized, grown around its pivot, so it rests
  // where its pivot puts it.
  const Vector2 excess = ViewBounds().size() - b.size();
  const Vector2 pivot = box->pivot();
  for (int i = 0; i < 2; ++i) {
    if (excess[i] > 0.0f) {
      // Content 60 wide in a view of 100 with pivot 0.25 has excess 40: min drops by 10, max rises
      // by 30.
      b.min[i] -= excess[i] * pivot[i];
      b.max[i] += excess[i] * (1.0f - pivot[i]);
    }
  }
  return b;
}

float ScrollRect::NormalizedPosition(int axis) const {
  if (!content) return 0.0f;
  const Bounds b = ContentBounds();
  const Bounds v = ViewBounds();
  const float hidden = b.size()[axis] - v.size()[axis];
  // Nothing is hidden, so the division below would be by about zero.
  if (hidden <= 0.001f) return v.min[axis] > b.min[axis] + 0.001f ? 1.0f : 0.0f;
  return (v.min[axis] - b.min[axis]) / hidden;
}

// Each axis reports by itself, so changing both can invoke onValueChanged twice, first with the
// old y.
void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedPosition(0, value.x);
  SetNormalizedPosition(1, value.y);
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
  if (!content) return;
  const Bounds b = ContentBounds();
  const Bounds v = ViewBounds();
  const float hidden = b.size()[axis] - v.size()[axis];
  // Inverse of NormalizedPosition: view min 0, hidden 100 and value 0.25 put the content's min at
  // -25. The value is not limited to 0..1, and the horizontal and vertical flags are not
  // consulted.
  const float desiredMin = v.min[axis] - value * hidden;
  Vector2 delta{0.0f};
  delta[axis] = desiredMin - b.min[axis];
  if (std::abs(delta[axis]) > 0.001f) MoveContent(delta);
  ReportIfChanged();
}

void ScrollRect::MoveContent(Vector2 viewDelta) {
  RectTransform* box = content.Get();
  const RectTransform* view = ViewRect();
  if (!box || !view) return;
  // The anchored position is in the parent's units, so the vector goes from view to world to
  // parent space.
  Vector3 moved = view->transform().TransformVector(Vector3(viewDelta, 0.0f));
  if (const Transform* parent = box->transform().parent()) moved = parent->InverseTransformVector(moved);
  box->SetAnchoredPosition(box->anchoredPosition() + Vector2(moved.x, moved.y));
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{0.0f};
  if (movementType == MovementType::Unrestricted) return offset;
  const Bounds b = ContentBounds();
  const Bounds v = ViewBounds();
  const bool axes[2] = {horizontal, vertical};
  for (int i = 0; i < 2; ++i) {
    if (!axes[i]) continue;
    // View 0..100, content -20..180 and delta 30 put the content's min at 10, so the offset is
    // -10. ContentBounds is at least view-sized, so a gap can open at only one end.
    const float minOffset = v.min[i] - (b.min[i] + delta[i]);
    const float maxOffset = v.max[i] - (b.max[i] + delta[i]);
    if (minOffset < -0.001f) offset[i] = minOffset;
    else if (maxOffset > 0.001f) offset[i] = maxOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* box = content.Get();
  if (!box) return;
  const Vector2 current = box->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) box->SetAnchoredPosition(position);
}

void ScrollRect::ReportIfChanged() {
  const Vector2 now = normalizedPosition();
  if (now == reported_) return;
  // Stored before the call, so a listener that moves the content again is compared with the new
  // value.
  reported_ = now;
  onValueChanged.Invoke(now);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0.0f, 0.0f}; }

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  RectTransform* box = content.Get();
  const RectTransform* view = ViewRect();
  if (!box || !view) return;
  // When the point cannot be mapped, dragging_ is not set and the start positions are not paired
  // up for OnDrag.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, pointerStartLocal_)) return;
  contentStartPosition_ = box->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  RectTransform* box = content.Get();
  const RectTransform* view = ViewRect();
  if (!dragging_ || !box || !view) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, local)) return;
  // The content's parent is expected to share the view's scale (it usually is the view).
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  // CalculateOffset expects a move relative to where the content is now, not to where the drag
  // began.
  const Vector2 offset = CalculateOffset(position - box->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    const Vector2 viewSize = ViewBounds().size();
    for (int i = 0; i < 2; ++i) {
      // The position is at the edge by now. The offset points back inside, so subtracting its
      // damped part leaves the content outside: offset -100 in a view of 100 leaves it 35.5 past
      // the edge.
      if (offset[i] != 0.0f) position[i] -= RubberDelta(offset[i], viewSize[i]);
    }
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  RectTransform* box = content.Get();
  if (!box) return;
  const float dt = Time::unscaledDeltaTime();
  const Vector2 offset = CalculateOffset(Vector2(0.0f));
  // The dt check skips frames in which no time passes; the velocity measurement below divides by
  // dt.
  if (!dragging_ && (offset != Vector2(0.0f) || velocity_ != Vector2(0.0f)) && dt > 0.0f) {
    Vector2 position = box->anchoredPosition();
    for (int i = 0; i < 2; ++i) {
      if (movementType == MovementType::Elastic && offset[i] != 0.0f) {
        float speed = velocity_[i];
        // The offset is measured anew each frame, so the target remains the edge while the content
        // approaches it.
        position[i] = SmoothDamp(position[i], position[i] + offset[i], speed, elasticity, dt);
        // Decay alone only creeps towards zero; the cutoff lets the motion end.
        if (std::abs(speed) < 1.0f) speed = 0.0f;
        velocity_[i] = speed;
      } else if (inertia) {
        // The power makes slowing independent of frame rate: at 0.135, a speed of 100 falls to
        // about 36.7 after half a second and 13.5 after a full one, however the time is split.
        velocity_[i] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[i]) < 1.0f) velocity_[i] = 0.0f;
        position[i] += velocity_[i] * dt;
      } else {
        velocity_[i] = 0.0f;
      }
    }
    // Corrects the new position before it is written, so clamped content is not shown past the
    // edge.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - box->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0.0f) {
    const Vector2 newVelocity = (box->anchoredPosition() - previousPosition_) / dt;
    // Blends over several frames to even out jerky pointer input: dt 0.02 takes 20% of the new
    // velocity, and from 0.1 up it takes all.
    velocity_ = glm::mix(velocity_, newVelocity, std::min(1.0f, dt * 10.0f));
  }
  // Must follow the velocity measurement, which needs the previous frame's position.
  previousPosition_ = box->anchoredPosition();
  ReportIfChanged();
}

}  // namespace engine::ui
