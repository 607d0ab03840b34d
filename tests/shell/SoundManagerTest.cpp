// The sound manager: music fade-in, clip changes, the mute switch, ad mutes, one-shots, loops
// and the instance that survives scene changes.
#include <functional>
#include <stdexcept>

#include "engine/flow/Time.h"
#include "shell/SoundFixture.h"

namespace {

using engine::AudioEventKind;
using engine::AudioSource;
using engine::ResourceRef;
using sound_testing::SceneOf;

// The world is loaded in the constructor, so each test starts before the first frame. `music`
// belongs to the first manager, which survives scene changes, so the pointer stays valid after a
// test loads another scene.
class SoundManagerTest : public sound_testing::SoundFixture {
 protected:
  SoundManagerTest() {
    LoadWorld();
    music = Source("Sound/Music");
  }
  AudioSource* music = nullptr;
};

TEST_F(SoundManagerTest, MusicStartsSilentAndFadesInLinearlyOverOneSecondOfGameTime) {
  ASSERT_NE(Sound(), nullptr);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->volume, 0.0f);
  // 32 frames of 1/64 s are 0.5 s, half of the fade. The 16 frames at time scale 0 add nothing,
  // and the last 32 complete the second.
  Frames(32);
  EXPECT_FLOAT_EQ(music->volume, 0.5f);
  engine::Time::SetTimeScale(0);  // the fade runs on game time
  Frames(16);
  EXPECT_FLOAT_EQ(music->volume, 0.5f);
  engine::Time::SetTimeScale(1);
  Frames(32);
  EXPECT_EQ(music->volume, 1.0f);
  // A single Play event shows that the fade only moves the volume and does not start the source
  // again.
  ASSERT_EQ(Events(AudioEventKind::Play).size(), 1u);
  EXPECT_EQ(Events(AudioEventKind::Play)[0].clip, "Music1");
}

TEST_F(SoundManagerTest, ChangeBGMRestartsTheFadeOnlyForAnotherClip) {
  struct Case {
    const char* clip;
    bool restarts;
  };
  for (const Case& c : {Case{"Music1", false}, Case{"Music2", true}}) {
    SCOPED_TRACE(c.clip);
    // Completes the fade in both rounds, so a restart is visible as a drop from 1 to 0. The rounds
    // share one manager: Music1 is already playing in the first, and Music2 replaces it in the
    // second.
    Frames(64);
    engine::AudioLog::Current().Clear();
    Sound()->ChangeBGM(ResourceRef<engine::AudioClip>(c.clip));
    EXPECT_EQ(Sound()->GetBGMClip().name(), c.clip);
    EXPECT_TRUE(music->isPlaying());
    if (c.restarts) {
      EXPECT_EQ(Events(AudioEventKind::Pause).size(), 1u);
      ASSERT_EQ(Events(AudioEventKind::Play).size(), 1u);
      EXPECT_EQ(Events(AudioEventKind::Play)[0].clip, c.clip);
      EXPECT_EQ(music->volume, 0.0f);
      Frames(32);
      EXPECT_FLOAT_EQ(music->volume, 0.5f);
    } else {
      EXPECT_TRUE(engine::AudioLog::Current().Events().empty());
      EXPECT_EQ(music->volume, 1.0f);
    }
  }
}

TEST_F(SoundManagerTest, MutingSilencesEverythingAndUnmutingFadesTheMusicBackIn) {
  Frames(64);
  // With true the loop goes to full volume at once instead of rising step by step.
  Sound()->PlayLoopClip(0, true);
  AudioSource* loop = Source("Sound/LoopA");
  ASSERT_TRUE(loop->isPlaying());

  // The flag has to be stored first, since UpdateMute acts on the stored value. Listener, music
  // and speakers follow within the call; the loop needs one more frame.
  SetMuteAudio(1);
  Sound()->UpdateMute();
  EXPECT_FALSE(Listener()->enabled());
  EXPECT_TRUE(music->isPaused());
  EXPECT_EQ(Source("Sound/Speaker")->volume, 0.0f);
  EXPECT_EQ(Source("Sound/Speaker3D")->volume, 0.0f);
  Frames(1);
  EXPECT_EQ(loop->volume, 0.0f);  // dropped and stopped in the next frame
  EXPECT_FALSE(loop->isPlaying());

  // Drops the events caused by muting itself, so the empty log below speaks only for the five play
  // calls made while muted.
  engine::AudioLog::Current().Clear();
  Sound()->PlayClipFrom2DSpeaker(0);
  Sound()->PlayClipFrom2DSpeaker(ResourceRef<engine::AudioClip>("Chime"));
  Sound()->PlayClipFrom3DSpeaker(1, {1, 2, 3});
  Sound()->PlayLoopClip(1, true);
  Sound()->PlayBGM();
  Frames(1);
  EXPECT_TRUE(engine::AudioLog::Current().Events().empty());

  SetMuteAudio(0);
  Sound()->UpdateMute();
  EXPECT_TRUE(Listener()->enabled());
  EXPECT_TRUE(music->isPlaying());
  // Unmuting starts a new fade from 0 rather than returning to the full volume reached before.
  EXPECT_EQ(music->volume, 0.0f);
  EXPECT_EQ(Source("Sound/Speaker")->volume, 1.0f);
  EXPECT_EQ(Source("Sound/Speaker3D")->volume, 1.0f);
  Frames(32);
  EXPECT_FLOAT_EQ(music->volume, 0.5f);
}

TEST_F(SoundManagerTest, WithoutDataManagerSoundCountsAsOn) {
  LoadSceneText(SceneOf({sound_testing::SoundObject(), sound_testing::ListenerObject()}), "Bare");
  // Checked first because a DataManager left from the world scene would supply a flag, and the
  // rest would no longer test the case without one.
  ASSERT_EQ(DataManager::Main(), nullptr);
  EXPECT_TRUE(SoundManager::IsSoundActive());
  Sound()->UpdateMute();
  EXPECT_TRUE(Listener()->enabled());
  EXPECT_TRUE(music->isPlaying());
  engine::AudioLog::Current().Clear();
  Sound()->PlayClipFrom2DSpeaker(0);
  EXPECT_EQ(Events(AudioEventKind::OneShot).size(), 1u);
}

TEST_F(SoundManagerTest, AdMuteTakesEffectAfterHalfASecondOfRealTimeEvenWhilePaused) {
  Frames(64);
  engine::Time::SetTimeScale(0);
  Sound()->MuteForAds();
  // 31 frames are about 0.484 s, just short of the delay; the next one reaches exactly 0.5 s. Time
  // scale is 0 throughout, so the delay cannot be running on game time.
  Frames(31);
  EXPECT_TRUE(Listener()->enabled());
  EXPECT_TRUE(music->isPlaying());
  Frames(1);
  EXPECT_FALSE(Listener()->enabled());
  EXPECT_TRUE(music->isPaused());

  Sound()->UpdateMute();  // the ad closed
  EXPECT_TRUE(Listener()->enabled());
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundManagerTest, AdClosedWithinHalfASecondCannotLeaveTheGameSilent) {
  Frames(64);
  Sound()->MuteForAds();
  Frames(8);
  Sound()->MuteForAds();  // a second show before the first mute happened
  Frames(8);
  // Comes 16 frames (0.25 s) after the first request and 8 after the second, so neither mute is
  // due yet and both have to be cancelled.
  Sound()->UpdateMute();
  engine::AudioLog::Current().Clear();
  // Left pending, the two mutes would fall due 16 and 24 frames from here; 64 frames pass both.
  Frames(64);
  EXPECT_TRUE(Listener()->enabled());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(Events(AudioEventKind::Pause).empty());

  Sound()->MuteForAds();  // a later ad still mutes
  Frames(32);
  EXPECT_FALSE(Listener()->enabled());
}

TEST_F(SoundManagerTest, OneShotsGoToTheTwoDOrThePositionedSpeaker) {
  struct Case {
    const char* name;
    std::function<void(SoundManager&)> play;
    const char* clip;
    const char* speaker;
    bool is3D;
    engine::Vector3 position;
  };
  // The numbered cases tie the manager's constants to the order of `clips` in the scene. Chime is
  // in the content folder but not in that list, so it can only be played by reference.
  const Case cases[] = {
      {"2D by number", [](SoundManager& s) { s.PlayClipFrom2DSpeaker(SoundManager::kHitClip); }, "Hit", "Sound/Speaker",
       false, {0, 0, 0}},
      {"2D by clip", [](SoundManager& s) { s.PlayClipFrom2DSpeaker(ResourceRef<engine::AudioClip>("Chime")); }, "Chime",
       "Sound/Speaker", false, {0, 0, 0}},
      {"3D at a point", [](SoundManager& s) { s.PlayClipFrom3DSpeaker(SoundManager::kWaveClearedClip, {3, 0, -4}); },
       "Clear", "Sound/Speaker3D", true, {3, 0, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must find exactly its own one-shot, not those of the cases before it.
    engine::AudioLog::Current().Clear();
    c.play(*Sound());
    const auto shots = Events(AudioEventKind::OneShot);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, c.clip);
    EXPECT_EQ(shots[0].sourcePath, c.speaker);
    EXPECT_EQ(shots[0].is3D, c.is3D);
    EXPECT_EQ(shots[0].position, c.position);
  }
  // The scene lists three clips, numbers 0 to 2, so 3 is the first number out of range.
  EXPECT_THROW(Sound()->PlayClipFrom2DSpeaker(3), std::out_of_range);
}

TEST_F(SoundManagerTest, LoopsRiseWhileKeptUpAndFadeOutOnTheirOwn) {
  Frames(1);
  AudioSource* kept = Source("Sound/LoopA");
  AudioSource* untouched = Source("Sound/LoopB");
  // Each round gains 10/64 and loses 1/64, a net 9/64, so four rounds give 36/64. All the steps
  // are whole 64ths, which allows an exact comparison.
  for (int i = 0; i < 4; ++i) {
    Sound()->PlayLoopClip(0, false);
    Frames(1);
  }
  EXPECT_EQ(kept->volume, 36.0f / 64.0f);  // +10 a second against -1 a second
  EXPECT_TRUE(kept->isPlaying());
  EXPECT_EQ(Events(AudioEventKind::Play).size(), 2u);  // the music, and the loop once
  EXPECT_FALSE(untouched->isPlaying());

  // Without further calls the loop loses 1/64 a frame: 35 frames bring 36/64 down to 1/64, and the
  // next one reaches 0 and stops the source.
  Frames(35);
  EXPECT_EQ(kept->volume, 1.0f / 64.0f);
  EXPECT_TRUE(kept->isPlaying());
  Frames(1);
  EXPECT_EQ(kept->volume, 0.0f);
  EXPECT_FALSE(kept->isPlaying());
  EXPECT_EQ(Events(AudioEventKind::Stop).size(), 1u);

  Sound()->PlayLoopClip(1, true);
  EXPECT_EQ(untouched->volume, 1.0f);
  EXPECT_TRUE(untouched->isPlaying());
}

TEST_F(SoundManagerTest, FirstInstanceSurvivesSceneChangesAndALaterCopyDestroysItself) {
  SoundManager* first = Sound();
  Frames(64);
  const std::string changer =
      R"({"name": "Music Of Game2", "components": [{"type": "BGMChanger", "fields": {"bgmClip": "Music2"}}]})";
  // The new scene brings its own manager with Music1 and a changer asking for Music2, so the final
  // clip shows whose request reached the survivor.
  LoadSceneText(SceneOf({sound_testing::DataObject(), sound_testing::SoundObject("Music1"),
                         sound_testing::ListenerObject(), changer}),
                "Game2");
  // Gives the copy time to go and the changer time to act; this frame also counts towards the new
  // fade.
  Frames(1);
  const auto managers = engine::FindObjectsOfType<SoundManager>(true);
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0], first);
  EXPECT_EQ(first->gameObject()->scene(), &engine().scenes().persistentScene());
  EXPECT_EQ(Sound(), first);

  // The survivor took the new scene's music; the copy's music never played.
  EXPECT_EQ(first->GetBGMClip().name(), "Music2");
  EXPECT_TRUE(music->isPlaying());
  // The log has not been cleared since the fixture was built, so this covers both scenes.
  for (const engine::AudioEvent& e : Events(AudioEventKind::Play)) EXPECT_EQ(e.source.Get(), music);
  // Together with the single frame after loading this makes 32 frames, or 0.5 s of the Music2
  // fade.
  Frames(31);
  EXPECT_FLOAT_EQ(music->volume, 0.5f);
}

}  // namespace
