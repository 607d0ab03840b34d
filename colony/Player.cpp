/*
 * Turns touch input into the walking of one ant. The touch callbacks wired in Start only write
 * Vel, through Steer and Stop, and Update reads it on each frame to set the ant's speed and send
 * it to a point just ahead. DisableInput and NavMove take the stick away for walks the finger does
 * not control: the first switches the touch input off, the second disables this component until
 * its walk ends.
 */
#include "colony/Player.h"

#include "colony/PlayerServices.h"
#include "colony/WorkerServices.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/flow/Task.h"

using engine::Vector2;
using engine::Vector3;

void Player::Fields(engine::FieldVisitor& f) {
  f("ant", ant);
  f("inputManager", inputManager);
  f("speed", speed);
  f("maxSpeed", maxSpeed);
  f("navOffsetScale", navOffsetScale);
  f("vCam", vCam);
  f("maxBoxIcon", maxBoxIcon);
}

Player* Player::Main() { return engine::MainInstance<Player>(); }

void Player::Awake() {
  InstallInputHandler();
  // A registry created earlier found no player ant to give the upgrade buffs to.
  const auto& applyBuffs = PlayerServices::Current().applyUpgradeBuffs;
  if (Worker* body = ant.Get(); body && applyBuffs) applyBuffs(*body);
}

void Player::InstallInputHandler() {
  // The ant's collapse reaches this controller through the workers' services.
  const engine::Handle<Player> self(this);
  // There is one handler slot, so installing again replaces the earlier handler instead of adding
  // a second one.
  WorkerServices::Current().disablePlayerInput = [self] {
    if (Player* player = self.Get()) player->DisableInput();
  };
}

void Player::Init() {
  InstallInputHandler();
  Worker* body = ant.Get();
  if (!body) {
    engine::Log::ErrorF("Player '{}' has no ant", gameObject()->Path());
    return;
  }
  body->SetLevel(1);
  body->Init(nullptr);
  SetSpeedRate(1);
  body->OnBattleStart.Add(
      [] {
        if (const auto& replan = PlayerServices::Current().requestReplan) replan(WorkerType::Battle);
      },
      destroyToken());
}

void Player::Start() {
  const engine::Handle<Player> self(this);
  if (ItemBox* box = MyBox()) {
    box->OnChangeValue.Add(
        [self](ItemBox& changed) {
          if (Player* player = self.Get()) player->UpdateMaxBoxIcon(changed);
        },
        destroyToken());
    // The event reports changes only, so the icon is set once here for what the box already holds.
    UpdateMaxBoxIcon(*box);
  }
  InputManager* input = inputManager.Get();
  if (!input) {
    engine::Log::ErrorF("Player '{}' has no touch input", gameObject()->Path());
    return;
  }
  // Shared by touch enter and touch exit: a new touch starts from rest, and the ant moves only
  // once a stay event has given a direction.
  const auto stop = [self](Vector2, Vector2, Vector2, Vector2, float) {
    if (Player* player = self.Get()) player->Stop();
  };
  input->OnTouchEnter.Add(stop, destroyToken());
  input->OnTouchStay.Add(
      [self](Vector2 startPoint, Vector2, Vector2 currentPoint, Vector2, float) {
        if (Player* player = self.Get()) player->Steer(startPoint, currentPoint);
      },
      destroyToken());
  input->OnTouchExit.Add(stop, destroyToken());
  input->OnDisable.Add(
      [self] {
        if (Player* player = self.Get()) player->Stop();
      },
      destroyToken());
  // Switched on last, when the listeners above are in place.
  input->SetActive(true);
}

void Player::Update() {
  Worker* body = ant.Get();
  const float length = engine::Vec3::Magnitude(Vel);
  if (!body || length == 0.0f) return;
  // The length of the drag sets the pace: a stick velocity of 0.5 at rate 2 gives a base speed of
  // 1.
  body->_baseMoveSpeed = length * _speedRate;
  body->UpdateNavSpeed();
  // The target moves on with the ant, so it keeps walking while the finger holds.
  engine::Forget(body->MoveToAsync(MovePoint(), body->Ct), "Player.Move");
}

// ---- steering --------------------------------------------------------------------------------

void Player::Stop() {
  Vel = Vector3(0.0f);
  if (Worker* body = ant.Get()) body->MoveCancel();
}

void Player::Steer(Vector2 startPoint, Vector2 currentPoint) {
  Vel = Vector3((currentPoint.x - startPoint.x) * speed, 0.0f, (currentPoint.y - startPoint.y) * speed);
  // Only the length is cut, the direction stays: with speed 3 and maxSpeed 1, an offset of (0.6,
  // 0.8) gives (1.8, 0, 2.4) of length 3, which becomes (0.6, 0, 0.8).
  if (engine::Vec3::Magnitude(Vel) > maxSpeed) Vel = engine::Vec3::Normalized(Vel) * maxSpeed;
  // A finger back on its start point gives no direction: the ant keeps facing where it did.
  Worker* body = ant.Get();
  if (body && engine::Vec3::Magnitude(Vel) > ZeroVelocity) {
    body->transform().SetRotation(engine::Quat::LookRotation(Vel));
  }
  OnMoveOneShot.InvokeSwapped();
}

void Player::SetSpeedRate(float value) {
  _speedRate = value;
  if (Worker* body = ant.Get()) body->SetSpeedBuffEffect(value > 1);
}

void Player::DisableInput() {
  if (InputManager* input = InputManager::Main()) input->SetActive(false);  // its OnDisable stops us
  Vel = Vector3(0.0f);
  if (Worker* body = ant.Get()) {
    // Update leaves the base speed of the last drag behind, so a slow drag would make the walk
    // home slow too. Full speed is set instead: maxSpeed 1 at rate 2 gives 2.
    body->_baseMoveSpeed = _speedRate * maxSpeed;
    body->UpdateNavSpeed();
  }
}

void Player::NavMove(const Vector3& target) {
  Worker* body = ant.Get();
  // The enabled flag doubles as the mark of a walk under way, which is why both the arrival and
  // the cancel path must set it again.
  if (!enabled() || !body) return;
  SetEnabled(false);
  body->SetNavSpeed(NavMoveSpeed);
  const engine::Handle<Player> self(this);
  const auto steerAgain = [self] {
    if (Player* player = self.Get()) player->SetEnabled(true);
  };
  // A walk that replaces this one (a stop, the walk home after a collapse) hands the stick back too.
  engine::Forget(body->MoveToActionAsync(target, steerAgain, body->Ct),
                 engine::ForgetOptions("Player.NavMove").OnCanceled(steerAgain));
}

void Player::UpdateMaxBoxIcon(const ItemBox& box) {
  if (engine::GameObject* icon = maxBoxIcon.Get()) icon->SetActive(box.IsMax());
}

// ---- derived ---------------------------------------------------------------------------------

ItemBox* Player::MyBox() const {
  const Worker* body = ant.Get();
  return body ? body->MyBox() : nullptr;
}

Vector3 Player::MovePoint() const {
  const Worker* body = ant.Get();
  if (!body) return Vector3(0.0f);
  const Vector3 position = body->transform().position();
  if (engine::Vec3::Magnitude(Vel) <= ZeroVelocity) return position;
  // The target lies navOffsetScale ahead however far the finger drags, since the drag length
  // already acts through the base speed.
  return position + engine::Vec3::Normalized(Vel) * navOffsetScale;
}

float Player::CameraRange() const {
  const engine::VirtualCamera* camera = vCam.Get();
  return camera ? camera->followOffset.y : 0.0f;
}

void Player::SetCameraRange(float value) {
  if (engine::VirtualCamera* camera = vCam.Get()) camera->followOffset.y = value;
}
