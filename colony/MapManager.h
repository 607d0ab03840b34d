#pragma once
// The map of a colony scene: the nest door where worker ants unload what they carry, and the
// tidying of the map at start (objects only the level editor needs are hidden).

#include <vector>

#include "colony/WorkSpace.h"
#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"

class MapManager : public engine::Component {
  ENGINE_COMPONENT(MapManager)
 public:
  engine::Handle<WorkSpace> door;
  engine::Handle<engine::GameObject> outerGround;                 // hidden at the first frame
  std::vector<engine::Handle<engine::GameObject>> disableRenderers;  // hidden at creation

  // The first instance in the scene, inactive ones included.
  static MapManager* Main();

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void Start() override;

  WorkSpace* GetDoorPoint() const { return door.Get(); }
  // The food store's take point (isGet) or put point, as the colony registry has them.
  WorkSpace* GetFoodBoxPoint(bool isGet) const;
};
