/*
 * Keeps one ring position, _beginRotate, and sends it to the animators each frame in Update. Three
 * things move it during play: a drag through TurnBy, a tween from StartTurn, and the settling in
 * Update. The first two hold IsFreeRotation true so that the settling stays out of their way. A
 * selection changes _currentSelectNumber at once and the ring follows; a drag leaves only a drift
 * behind, which decays before the ring returns to its target.
 */
#include "progression/RotationTabManager.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/flow/FrameWait.h"
#include "engine/flow/Time.h"
#include "engine/math/Math.h"

namespace {

// Rounds down, so negative values wrap as well: -0.25 gives 0.75. A tiny negative value can round
// to exactly 1, so callers must not count on a result below 1.
float Frac(float value) { return value - std::floor(value); }

// A turn seen in degrees, brought into -180..180 and back into turns: the short way round.
float ShortestTurn(float turns) {
  float angle = turns * 360.0f;
  angle = engine::Mathf::Clamp(angle - 360.0f * std::floor(angle / 360.0f), 0.0f, 360.0f);
  // For example, 0.75 turns is 270 degrees and becomes -90, so -0.25. Exactly half a turn stays at
  // 180 and goes forward.
  if (angle > 180.0f) angle -= 360.0f;
  return angle / 360.0f;
}

}  // namespace

void RotationTabManager::Fields(engine::FieldVisitor& f) {
  f("buttons", buttons);
  f("linkAnimators", linkAnimators);
  f("leftButton", leftButton);
  f("rightButton", rightButton);
  f("inputManager", inputManager);
  f("tmpAntName", tmpAntName);
  f("rotateLock", rotateLock);
}

int RotationTabManager::PlayTime() {
  static const int id = engine::Animator::StringToHash("PlayTime");
  return id;
}

void RotationTabManager::Awake() {
  const engine::Handle<RotationTabManager> self(this);
  const engine::CancellationToken lifetime = destroyToken();
  if (engine::ui::Button* left = leftButton.Get()) {
    left->onClick.Add([self] { if (RotationTabManager* tabs = self.Get()) tabs->SelectPrev(); }, lifetime);
  }
  if (engine::ui::Button* right = rightButton.Get()) {
    right->onClick.Add([self] { if (RotationTabManager* tabs = self.Get()) tabs->SelectNext(); }, lifetime);
  }
  InputManager* input = inputManager.Get();
  if (!input) return;
  using engine::Vector2;
  input->OnTouchEnter.Add([self](Vector2, Vector2, Vector2 current, Vector2, float) {
    if (RotationTabManager* tabs = self.Get()) tabs->OnTouchStart(current.x);
  }, lifetime);
  input->OnTouchStay.Add([self](Vector2, Vector2, Vector2 current, Vector2, float) {
    if (RotationTabManager* tabs = self.Get()) tabs->OnTouchDrag(current.x);
  }, lifetime);
  input->OnTouchExit.Add([self](Vector2, Vector2, Vector2, Vector2, float) {
    if (RotationTabManager* tabs = self.Get()) tabs->OnTouchEnd();
  }, lifetime);
  // Switching the surface off counts as a release; otherwise a drag cut short would leave
  // IsFreeRotation true and hold up the settling.
  input->OnDisable.Add([self] {
    if (RotationTabManager* tabs = self.Get()) tabs->OnTouchEnd();
  }, lifetime);
}

void RotationTabManager::OnTouchStart(float x) {
  _rotationVector = 0;
  IsFreeRotation = true;
  _prevRotate = _beginRotate;
  _prevPosX = x;
}

void RotationTabManager::OnTouchDrag(float x) {
  const float dx = x - _prevPosX;
  const float offset = -dx;  // a finger moving left turns the ring forward
  const bool turns = rotateLock == RotateLock::Free || (rotateLock == RotateLock::Left && dx < 0) ||
                     (rotateLock == RotateLock::Right && dx > 0);
  if (turns) {
    TurnBy(offset);
    // The last movement becomes the drift after release. Under Free, a drag event without movement
    // sets it to 0, so a finger that rests before lifting does not throw the ring.
    _rotationVector = offset;
  } else if (rotateLock == RotateLock::Both) {
    _rotationVector = 0;
  }
  if (_beginRotate > 1) _beginRotate -= 1;
  if (_beginRotate < -1) _beginRotate += 1;
  _prevPosX = x;
}

void RotationTabManager::OnTouchEnd() { IsFreeRotation = false; }

// Adds the offset, then limits the result against the drag's start. With 5 entries, start 0.1,
// position 0 and offset -0.15, the wrapped 0.85 lies 0.75 from the start, which the short way is
// -0.25; that is held to -0.2, so the ring ends at 0.9.
void RotationTabManager::TurnBy(float offset) {
  const int n = EntryCount();
  if (n == 0) return;
  const float moved = engine::Mathf::Clamp01(Frac(_beginRotate + offset));
  float distance = moved - _prevRotate;
  if (distance > 0.5f) distance -= 1;
  if (distance < -0.5f) distance += 1;
  const float oneEntry = 1.0f / static_cast<float>(n);
  distance = engine::Mathf::Clamp(distance, -oneEntry, oneEntry);
  _beginRotate = engine::Mathf::Clamp01(Frac(_prevRotate + distance));
}

// Both callers rule out an empty ring first, as this divides by the entry count. Entry 1 of 5 seen
// from 0.9 is -0.7 turns away, which becomes 0.3 forward.
float RotationTabManager::StepTo(int target) const {
  return ShortestTurn(static_cast<float>(target) / static_cast<float>(EntryCount()) - _beginRotate);
}

void RotationTabManager::Update() {
  if (!IsFreeRotation && EntryCount() > 0) {
    const float drift = _rotationVector;
    _beginRotate += drift;
    // At 60 frames per second k is 30 / 60 = 0.5, so the drift halves each frame; the clamp makes
    // a frame of 1/30 second or longer end the drift instead of reversing it.
    const float k = engine::Mathf::Clamp01(DriftDecayRate * engine::Time::unscaledDeltaTime());
    _rotationVector = drift * (1 - k);
    if (std::abs(drift) <= SettleDrift) {
      const int target = _isForceSelect ? static_cast<int>(_forceSelectType) : _currentSelectNumber;
      const float step = StepTo(target);
      // The share of the step grows as the drift fades: half of it at a drift of 0.0005, all of it
      // at 0, where the ring lands on the target in one frame.
      _beginRotate = engine::Mathf::Clamp01(Frac(_beginRotate + (SettleDrift - std::abs(drift)) / SettleDrift * step));
    }
  }
  // Also during a drag, so the visuals follow the finger.
  UpdatePlayTime();
}

void RotationTabManager::UpdatePlayTime() const {
  for (const engine::Handle<engine::Animator>& linked : linkAnimators) {
    if (engine::Animator* animator = linked.Get()) animator->SetFloat(PlayTime(), _beginRotate);
  }
}

void RotationTabManager::SetPosition(float position) {
  _beginRotate = position;
  UpdatePlayTime();
}

void RotationTabManager::SetCurrentSelect(int num, bool isAnimated) {
  const int n = EntryCount();
  if (n == 0) return;
  // C++ keeps the sign in %, so n is added before the second one: with 5 entries, -1 becomes 4 and
  // 5 becomes 0.
  _currentSelectNumber = ((num % n) + n) % n;
  // A number past the ant types would reach the listeners as a type that does not exist.
  if (num >= 0 && num < n && num < kWorkerTypeCount) OnChangeAntType.Invoke(static_cast<WorkerType>(num));
  if (!isAnimated) {
    if (engine::ui::Text* label = tmpAntName.Get()) label->text = buttons[static_cast<std::size_t>(_currentSelectNumber)].name;
    return;
  }
  // Goes to the selection even while an entry is forced; afterwards the settling brings the ring
  // to the forced entry.
  const float step = StepTo(_currentSelectNumber);
  if (step == 0) return;
  StartTurn(step);
}

void RotationTabManager::StartTurn(float step) {
  // A turn under way ends first (and gives input back) so two turns never hold it.
  turn_.Kill();
  engine::Handle<engine::ui::EventSystem> eventSystem(engine::ui::EventSystem::current());
  if (engine::ui::EventSystem* events = eventSystem.Get()) events->SetEnabled(false);
  if (InputManager* input = inputManager.Get()) input->SetActive(false);
  // Set after the touch surface goes off, because the input-off listener clears this flag.
  IsFreeRotation = true;

  const engine::Handle<RotationTabManager> self(this);
  const engine::Handle<InputManager> input(inputManager);
  // The end value is left unwrapped: from 0 to entry 4 of 5 it is -0.2, which keeps the turn
  // short. The settling later wraps it to 0.8.
  turn_ = engine::Tweens()
              .To([self] { const RotationTabManager* tabs = self.Get(); return tabs ? tabs->_beginRotate : 0.0f; },
                  [self](float value) { if (RotationTabManager* tabs = self.Get()) tabs->SetPosition(value); },
                  _beginRotate + step, TurnDuration)
              .SetUpdate(true)
              .SetLink(gameObject()->destroyToken())
              // However the turn ends (completed, killed, its object destroyed), input comes back.
              .OnKill([self, eventSystem, input] {
                if (engine::ui::EventSystem* events = eventSystem.Get()) events->SetEnabled(true);
                if (InputManager* touch = input.Get()) touch->SetActive(true);
                if (RotationTabManager* tabs = self.Get()) tabs->IsFreeRotation = false;
              });
}

RotationTabManager::WorkerType RotationTabManager::GetCurrentAntType() {
  const int n = EntryCount();
  if (n > 0) _currentSelectNumber = ((_currentSelectNumber % n) + n) % n;
  return static_cast<WorkerType>(_currentSelectNumber);
}

void RotationTabManager::SetRotateLock(RotateLock lock) {
  rotateLock = lock;
  if (InputManager* input = inputManager.Get()) input->SetActive(lock != RotateLock::Both);
  SetTabButtonActive(lock == RotateLock::Free || lock == RotateLock::Right,
                     lock == RotateLock::Free || lock == RotateLock::Left);
}

void RotationTabManager::SetTabButtonActive(bool leftFlag, bool rightFlag) {
  if (engine::ui::Button* left = leftButton.Get()) left->SetEnabled(leftFlag);
  if (engine::ui::Button* right = rightButton.Get()) right->SetEnabled(rightFlag);
}

void RotationTabManager::SetForceSelect(WorkerType workerType) {
  _forceSelectType = workerType;
  _isForceSelect = true;
}

// A missing carousel keeps the condition false, here and in the wait below, so then only `ct` ends
// the wait.
engine::Task<> RotationTabManager::WaitForTargetSelectedAsync(WorkerType workerType, engine::CancellationToken ct) {
  const engine::Handle<RotationTabManager> self(this);
  co_await engine::WaitUntil([self, workerType] {
    RotationTabManager* tabs = self.Get();
    return tabs && tabs->GetCurrentAntType() == workerType;
  }, ct);
}

engine::Task<> RotationTabManager::WaitForNonTargetSelectedAsync(WorkerType workerType, engine::CancellationToken ct) {
  const engine::Handle<RotationTabManager> self(this);
  co_await engine::WaitUntil([self, workerType] {
    RotationTabManager* tabs = self.Get();
    return tabs && tabs->GetCurrentAntType() != workerType;
  }, ct);
}
