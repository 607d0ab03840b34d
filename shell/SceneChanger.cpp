/*
 * Runs a scene change as a coroutine in two layers. SceneChangeAsync does the bookkeeping: it
 * claims the busy flag, updates the scene names, switches input off and sets up a scope object
 * that undoes the temporary parts on exit. RunChange does the timed steps. Both share one
 * ChangeState, which records the switched-off event systems and the covering canvas, so the
 * clean-up works from whatever step the change stopped at. Canvases and event systems are held as
 * handles and looked up again at use, because they can disappear during a wait.
 */
#include "shell/SceneChanger.h"

#include <memory>
#include <stdexcept>

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/flow/Await.h"
#include "engine/flow/FrameWait.h"
#include "engine/ui/EventSystem.h"

namespace {

struct SceneChangerState {
  engine::Handle<SceneChanger> instance;
};

std::string ActiveSceneName() {
  const engine::Scene* active = engine::Engine::Current().scenes().GetActiveScene();
  return active ? active->name() : std::string();
}

// The UI event systems a change has switched off, switched on again when the change ends,
// however it ends (also when the changer is destroyed mid-change).
class EventSystemsOff {
 public:
  EventSystemsOff() = default;
  // Not copyable: each copy's destructor would switch the same systems on again, possibly in the
  // middle of a change.
  EventSystemsOff(const EventSystemsOff&) = delete;
  EventSystemsOff& operator=(const EventSystemsOff&) = delete;
  ~EventSystemsOff() { Restore(); }

  // Takes whichever system is current at the time of the call, so a second call in the same change
  // can add the new scene's system to the list.
  void SwitchOffCurrent() {
    engine::ui::EventSystem* current = engine::ui::EventSystem::current();
    if (!current) return;
    current->SetEnabled(false);
    off_.emplace_back(current);
  }
  void Restore() {
    for (const auto& system : off_) {
      if (engine::ui::EventSystem* live = system.Get()) live->SetEnabled(true);
    }
    // Emptied so that the destructor's own Restore does nothing after Finish has already called
    // it.
    off_.clear();
  }

 private:
  std::vector<engine::Handle<engine::ui::EventSystem>> off_;
};

}  // namespace

// What a running change has switched off or covered, for whoever ends it.
struct SceneChanger::ChangeState {
  EventSystemsOff input;
  engine::Handle<engine::ui::CanvasGroup> canvas;
};

namespace {

// Fades `canvas` from `from` to `to`; hides its object at the end of a fade to 0.
engine::Task<> Fade(engine::Handle<engine::ui::CanvasGroup> canvas, float from, float to,
                    const engine::CancellationToken& link, engine::CancellationToken ct) {
  // The canvas must be alive on entry; RunChange checks it before each of its two fades.
  canvas.Get()->alpha = from;
  // The getter and setter capture the handle, not a pointer, so a canvas destroyed mid-fade reads
  // as 0 and is no longer written to.
  engine::Tween tween = engine::Tweens()
                            .To([canvas] { return canvas.Get() ? canvas.Get()->alpha : 0.0f; },
                                [canvas](float alpha) {
                                  if (engine::ui::CanvasGroup* live = canvas.Get()) live->alpha = alpha;
                                },
                                to, SceneChanger::FadeSpeed)
                            .SetLink(link);
  tween.OnComplete([canvas, to] {
    engine::ui::CanvasGroup* live = canvas.Get();
    if (!live) return;
    live->alpha = to;
    // Exact comparison works because this tests the requested end value, passed as a literal, and
    // not the animated alpha.
    if (to == 0.0f) live->gameObject()->SetActive(false);
  });
  co_await engine::AwaitTween(tween, std::move(ct));
}

}  // namespace

void SceneChanger::Fields(engine::FieldVisitor& f) { f("fadeCanvases", fadeCanvases); }

void SceneChanger::Awake() {
  for (const auto& canvas : fadeCanvases) {
    if (engine::ui::CanvasGroup* live = canvas.Get()) live->gameObject()->SetActive(false);
  }
  // Both names start equal, so going back before either has changed reloads the current scene.
  _currentSceneName = _prevSceneName = ActiveSceneName();
}

SceneChanger* SceneChanger::Instance() {
  engine::Engine& engine = engine::Engine::Current();
  SceneChangerState& state = engine.Statics<SceneChangerState>();
  if (SceneChanger* live = state.instance.Get()) return live;
  const engine::GameObject* original = engine.resources().Load<engine::GameObject>(TemplateName);
  SceneChanger* changer = original ? original->GetComponent<SceneChanger>() : nullptr;
  if (!changer) {
    engine::Log::ErrorF("SceneChanger: no template '{}' with a SceneChanger among the named resources", TemplateName);
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(*original);
  // Without this the copy could be unloaded with the scene it was made in, ending its own change
  // halfway.
  copy->DontDestroyOnLoad();
  state.instance = engine::Handle<SceneChanger>(copy->GetComponent<SceneChanger>());
  return state.instance.Get();
}

// Tells two cases apart: a number outside the list gives null and the change goes on without a
// fade, while a listed canvas that no longer exists throws and ends the change. With three
// canvases, -1 and 3 are both outside the list.
engine::ui::CanvasGroup* SceneChanger::FadeCanvasAt(int number, const std::string& sceneName) const {
  if (number < 0 || number >= static_cast<int>(fadeCanvases.size())) {
    engine::Log::ErrorF("SceneChanger: fade canvas {} is not in the list of {}; changing to '{}' without a fade", number,
                        fadeCanvases.size(), sceneName);
    return nullptr;
  }
  engine::ui::CanvasGroup* canvas = fadeCanvases[static_cast<std::size_t>(number)].Get();
  if (!canvas) throw std::runtime_error("fade canvas " + std::to_string(number) + " is gone");
  return canvas;
}

engine::Task<> SceneChanger::SceneChangeAsync(std::string sceneName, int useFadeObjectNumber,
                                              float nextSceneFadeInDelay) {
  if (_isBeginLoading) co_return;
  // Set before the first wait, so a second call made while this one is suspended leaves at the
  // check above.
  _isBeginLoading = true;
  // A reload keeps the previous name: after going from A to B and then to B again, the previous
  // scene is still A.
  if (_currentSceneName != sceneName) {
    _prevSceneName = _currentSceneName;
    _currentSceneName = sceneName;
  }
  auto change = std::make_shared<ChangeState>();
  change->input.SwitchOffCurrent();
  // Ends the change however it ends: a failure or the changer's destruction leaves no covered
  // screen, dead buttons or busy flag behind.
  struct Finish {
    SceneChanger* changer;
    std::shared_ptr<ChangeState> change;
    ~Finish() {
      // After a full fade-out the canvas is hidden already; this matters for changes that stop
      // while it still covers the screen.
      if (engine::ui::CanvasGroup* live = change->canvas.Get()) live->gameObject()->SetActive(false);
      changer->_isBeginLoading = false;
      change->input.Restore();
    }
  };
  const Finish finish{this, change};
  // An std::exception ends here as a log line, so whoever awaits the change sees it complete
  // normally.
  try {
    change->canvas = engine::Handle<engine::ui::CanvasGroup>(FadeCanvasAt(useFadeObjectNumber, sceneName));
    co_await RunChange(change, sceneName, useFadeObjectNumber, nextSceneFadeInDelay);
  } catch (const std::exception& error) {
    engine::Log::ErrorF("SceneChanger: the change to '{}' failed: {}", sceneName, error.what());
  }
}

engine::Task<> SceneChanger::RunChange(std::shared_ptr<ChangeState> change, std::string sceneName, int number,
                                       float fadeInDelay) {
  const engine::CancellationToken ct = destroyToken();
  const engine::CancellationToken link = gameObject()->destroyToken();
  engine::SceneManager& scenes = engine::Engine::Current().scenes();
  // Read once: a change that began without a canvas goes on without one, while a change that began
  // with one treats its loss as a failure.
  const bool fading = change->canvas.Get() != nullptr;
  const auto requireCanvas = [change, number] {
    if (!change->canvas.Get()) throw std::runtime_error("fade canvas " + std::to_string(number) + " was destroyed");
  };

  if (fading) {
    change->canvas.Get()->gameObject()->SetActive(true);
    co_await Fade(change->canvas, 0.0f, 1.0f, link, ct);
    requireCanvas();
  }

  std::shared_ptr<engine::AsyncOperation> load = scenes.LoadSceneAsync(sceneName);
  // With activation held back, a progress of 0.9 counts as the scene being read in; the switch
  // itself waits for the flag to be set again below.
  load->allowSceneActivation = false;
  // Named waits: GCC 12 destroys the captures of a lambda temporary in a co_await twice.
  engine::FrameWait loadRead = engine::WaitUntil([load] { return load->progress() >= 0.9f; }, ct);
  co_await std::move(loadRead);
  // The operation stores its error instead of throwing it, so it is turned into an exception here
  // for the handler in SceneChangeAsync.
  if (load->error()) throw std::runtime_error(*load->error());

  // One-time handlers, scoped to this frame, so a change that ends early leaves none behind.
  auto activated = std::make_shared<bool>(false);
  const engine::ScopedConnection changed =
      scenes.activeSceneChanged.AddScoped([activated](engine::Scene*, engine::Scene*) { *activated = true; });
  // The new scene's own event system comes on with it: keep it off until the screen is clear.
  auto newSceneInputOff = std::make_shared<bool>(false);
  const engine::ScopedConnection loaded =
      scenes.sceneLoaded.AddScoped([change, newSceneInputOff](engine::Scene&, engine::LoadSceneMode) {
        if (*newSceneInputOff) return;
        *newSceneInputOff = true;
        change->input.SwitchOffCurrent();
      });
  // Allowed only now that both handlers are connected; any earlier, the new scene could become
  // active unnoticed and its event system stay on.
  load->allowSceneActivation = true;
  // The second condition ends the wait when the load finishes without a change of active scene
  // being reported.
  engine::FrameWait sceneActive = engine::WaitUntil([activated, load] { return *activated || load->isDone(); }, ct);
  co_await std::move(sceneActive);
  if (load->error()) throw std::runtime_error(*load->error());

  if (fadeInDelay > 0) co_await engine::Delay(fadeInDelay, ct);
  if (fading) {
    // The scene switch and the delay have passed since the last check, and Fade needs a live
    // canvas.
    requireCanvas();
    co_await Fade(change->canvas, 1.0f, 0.0f, link, ct);
  }
}
