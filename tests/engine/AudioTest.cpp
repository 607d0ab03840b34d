// Audio sources, headless: play, one-shots, loops, stop, pause, the log the front end reads,
// real-time playback and the listener.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <unistd.h>

#include <fstream>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/testing/EngineFixture.h"

namespace engine {
namespace {

// An eighth of a second is exact in binary floating point, so a run of steps lands exactly on the
// clip lengths 0.25, 0.5 and 1.0. A step such as 0.1 would leave the frame on which a clip ends to
// rounding.
constexpr float kDt = 0.125f;

// Writes a fresh content root with three clip descriptions into the temp folder and returns its
// path. The process id keeps test programs running side by side apart, and the static counter does
// the same for tests within one process.
std::filesystem::path ClipContent() {
  static int count = 0;
  auto root = std::filesystem::temp_directory_path() / fmt::format("audio-test-{}-{}", ::getpid(), ++count);
  std::filesystem::create_directories(root / "resources" / "Sounds");
  // Only the JSON is written, not the .ogg it names; the tests work from the length field alone.
  auto clip = [&](const char* name, float length) {
    std::ofstream(root / "resources" / "Sounds" / (std::string(name) + ".json"))
        << fmt::format(R"({{"asset": "AudioClip", "fields": {{"length": {}, "file": "sounds/{}.ogg"}}}})", length, name);
  };
  clip("Dig", 0.5f);
  clip("Music", 1.0f);
  clip("Click", 0.25f);
  return root;
}

class AudioTest : public testing::EngineFixture {
 protected:
  // The clips are written while the base class's argument is evaluated, so they are on disk before
  // the engine is given its content root.
  AudioTest() : EngineFixture(ClipContent()) {
    RegisterAudioComponents();
    engine().scenes().CreateScene("Test");
  }
  // Runs before the base destructor, while the engine still exists and can be asked for the path.
  ~AudioTest() override { std::filesystem::remove_all(engine().options().contentRoot); }

  // Turns playOnAwake off, so that the log starts empty and the events in it come from the calls a
  // test makes.
  static AudioSource* MakeSource(const std::string& clip, Vector3 position = {0, 0, 0}) {
    GameObject* object = GameObject::Create("Speaker");
    object->transform().SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = ResourceRef<AudioClip>(clip);
    return source;
  }
  AudioClip* Clip(const std::string& name) { return engine().resources().Load<AudioClip>(name); }

  // Returns the log as "Kind clip" lines and empties it. References to logged events must be read
  // before this call, because it clears the entries they point into.
  static std::vector<std::string> TakeEvents() {
    // Indexed by the enum's number, so the order here has to match that of AudioEventKind.
    static constexpr const char* kKinds[] = {"Play", "OneShot", "Stop", "Pause", "UnPause"};
    std::vector<std::string> lines;
    for (const AudioEvent& e : AudioLog::Current().Events()) {
      lines.push_back(fmt::format("{} {}", kKinds[static_cast<int>(e.kind)], e.clip));
    }
    AudioLog::Current().Clear();
    return lines;
  }
};

TEST_F(AudioTest, PlayLogsTheSoundAndANonLoopingClipEndsAfterItsLength) {
  AudioSource* source = MakeSource("Sounds/Dig", {1, 2, 3});
  source->volume = 0.5f;
  source->Play();
  // An ASSERT, because the next line takes element 0 and must not run on an empty log.
  ASSERT_EQ(AudioLog::Current().Events().size(), 1u);
  const AudioEvent& played = AudioLog::Current().Events()[0];
  EXPECT_EQ(played.kind, AudioEventKind::Play);
  EXPECT_EQ(played.clip, "Sounds/Dig");
  EXPECT_FLOAT_EQ(played.volume, 0.5f);
  EXPECT_FALSE(played.is3D);
  EXPECT_EQ(played.position, Vector3(1, 2, 3));
  EXPECT_EQ(played.source.Get(), source);
  EXPECT_EQ(played.sourcePath, "Speaker");

  // Three steps make 0.375 s, still short of the 0.5 s clip. The fourth reaches the end, where the
  // source stops by itself and its time goes back to 0.
  Step(3, kDt);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.375f);
  Step(1, kDt);  // 0.5 s
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Play Sounds/Dig"}));  // the end is not logged
}

TEST_F(AudioTest, PitchSetsThePlaybackRate) {
  AudioSource* source = MakeSource("Sounds/Dig");
  source->pitch = 2;
  source->Play();
  // At pitch 2 each step moves the clip on by 2 * 0.125 = 0.25 s, so the 0.5 s clip ends after two
  // steps instead of four.
  Step(1, kDt);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.25f);
  Step(1, kDt);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, LoopingClipWrapsUntilStoppedAndPlayRestarts) {
  AudioSource* music = MakeSource("Sounds/Music");
  music->loop = true;
  music->Play();
  // Ten steps are 1.25 s; the 1 s clip wraps once and stands at 0.25.
  Step(10, kDt);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->time(), 0.25f);
  // Play on a source that is already playing starts again from 0 and logs a second Play, with no
  // Stop between the two.
  music->Play();
  EXPECT_FLOAT_EQ(music->time(), 0.0f);
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  music->Stop();  // nothing sounding: not logged
  EXPECT_TRUE(AudioLog::Current().Events()[0].loop);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Play Sounds/Music", "Play Sounds/Music", "Stop Sounds/Music"}));
}

TEST_F(AudioTest, OneShotsPlayOverTheClipAtAScaledVolumeAndLeaveItsTimeAlone) {
  AudioSource* source = MakeSource("Sounds/Music", {5, 0, 0});
  source->volume = 0.8f;
  source->spatialBlend = 1;
  // The logged volume is the source's times the call's: 0.8 * 0.5 = 0.4.
  source->PlayOneShot(Clip("Sounds/Click"), 0.5f);
  const AudioEvent& shot = AudioLog::Current().Events().back();
  EXPECT_EQ(shot.kind, AudioEventKind::OneShot);
  EXPECT_FLOAT_EQ(shot.volume, 0.4f);
  EXPECT_TRUE(shot.is3D);
  EXPECT_EQ(shot.position, Vector3(5, 0, 0));
  EXPECT_FALSE(shot.loop);
  EXPECT_TRUE(source->isPlaying());  // the one-shot sounds
  EXPECT_FLOAT_EQ(source->time(), 0.0f);
  // Two steps cover the 0.25 s click. The source's own clip was never started, so nothing is left
  // to keep isPlaying true.
  Step(2, kDt);
  EXPECT_FALSE(source->isPlaying());

  // Unknown or missing clips warn and play nothing.
  source->PlayOneShot(ResourceRef<AudioClip>("Sounds/Nope"));
  // The cast gives the null a type, since PlayOneShot is also called with a ResourceRef.
  source->PlayOneShot(static_cast<AudioClip*>(nullptr));
  EXPECT_EQ(log().Count(LogLevel::Warning), 2);
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "no clip named 'Sounds/Nope'"));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"OneShot Sounds/Click"}));
}

TEST_F(AudioTest, PauseHoldsTimeAndUnPauseGoesOn) {
  AudioSource* source = MakeSource("Sounds/Music");
  source->Play();
  Step(2, kDt);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // A paused source counts as not playing, and these four steps add nothing: the time stays at the
  // 0.25 s reached before, and one step after UnPause makes it 0.375.
  Step(4, kDt);
  EXPECT_FLOAT_EQ(source->time(), 0.25f);
  source->UnPause();
  Step(1, kDt);
  EXPECT_FLOAT_EQ(source->time(), 0.375f);
  source->UnPause();  // not paused: not logged
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Play Sounds/Music", "Pause Sounds/Music", "UnPause Sounds/Music"}));
}

TEST_F(AudioTest, SoundsRunInRealTimeAndOnlyTheListenerPauseHoldsThem) {
  AudioSource* effect = MakeSource("Sounds/Music");
  AudioSource* ui = MakeSource("Sounds/Music");
  ui->ignoreListenerPause = true;
  effect->Play();
  ui->Play();
  // With scaled time at a standstill, the 0.25 s gained over two steps can only come from real
  // time.
  Time::SetTimeScale(0);
  Step(2, kDt);
  EXPECT_FLOAT_EQ(effect->time(), 0.25f);

  // The listener's pause holds every source that does not ignore it: effect stays at 0.25 while ui
  // goes on to 0.5. Unlike Pause on the source, it leaves isPlaying true.
  AudioListener::SetPause(true);
  Step(2, kDt);
  EXPECT_FLOAT_EQ(effect->time(), 0.25f);
  EXPECT_TRUE(effect->isPlaying());  // held, not paused
  EXPECT_FLOAT_EQ(ui->time(), 0.5f);
  AudioListener::SetPause(false);
  Step(1, kDt);
  EXPECT_FLOAT_EQ(effect->time(), 0.375f);
}

TEST_F(AudioTest, PlayOnAwakeFromContentAndDisablingStops) {
  // The content does not mention playOnAwake, so the sound that starts during the load, without a
  // step, shows that it is on by default.
  LoadSceneText(R"({"objects": [{"name": "Radio", "transform": {"position": [0, 1, 0]}, "components": [
    {"type": "AudioSource", "fields": {"clip": "Sounds/Music", "loop": true, "spatialBlend": 1, "minDistance": 2, "maxDistance": 20}},
    {"type": "AudioListener"}]}]})");
  GameObject* radio = engine().scenes().GetActiveScene()->GetRootGameObjects()[0];
  auto* source = radio->GetComponent<AudioSource>();
  EXPECT_TRUE(source->isPlaying());
  const AudioEvent& played = AudioLog::Current().Events().front();
  EXPECT_TRUE(played.is3D);
  EXPECT_FLOAT_EQ(played.maxDistance, 20.0f);
  EXPECT_EQ(played.position, Vector3(0, 1, 0));
  EXPECT_EQ(AudioListener::Current(), radio->GetComponent<AudioListener>());

  // Disabling logs a real Stop, and enabling again plays anew, which is why the log below ends
  // with a second Play.
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Play Sounds/Music", "Stop Sounds/Music", "Play Sounds/Music"}));
}

TEST_F(AudioTest, PlayWithoutAClipWarnsAndLogsNothing) {
  AudioSource* empty = MakeSource("");
  AudioSource* unknown = MakeSource("Sounds/Nope");
  empty->Play();
  unknown->Play();
  EXPECT_FALSE(empty->isPlaying());
  EXPECT_FALSE(unknown->isPlaying());
  // One warning for each failed Play.
  EXPECT_EQ(log().Count(LogLevel::Warning), 2);
  EXPECT_TRUE(AudioLog::Current().Events().empty());
}

TEST_F(AudioTest, ClipAtPointIsA3DOneShotOfNoSource) {
  // There is no source to scale the volume, so the 0.25 passed in is logged as it is, and the
  // event's source handle tests false.
  AudioSource::PlayClipAtPoint(Clip("Sounds/Dig"), {7, 0, 7}, 0.25f);
  ASSERT_EQ(AudioLog::Current().Events().size(), 1u);
  const AudioEvent& shot = AudioLog::Current().Events()[0];
  EXPECT_EQ(shot.kind, AudioEventKind::OneShot);
  EXPECT_EQ(shot.clip, "Sounds/Dig");
  EXPECT_TRUE(shot.is3D);
  EXPECT_EQ(shot.position, Vector3(7, 0, 7));
  EXPECT_FLOAT_EQ(shot.volume, 0.25f);
  EXPECT_FALSE(shot.source);
}

TEST_F(AudioTest, ASecondListenerWarnsOnceAndTheFirstKeepsHearing) {
  auto* first = GameObject::Create("Camera")->AddComponent<AudioListener>();
  auto* second = GameObject::Create("Other")->AddComponent<AudioListener>();
  // The third listener adds no further warning, so the count stays at 1 however many extra ones
  // appear.
  GameObject::Create("Third")->AddComponent<AudioListener>();
  EXPECT_EQ(AudioListener::Current(), first);
  EXPECT_EQ(log().Count(LogLevel::Warning), 1);
  // Disabling the current listener hands over to the next enabled one, in the order they were
  // added.
  first->SetEnabled(false);
  EXPECT_EQ(AudioListener::Current(), second);
  // Volume is capped at 1, so 2 is stored as 1.
  AudioListener::SetVolume(2);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

}  // namespace
}  // namespace engine
