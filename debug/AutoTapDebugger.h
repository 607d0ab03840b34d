#pragma once
// Turns a held finger into rapid taps: while one finger rests or moves on the screen, every UI
// element under it gets a full click (down, up, click) each `interval` seconds of unscaled time,
// so buttons and dialogs can be tested by repeated tapping, also while the game is paused.
// The debug options make it from the object template "Debug/AutoTapDebugger".

#include <optional>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/flow/Cancellation.h"
#include "engine/flow/Task.h"
#include "engine/math/Math.h"

class AutoTapDebugger : public engine::Component {
  ENGINE_COMPONENT(AutoTapDebugger)
 public:
  // ---- designer fields -------------------------------------------------------------------------
  float interval = 0.1f;  // unscaled seconds between taps

  void Fields(engine::FieldVisitor& f) override;
  void Update() override;
  void OnDestroy() override;

  // True when the first touch is held past its first frame (moved or stationary); `position`
  // gets that touch's screen position, or (0, 0) without a touch.
  static bool IsHold(engine::Vector2& position);
  // One click at a screen point, sent to every element a raycast there hits, nearest first;
  // nothing without a current event system.
  static void SimulateTap(engine::Vector2 position);

  bool IsTapping() const { return cts_.has_value(); }

 private:
  engine::Task<> StartAutoTapAsync(engine::CancellationToken token);
  void StopTapping();

  std::optional<engine::CancellationSource> cts_;  // the running tap loop's, if one runs
};
