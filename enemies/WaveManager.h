#pragma once
// The waves of enemies of a world scene. After the first wave has been started from outside,
// each next wave starts by itself once no enemy of the current wave is alive or being butchered
// and little food is left in the boxes of dead enemies. A wave start waits its start delay, shows
// the incoming banner, spawns the wave's enemies in a row at one edge of the map, plays the cut-in
// of that edge and opens the wanted dialog. When no enemy of the wave is alive any more, the
// wave-complete banner shows. The wave enemies are saved by name under the manager's save key
// ("WaveEnemySaves" unless the world sets its own) and re-created at the next start; each keeps
// the rest of its state in its own saved values.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "enemies/Enemy.h"
#include "engine/flow/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/flow/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Handle.h"
#include "engine/flow/Tween.h"
#include "shell/FocusCamera.h"

class WaveManager : public engine::Component {
  ENGINE_COMPONENT(WaveManager)
 public:
  static constexpr const char* SaveKey = "WaveEnemySaves";
  static constexpr float NextWaveCheckDelay = 1;  // unscaled seconds after the first box change
  static constexpr float FastWaveDelay = 1;       // start delay of a fast wave
  static constexpr int EnemySpacing = 2;          // between neighbours of a wave's row

  // ---- designer fields -------------------------------------------------------------------------
  int waveFoodBorder = 5;  // the most food dead enemies may still hold for the next wave to start
  engine::Handle<FocusCamera> leftCamera;   // the cut-in of the left edge
  engine::Handle<FocusCamera> rightCamera;  // the cut-in of the right edge
  // Where the names of the wave enemies are saved. The first world keeps the default, which saved
  // games rely on; every later world sets a key of its own, so a wave stays in its world.
  std::string saveKey = SaveKey;
  // Appended to every wave enemy's saved keys (the enemy's name begins them): empty in the first
  // world, which saved games rely on; the world's name in every later one. Wave enemies are named
  // by wave number, and the wave level is shared by all worlds, so without it two worlds' waves of
  // the same number would share their enemies' hit points, modes and boxes.
  std::string enemyKeySuffix;
  // Also "mapSize": the wave enemies' walk half width (MapSize), 17 unless the scene sets it.

  // ---- run time --------------------------------------------------------------------------------
  // The enemies of the current wave, in creation order.
  std::vector<engine::Handle<Enemy>> WaveEnemies;
  engine::Tween DoNextWave;  // the pending next-wave check; empty when none is pending
  // Raised once after a wave-complete banner; cleared before it is raised.
  engine::OneShotEvent<> OnWaveClearOneShot;

  static WaveManager* Main();

  void Fields(engine::FieldVisitor& f) override;
  // Sets up the wave enemies once more, now that the scene runs, and after a set-up that found
  // no enemy registry listens to the enemies' boxes (the registry may come later in the scene).
  void Start() override;

  // At scene creation: hides the banners, restores the saved wave and starts listening to the
  // enemies' boxes. While inactive, only shows an empty wanted list.
  void Init();
  // Moves the two cut-in cameras toward the centre by as much as the walk half width shrinks.
  void SetMapSize(float size);
  float MapSize() const { return _mapSize; }

  // Starts the next wave; ignored while one is starting or the wave system is off. `onStartWave`
  // runs when the cut-in's camera goes live; a fast wave waits 1 s instead of its start delay.
  void WaveLevelUp(std::function<void()> onStartWave, bool isFastWave);
  // The next-wave rule: after the first wave, nobody of the wave alive or being butchered, and
  // at most waveFoodBorder food items left in dead enemies' boxes.
  void CheckNextWave();
  // The death action of every wave enemy: the complete banner once none of the wave is alive.
  void CheckComplete();
  void ShowComplete();

  // Each enemy takes the walk width, its statistics and its saved mode (keeping its saved x), and
  // joins the registry with CheckComplete as its death action.
  void InitEnemies(const std::vector<engine::Handle<Enemy>>& wave);
  void AddWaveEnemy(Enemy& enemy);
  // Writes the names of the wave enemies that are not disabled.
  void SaveWaveEnemies();
  // Re-creates the saved wave enemies at their saved positions and sets them up.
  void LoadWaveEnemies();
  // Clears the saved data of every wave enemy and empties the wave save.
  void SaveDelete();
  static std::string WaveEnemiesSaveData(const std::string& key = SaveKey);
  static void SetWaveEnemiesSaveData(const std::string& text, const std::string& key = SaveKey);

  // The cut-in of the left or right edge. Without that camera, or when the camera is busy with
  // another cut-in, the three actions run at once in order; when the camera is destroyed during
  // its cut-in, the ones not run yet run at the next frame.
  void Focus(bool isLeft, std::function<void()> waitAction, std::function<void()> focusAction,
             std::function<void()> exitAction);

  bool IsActive() const { return _isActive; }
  void SetIsActive(bool value) { _isActive = value; }
  bool IsBeginFocusAnimation() const { return _isBeginFocusAnimation; }

 private:
  void OnAnyFoodGet();
  // Listens to every change of an enemy's box, once; false while the scene has no registry.
  bool ListenToEnemyBoxes();
  void ShowBannerThenSpawn(int beginWaveLevel, int nextLevel, bool isOverFlow, std::function<void()> onStartWave);
  void SpawnWave(int beginWaveLevel, int nextLevel, bool isOverFlow, std::function<void()> onStartWave);
  // Destroys the disabled wave enemies (and their saved data) and lets the others go.
  void RetireOldWave();
  void ShowWanted(bool withDialog);
  bool AnyWaveEnemyIn(std::initializer_list<Enemy::Mode> modes) const;

  float _mapSize = 17;
  bool _isActive = true;
  bool _isBeginFocusAnimation = false;
  bool subscribedToFood_ = false;
  bool initialised_ = false;  // Init ran with the wave system on
  engine::Tween startDelay_;
  engine::Tween bannerDelay_;
  engine::CancellationRegistration cutInWatch_;  // ends the start when the cut-in camera goes
};
