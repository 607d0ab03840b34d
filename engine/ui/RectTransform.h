#pragma once
// The rectangle of a UI object, placed against its parent's rectangle.
//
// Model. Every UI object carries a RectTransform next to the engine's Transform. The rectangle's
// numbers live here (anchors, pivot, anchored position, size delta); where the pivot sits is the
// Transform's local position, which this component writes:
//
//   parent rect  P (in the parent's local space, its pivot at the origin)
//   anchor box   from P.min + P.size * anchorMin to P.min + P.size * anchorMax
//   size         = anchor box size + sizeDelta
//   reference    = the point of the anchor box at `pivot` (lerp of its corners)
//   localPosition.xy = reference + anchoredPosition        (z is the anchored z)
//   rect         = {-pivot * size, size}, relative to the pivot, in local units
//
// The canvas at the root is the screen: its rect is the screen size divided by the canvas scale
// factor, its Transform sits at the screen's centre with that scale, so world space under a
// screen-space canvas is screen pixels. A parent without a RectTransform counts as an empty rect
// at its origin.
//
// The layout is worked out when asked (every getter) and for every enabled RectTransform before
// the UI reads input and at the end of each frame, so Transform positions follow a new screen size
// or a resized parent. That pass over every rect is skipped while nothing it reads changed (see
// PlacementWatch). Moving the Transform directly (a tween, SetPosition) is kept: the next
// evaluation reads the moved position back into anchoredPosition. After a re-parent the world
// pose is kept when the Transform kept it, and the anchored values when it kept its local pose.

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)
 public:
  enum class Edge { Left, Right, Top, Bottom };

  void Fields(FieldVisitor& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformParentChanged() override;

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  Vector3 anchoredPosition3D() const;
  // Lower-left corner relative to the lower-left anchor, and upper-right relative to the
  // upper-right anchor.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  // Each setter keeps the other values (so changing anchors or pivot may move the rectangle).
  void SetAnchorMin(Vector2 value);
  void SetAnchorMax(Vector2 value);
  void SetPivot(Vector2 value);
  void SetSizeDelta(Vector2 value);
  void SetAnchoredPosition(Vector2 value);
  void SetAnchoredPosition3D(Vector3 value);
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);
  // Sets the size along one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the rectangle to one edge of the parent, `inset` from it, with the given size.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // In local units, relative to the pivot.
  Rect rect() const;
  // The parent's rect in the parent's local space (empty when it has no RectTransform).
  Rect parentRect() const;
  // Corners in world space (screen pixels under a screen-space canvas): lower-left, upper-left,
  // upper-right, lower-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  std::array<Vector3, 4> GetLocalCorners() const;
  // The pivot in screen pixels.
  Vector2 screenPosition() const;

  // The parent's RectTransform, if any.
  RectTransform* parentRectTransform() const;
  // Places the Transform from the current values now (getters do this on their own).
  void Refresh() const;

  // Counts the changes to any rect's own values, its presence or its parent, and canvases
  // enabled or disabled (the inputs of a placement besides the screen, the canvases' settings and
  // moved Transforms).
  static std::uint64_t inputChanges() { return inputChanges_; }
  static void NoteInputChange() { ++inputChanges_; }
  // The Transform's local position is not the one the last placement wrote (someone else moved
  // it): the next placement reads it back.
  bool MovedSincePlaced() const;
  // The local position the last placement wrote, and a count of the placements of any rect that
  // wrote another one than it had: while that count stands, a rect that was placed still has it.
  Vector3 placedPosition() const { return written_; }
  static std::uint64_t placedPositionChanges() { return placedPositionChanges_; }

  // While a pass runs, each rect is placed once: a placement changes only its own Transform, so
  // placing again within the pass would give the same result. Children ask for their parent's
  // rect, which would otherwise place every parent once per descendant.
  class PlacementPass {
   public:
    PlacementPass() : PlacementPass(0) {}
    // A pass that also takes, for each rect, what it was placed at by any pass from `since` on:
    // for when nothing a placement reads changed since that pass.
    explicit PlacementPass(std::uint64_t since) {
      current_ = ++last_;
      validFrom_ = since != 0 ? since : current_;
    }
    ~PlacementPass() { current_ = 0; }
    PlacementPass(const PlacementPass&) = delete;
    PlacementPass& operator=(const PlacementPass&) = delete;
    static std::uint64_t current() { return current_; }
    // Placements made by this pass or one from here on are taken as they are.
    static std::uint64_t validFrom() { return validFrom_; }

   private:
    static inline std::uint64_t last_ = 0;
    static inline std::uint64_t current_ = 0;  // 0: no pass runs
    static inline std::uint64_t validFrom_ = 0;
  };

 private:
  struct Placement {
    Rect parent;  // in the parent's local space
    Rect own;     // in local units, relative to the pivot
  };
  // Places the Transform; returns the parent's rect and its own.
  Placement Place() const;
  Placement PlaceNow() const;
  Vector2 ReferencePoint(const Rect& parent) const;
  bool IsRootCanvas() const;
  void SetPlacedPosition(const Vector3& position) const;

  static inline std::uint64_t inputChanges_ = 0;
  static inline std::uint64_t placedPositionChanges_ = 0;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  // The placement state: the anchored position is the truth until the Transform is moved by
  // someone else, which `written_` detects.
  mutable Vector2 anchored_{0.0f, 0.0f};
  mutable float anchoredZ_ = 0.0f;
  mutable bool placed_ = false;
  mutable Vector2 reference_{0.0f, 0.0f};
  mutable Vector3 written_{0.0f};
  mutable ObjectId placedParent_;  // the parent it was last placed against
  mutable std::uint64_t placedInPass_ = 0;
  mutable Placement passPlacement_;  // what the placement in that pass gave
};

// A new active object with a RectTransform, under `parent` (keeping local values) or a root.
RectTransform* CreateUiObject(std::string name, GameObject* parent = nullptr);

namespace RectTransformUtility {
// Where a screen point meets the rectangle's plane, in its local space (relative to its pivot);
// false when the plane is edge-on to the screen.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
}  // namespace RectTransformUtility

}  // namespace engine::ui
