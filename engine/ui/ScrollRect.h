#pragma once
// A scrolling view: dragging moves `content` inside `viewport` (its own rect when not set) along
// the enabled axes.
//
// Normalized position, per axis: 0 shows the content's left (bottom) end, 1 its right (top) end;
// when the content is not larger than the view it reads 0 (or 1 if the content is pushed below
// the view's start). Setting it moves the content; reading and setting need no frame.
// After a drag the content keeps moving with its velocity, slowing by decelerationRate per second
// (inertia), and Clamped / Elastic movement keeps it inside the view (Elastic lets a drag pull
// past the edge and springs back over `elasticity` seconds). Motion runs on unscaled time in
// LateUpdate. onValueChanged tells the new normalized position whenever it changes.

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/flow/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  ENGINE_COMPONENT(ScrollRect)
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the velocity left after one second
  Event<Vector2> onValueChanged;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetNormalizedPosition(Vector2 value);
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }

  // Content units per second.
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 value) { velocity_ = value; }
  void StopMovement() { velocity_ = {0.0f, 0.0f}; }
  bool isDragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 private:
  struct Bounds {
    Vector2 min{0.0f}, max{0.0f};
    Vector2 size() const { return max - min; }
  };
  RectTransform* ViewRect() const;
  // Content bounds in the view's local space.
  Bounds ContentBounds() const;
  Bounds ViewBounds() const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float value);
  // How far the content must move (in the view's space) to sit inside the view after moving by delta.
  Vector2 CalculateOffset(Vector2 delta) const;
  // Moves the content by a vector given in the view's local space.
  void MoveContent(Vector2 viewDelta);
  void SetContentAnchoredPosition(Vector2 position);
  void ReportIfChanged();

  Vector2 velocity_{0.0f};
  bool dragging_ = false;
  Vector2 pointerStartLocal_{0.0f};
  Vector2 contentStartPosition_{0.0f};
  Vector2 previousPosition_{0.0f};
  Vector2 reported_{-1.0f};
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::ScrollRect::MovementType, "Unrestricted", "Elastic", "Clamped");
