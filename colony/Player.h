#pragma once
// The controller of the ant the player steers. The ant is an ordinary worker of type Player (it
// carries, works, takes damage and collapses like the others); this adds the one-finger virtual
// stick of the touch input, the speed rate of the speed-up reward, the full-box icon, the
// first-move event and the height of the camera that follows the ant.
//
// Stick to world: the screen's horizontal axis is world x, its vertical axis world z.

#include "colony/ItemBox.h"
#include "colony/Worker.h"
#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/math/Math.h"
#include "engine/camera/VirtualCamera.h"
#include "shell/InputManager.h"

class Player : public engine::Component {
  ENGINE_COMPONENT(Player)
 public:
  static constexpr float NavMoveSpeed = 3;   // the walking speed of NavMove
  static constexpr float ZeroVelocity = 1e-5f;  // a stick velocity this short has no direction

  // ---- designer fields -------------------------------------------------------------------------
  engine::Handle<Worker> ant;  // the player ant (type Player)
  engine::Handle<InputManager> inputManager;
  float speed = 3;           // stick offset (short-side units) to velocity
  float maxSpeed = 1;        // the largest stick velocity; also the walk home after a collapse
  float navOffsetScale = 0.25f;  // how far ahead of the ant the walk target is put
  engine::Handle<engine::VirtualCamera> vCam;  // follows the ant
  engine::Handle<engine::GameObject> maxBoxIcon;  // shown while the ant's box is full

  // ---- run time --------------------------------------------------------------------------------
  float _speedRate = 1;  // multiplier of the stick speed
  engine::Vector3 Vel{0.0f};  // the current stick velocity; zero while no finger drags
  engine::OneShotEvent<> OnMoveOneShot;  // fired at the next drag step, then cleared

  void Fields(engine::FieldVisitor& f) override;
  // Takes the ant's collapse and, from a registry that came first, the ant's upgrade buffs.
  void Awake() override;
  void Start() override;
  void Update() override;

  // The scene's player controller: the first instance, inactive ones included, cached.
  static Player* Main();

  // Set-up at scene start: the ant is hatched and set up without a room, the rate is 1, and a
  // fight the ant enters calls the battle ants.
  void Init();
  // The speed-up effect of the ant is shown exactly while the rate is above 1.
  void SetSpeedRate(float value);
  // The ant collapsed: stop steering, switch the touch input off, walk home at maxSpeed x rate.
  void DisableInput();
  // Walks the ant to `target` without the stick; the stick steers again on arrival. Ignored
  // while such a walk is under way.
  void NavMove(const engine::Vector3& target);
  void UpdateMaxBoxIcon(const ItemBox& box);

  // ---- derived ---------------------------------------------------------------------------------
  Worker* Ant() const { return ant.Get(); }
  ItemBox* MyBox() const;
  engine::VirtualCamera* VCam() const { return vCam.Get(); }
  // The walk target: navOffsetScale ahead of the ant along the stick.
  engine::Vector3 MovePoint() const;
  // The height of the follow camera's offset.
  float CameraRange() const;
  void SetCameraRange(float value);

 private:
  void InstallInputHandler();
  void Stop();
  void Steer(engine::Vector2 startPoint, engine::Vector2 currentPoint);
};
