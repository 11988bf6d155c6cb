// The sound manager's channels, the effect volume rule, the background music object and the
// minigames' audio start.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"
#include "shell/minigame_audio_script.h"
#include "shell/sound_manager.h"
#include "shell_env.h"

using namespace rt;

namespace {
// Stands in for the main menu's script: it keeps the music object in a static field and starts
// the music the way the main menu does.
class ShellMenuMusicStarter : public Component {
    RT_COMPONENT(ShellMenuMusicStarter)
public:
    // Static so that it outlasts the scene: on the next visit to the menu it still refers to the
    // music object of the previous visit, which StartMenuMusic then replaces.
    static inline ObjectRef bgMusic;
    // The music object of the scene being loaded, filled from the scene file through Bind; each
    // visit to the menu brings a new one.
    ObjectRef bgMusicInstance;
    void Bind(FieldBinder& b) override { b.Field("bgMusicInstance", bgMusicInstance); }
    void Start() override { StartMenuMusic(bgMusic, bgMusicInstance); }
};
RT_REGISTER(ShellMenuMusicStarter);

std::vector<GameObject*> MusicObjects() {
    std::vector<GameObject*> out;
    World::ForEach([&](GameObject* o) {
        if (o->name == "BGMusic") out.push_back(o);
    });
    return out;
}
// Null when there is no music object and also when there are several, so each ASSERT_NE(Music(),
// nullptr) below checks for duplicates as well.
AudioSource* Music() {
    auto objects = MusicObjects();
    return objects.size() == 1 ? objects[0]->GetComponent<AudioSource>() : nullptr;
}
// Null for a missing object as well as for a missing source. The tests dereference the result
// directly, so the paths they pass must exist in the fixture scene.
AudioSource* SourceOf(const std::string& path) {
    GameObject* o = World::FindPath(path);
    return o ? o->GetComponent<AudioSource>() : nullptr;
}
}  // namespace

class Sound : public ::testing::Test {
protected:
    ShellAssets assets{{"shell_selection.json", "shell_main_menu.json", "shell_minigame.json"}};
    Driver d{ShellOptions(assets)};
    // The static reference would otherwise carry over from the previous test, whose objects
    // belonged to another run.
    void SetUp() override { ShellMenuMusicStarter::bgMusic.Reset(); }
    // Looked up again on every call, so after a scene change it follows the manager of the new
    // scene. It needs a scene that has one: the selection scene does not.
    SoundManager& sm() {
        SoundManager* s = SoundManager::instance.get();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    AudioSource& effect() { return *sm().effectSource.get(); }
    AudioSource& loop() { return *sm().loopSource.get(); }
};

TEST_F(Sound, EffectsOverlapOnTheEffectChannel) {
    d.LoadScene("1. Main Menu Scene");
    EXPECT_EQ(sm().gameObject()->name, "SoundManager");
    EXPECT_EQ(sm().buttonClick.name, "click");
    sm().PlayEffect(sm().buttonClick);
    d.Step();
    // Played one frame after the click, while that is still sounding. A count of two shows that
    // the second effect did not cut off the first.
    sm().PlayEffect(ClipRef{"drop"});
    EXPECT_EQ(effect().oneShotsPlaying(), 2);
    EXPECT_EQ(Audio::CountPlays("click"), 1);
    EXPECT_EQ(Audio::CountPlays("drop"), 1);
    EXPECT_FALSE(loop().isPlaying());
}

TEST_F(Sound, LoopChannelPlaysOneClipAtATime) {
    d.LoadScene("1. Main Menu Scene");
    sm().StopLoop();  // nothing loops yet: nothing happens
    EXPECT_FALSE(loop().isPlaying());
    EXPECT_EQ(Audio::CountPlays("engine"), 0);

    sm().PlayLoop(ClipRef{"engine"});
    // Half a second beyond the clip's length, a clip played just once would have ended.
    d.Seconds(Audio::ClipLength("engine") + 0.5f);  // past its end: it repeats
    EXPECT_TRUE(loop().isPlaying());
    EXPECT_EQ(loop().playingClip(), "engine");

    sm().PlayLoop(ClipRef{"water"});
    d.Step();
    EXPECT_EQ(loop().playingClip(), "water");
    // Every source is searched, not just the loop channel, so the old clip cannot be playing on
    // somewhere else.
    for (AudioSource* s : Audio::Sources())
        EXPECT_NE(s->playingClip(), "engine") << s->gameObject()->Path();

    sm().StopLoop();
    d.Step();
    EXPECT_FALSE(loop().isPlaying());
    // Stopping also empties the channel's clip; it does not merely pause it.
    EXPECT_TRUE(loop().clip.empty());
}

TEST_F(Sound, ChangeVolumeSetsBothChannels) {
    d.LoadScene("2. Selection Scene");  // no sound manager here: nothing to change, no crash
    ApplyEffectVolume(0.0f);
    d.LoadScene("1. Main Menu Scene");
    sm().ChangeVolume(0.25f);
    EXPECT_FLOAT_EQ(effect().volume, 0.25f);
    EXPECT_FLOAT_EQ(loop().volume, 0.25f);
}

TEST_F(Sound, EffectVolumeRuleLeavesTheMusicAlone) {
    d.LoadScene("1. Main Menu Scene");
    d.LoadScene("15. Minigame 1 Scene");  // the music object came along from the main menu
    ASSERT_NE(Music(), nullptr);
    // 0.8 differs from both volumes given to the rule below, 0 and 0.5, so any write to the music
    // would be noticed.
    Music()->volume = 0.8f;

    ApplyEffectVolume(0.0f);
    EXPECT_FLOAT_EQ(SourceOf("Rocket/Thruster")->volume, 0.0f);
    EXPECT_FLOAT_EQ(SourceOf("Hidden")->volume, 0.0f);
    EXPECT_FLOAT_EQ(effect().volume, 0.0f);
    EXPECT_FLOAT_EQ(loop().volume, 0.0f);
    EXPECT_FLOAT_EQ(Music()->volume, 0.8f);

    // The shape that also leaves the sound manager out.
    ApplyEffectVolume(0.5f, true);
    // The thruster rises to 0.5 while both channels keep the 0 from the first call, which tells
    // "left out" apart from "set to the same value".
    EXPECT_FLOAT_EQ(SourceOf("Rocket/Thruster")->volume, 0.5f);
    EXPECT_FLOAT_EQ(effect().volume, 0.0f);
    EXPECT_FLOAT_EQ(loop().volume, 0.0f);
    EXPECT_FLOAT_EQ(Music()->volume, 0.8f);
}

TEST_F(Sound, OpeningTheMainMenuAgainLeavesOneMusicObjectPlayingFromItsStart) {
    d.LoadScene("1. Main Menu Scene");
    ASSERT_NE(Music(), nullptr);
    // Kept as a value for comparison after the scene changes, since the object is replaced when
    // the menu opens again.
    ObjectId first = Music()->gameObject()->id();
    EXPECT_TRUE(Music()->isPlaying());
    EXPECT_EQ(Music()->playingClip(), "menu-music");
    EXPECT_FLOAT_EQ(Music()->volume, 1.0f);

    d.LoadScene("2. Selection Scene");
    d.Seconds(2.0f);
    ASSERT_NE(Music(), nullptr);
    EXPECT_EQ(Music()->gameObject()->id(), first);  // survived the scene change
    EXPECT_TRUE(Music()->isPlaying());
    // Nearly the full two seconds have been played, so the scene change did not restart the music.
    EXPECT_GT(Music()->time(), 1.9f);

    d.LoadScene("1. Main Menu Scene");
    d.Step();  // the old music object goes at the end of the frame it was replaced in
    // Until that extra frame has run, the old and the new object can exist side by side and
    // Music() would give null.
    ASSERT_EQ(MusicObjects().size(), 1u);
    EXPECT_NE(Music()->gameObject()->id(), first);
    EXPECT_TRUE(Music()->isPlaying());
    EXPECT_LT(Music()->time(), 0.1f);
    EXPECT_TRUE(Music()->gameObject()->keptOnLoad());
    // The static reference has moved on to the new object, ready for the next replacement.
    EXPECT_EQ(ShellMenuMusicStarter::bgMusic, Music()->gameObject()->ref());

    d.LoadScene("2. Selection Scene");
    EXPECT_EQ(MusicObjects().size(), 1u);
}

TEST_F(Sound, MainMenuMusicFollowsTheMusicSwitch) {
    // Switched off, the music object still exists but has volume 0. Switched on, it takes
    // bgMusicVolume, here 0.6, not a fixed full volume.
    GameManager::musicState = false;
    d.LoadScene("1. Main Menu Scene");
    ASSERT_NE(Music(), nullptr);
    EXPECT_FLOAT_EQ(Music()->volume, 0.0f);
    GameManager::musicState = true;
    GameManager::bgMusicVolume = 0.6f;
    d.LoadScene("1. Main Menu Scene");
    d.Step();
    ASSERT_NE(Music(), nullptr);
    EXPECT_FLOAT_EQ(Music()->volume, 0.6f);
}

TEST_F(Sound, LoadingScreenTurnsTheMusicUpOnlyWhenMusicIsOn) {
    struct Case {
        bool musicOn;
        float expected;
    };
    for (Case c : {Case{true, 1.0f}, Case{false, 0.0f}}) {
        GameManager::musicState = c.musicOn;
        d.LoadScene("1. Main Menu Scene");
        // In the second round the first round's music object is still around when the menu opens;
        // this frame lets it go, so that Music() finds just one.
        d.Step();
        ASSERT_NE(Music(), nullptr);
        Music()->volume = 0.0f;  // muted, as a minigame or the music button leaves it
        LoadingScene::LoadScene(1);
        // The requested load takes effect at the end of the first frame; the second is the loading
        // screen's own first frame, by which the volume must be set.
        d.Step(2);
        ASSERT_EQ(d.SceneName(), "LoadingScene");
        ASSERT_NE(Music(), nullptr);
        EXPECT_FLOAT_EQ(Music()->volume, c.expected) << "music on: " << c.musicOn;
    }
}

TEST_F(Sound, LoadingScreenWithoutAMusicObjectIsFine) {
    LoadingScene::LoadScene(1);
    d.Step(2);
    EXPECT_EQ(d.SceneName(), "LoadingScene");
    // The bar takes about 3.35 s, so a limit of 4 s leaves some room while still catching a screen
    // that gets stuck.
    EXPECT_TRUE(d.Until([&] { return d.SceneName() == "2. Selection Scene"; }, 4.0f));
}

struct MinigameCase {
    const char* name;
    bool soundOn, musicOn;
};

// Takes only the parameter interface, because Sound already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class MinigameAudio : public Sound, public ::testing::WithParamInterface<MinigameCase> {};

TEST_P(MinigameAudio, SwitchesDecideTheMinigameMusicAndEffectVolumes) {
    const MinigameCase& c = GetParam();
    d.LoadScene("1. Main Menu Scene");
    d.Step();
    // The switches are set after the menu has started and before the minigame loads, so they act
    // on the minigame's audio start and not on the menu's.
    GameManager::soundState = c.soundOn;
    GameManager::musicState = c.musicOn;
    // 0.4 is neither 0 nor 1, the two volumes the rule can set here, so a changed music volume
    // cannot go unnoticed.
    Music()->volume = 0.4f;
    d.LoadScene("15. Minigame 1 Scene");
    d.Step();
    float v = c.soundOn ? 1.0f : 0.0f;
    AudioSource* minigameMusic = SourceOf("MinigameMusic");
    // The two switches act separately: the music switch decides whether the minigame's music
    // plays, the sound switch how loud it is. In the SoundOff row it plays at volume 0; in the
    // MusicOff row it is silent at volume 1.
    EXPECT_EQ(minigameMusic->isPlaying(), c.musicOn);
    EXPECT_FLOAT_EQ(minigameMusic->volume, v);
    EXPECT_FLOAT_EQ(SourceOf("Rocket/Thruster")->volume, v);
    EXPECT_FLOAT_EQ(SourceOf("Hidden")->volume, v);
    EXPECT_FLOAT_EQ(effect().volume, v);
    EXPECT_FLOAT_EQ(loop().volume, v);
    EXPECT_FLOAT_EQ(Music()->volume, 0.4f);  // "BGMusic" is never touched by the rule
    auto* script = World::FindFirst<MinigameAudioScript>();
    ASSERT_NE(script, nullptr);
    EXPECT_GE(script->audios.size(), 5u);  // music, thruster, hidden, two channels, BGMusic
}

// The four rows are all the combinations of the two switches.
INSTANTIATE_TEST_SUITE_P(Shell, MinigameAudio,
                         ::testing::Values(MinigameCase{"SoundAndMusicOn", true, true},
                                           MinigameCase{"SoundOff", false, true},
                                           MinigameCase{"MusicOff", true, false},
                                           MinigameCase{"BothOff", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });
