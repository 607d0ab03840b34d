#pragma once
// The scene's guidance arrows. Clients register targets with a priority; of each table the
// target of the largest absolute priority is shown (the later one in table order on a tie).
//
// A world target gets two things: the 3D arrow, a child of this object, which rides above the
// player ant and turns towards the target (hidden once the ant is within the target's distance),
// and the marker on the target itself, turned half about the vertical axis for a priority of 0
// or below. A UI target gets the 2D arrow, re-parented under it with the target's placement.
// The object is active exactly while either table has a current target.

#include "engine/animation/PositionConstraint.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"
#include "tutorial/SlotTable.h"

class ArrowManager : public engine::Component {
  ENGINE_COMPONENT(ArrowManager)
 public:
  static constexpr float RideHeight = 0.55f;   // of this object above the player ant
  static constexpr float MarkerLift = 0.1f;    // of the marker above its target
  static constexpr float FlippedYaw = 180;     // marker turn for a priority of 0 or below

  // One registered target.
  struct Info {
    int Priority = 0;       // the larger absolute value wins
    float Distance = 0;     // world targets: the 3D arrow hides within this horizontal distance
    engine::Vector3 Offset{0.0f};      // UI targets: the 2D arrow's local position
    engine::Vector3 EulerAngle{0.0f};  // degrees; for world targets the marker's, set at selection
    engine::Vector3 LocalScale{1.0f};  // of the 2D arrow or the marker

    Info() = default;
    Info(int priority, float distance, engine::Vector3 euler, engine::Vector3 scale)
        : Priority(priority), Distance(distance), EulerAngle(euler), LocalScale(scale) {}
  };

  using WorldTable = SlotTable<engine::Handle<engine::GameObject>, Info>;
  using UiTable = SlotTable<engine::Handle<engine::ui::RectTransform>, Info>;

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<engine::GameObject> arrow;       // the 3D arrow, a child of this object
  engine::Handle<engine::GameObject> pointArrow;  // the marker; moved to the scene root at creation
  engine::Handle<engine::ui::RectTransform> arrow2D;
  engine::Handle<engine::PositionConstraint> constraint;  // on this object; made to follow the ant

  void Fields(engine::FieldVisitor& f) override;
  // Follows the player ant, detaches the marker, hides the 2D arrow and selects (so the object
  // hides itself while there is no target).
  void Awake() override;
  // Places the marker and the 3D arrow for the current world target.
  void Update() override;

  // The scene's arrow manager: the first instance, inactive ones included, cached.
  static ArrowManager* Main();

  // ---- targets ---------------------------------------------------------------------------------
  // A target already registered keeps its first entry; a new one re-selects.
  void AddTarget(const engine::Handle<engine::GameObject>& target, int priority, float distance);
  void AddTarget2D(const engine::Handle<engine::ui::RectTransform>& target, int priority, engine::Vector3 offset,
                   engine::Vector3 euler, engine::Vector3 scale);
  // Unregistered targets are ignored.
  void RemoveTarget(const engine::Handle<engine::GameObject>& target);
  void RemoveTarget2D(const engine::Handle<engine::ui::RectTransform>& target);
  void ResetAllTargets();
  // Whether the 2D arrow may show at all; applied to it at once.
  void Set2DArrowShow(bool flag);
  // This object rides RideHeight above `antTransform`.
  void SetConstraint(engine::GameObject* antTransform);
  void UpdateCurrentTarget();
  void UpdateCurrentTarget2D();

  // ---- run-time state (read only) --------------------------------------------------------------
  const WorldTable& Targets() const { return targets_; }
  const UiTable& Targets2D() const { return targets2D_; }
  engine::GameObject* CurrentTarget() const { return currentTarget_.Get(); }
  engine::ui::RectTransform* CurrentTarget2D() const { return currentTarget2D_.Get(); }
  int TargetCount() const { return targets_.Count(); }
  bool IsShow2DArrow() const { return isShow2DArrow_; }

 private:
  void UpdateActive();
  static void Show(const engine::Handle<engine::GameObject>& object, bool shown);
  void Show2DArrow(bool shown);

  WorldTable targets_;
  UiTable targets2D_;
  engine::Handle<engine::GameObject> currentTarget_;
  engine::Handle<engine::ui::RectTransform> currentTarget2D_;
  bool isShow2DArrow_ = true;
  bool hasPlayerAnt_ = false;  // without it the world arrows stay hidden
};
