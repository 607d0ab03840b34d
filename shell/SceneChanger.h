#pragma once
// The one way the game changes scenes: a fade canvas covers the screen, the next scene loads in
// the background with its activation held back, becomes active, and after a short delay the
// canvas fades away again. One change runs at a time; a request while one runs is dropped.
// Made on first use from the named template "SceneChanger" and kept across scene changes.
//
// Whatever step of a change fails (the scene cannot be read, a step throws, the fade canvas is
// destroyed), the change ends there: the busy flag is cleared, the UI event system is switched
// back on, the fade canvas is hidden, and the failure is logged with the scene's name.

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/flow/Task.h"
#include "engine/ui/CanvasGroup.h"

class SceneChanger : public engine::Component {
  ENGINE_COMPONENT(SceneChanger)
 public:
  static constexpr float FadeSpeed = 0.5f;  // seconds of each fade
  static constexpr const char* TemplateName = "SceneChanger";

  // By number: 0 start-up and plain changes, 1 travel to a later world, 2 travel back.
  std::vector<engine::Handle<engine::ui::CanvasGroup>> fadeCanvases;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  // The live changer, made from its template on first use; null (logged) without the template.
  static SceneChanger* Instance();

  // Changes to `sceneName` behind fade canvas `useFadeObjectNumber`, waiting
  // `nextSceneFadeInDelay` seconds of scaled time in the new scene before uncovering it.
  // Completes at once when another change is running.
  engine::Task<> SceneChangeAsync(std::string sceneName, int useFadeObjectNumber, float nextSceneFadeInDelay);

  bool IsBeginLoading() const { return _isBeginLoading; }
  const std::string& PrevSceneName() const { return _prevSceneName; }
  const std::string& CurrentSceneName() const { return _currentSceneName; }
  void SetPrevSceneName(std::string name) { _prevSceneName = std::move(name); }
  void SetCurrentSceneName(std::string name) { _currentSceneName = std::move(name); }

 private:
  struct ChangeState;
  // The change's steps after the checks: fade in, load, activate, wait, fade out.
  engine::Task<> RunChange(std::shared_ptr<ChangeState> change, std::string sceneName, int number, float fadeInDelay);
  engine::ui::CanvasGroup* FadeCanvasAt(int number, const std::string& sceneName) const;

  std::string _prevSceneName;
  std::string _currentSceneName;
  bool _isBeginLoading = false;
};
