#pragma once
// Keeps the game from running without a network connection. Lives across scene changes and
// checks the connection every `checkInterval` seconds of real time: while offline it shows
// `offlineDialog`, switches off the UI event system and holds the time scale at 0; when the
// connection returns it restores both, the time scale to what it was when the guard paused.

#include <optional>

#include "engine/core/Component.h"
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/flow/Cancellation.h"
#include "engine/flow/Task.h"
#include "engine/ui/EventSystem.h"

class OfflineChecker : public engine::Component {
  ENGINE_COMPONENT(OfflineChecker)
 public:
  engine::Handle<engine::GameObject> offlineDialog;  // optional
  float checkInterval = 1;                           // real-time seconds between checks

  void Fields(engine::FieldVisitor& f) override {
    f("offlineDialog", offlineDialog);
    f("checkInterval", checkInterval);
  }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The platform reports the internet as reachable by neither mobile data nor local network.
  static bool IsOffline();
  void UpdateOfflineState(bool offline);
  engine::Task<> MonitorConnectionAsync(engine::CancellationToken token);

  bool isCurrentlyOffline() const { return _isCurrentlyOffline; }
  bool isPaused() const { return _isPaused; }

 private:
  std::optional<engine::CancellationSource> _cancellationTokenSource;
  engine::Handle<engine::ui::EventSystem> _eventSystem;
  float _originalTimeScale = 1;
  bool _isCurrentlyOffline = false;
  bool _isPaused = false;
};
