// The settings and pause popup (sprite form) and the interactive-items switch: pausing and
// resuming, the sound, music and vibration switches, the home button, and the items switch.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "menus/enable_disable_items.h"
#include "menus/setting_script.h"
#include "selection_env.h"
#include "shell/screen_fader.h"
#include "shell/sound_manager.h"

using namespace rt;

namespace {

// Counts what scaled time drives: a routine's waits and a delayed call.
class PauseWitness : public Component {
    RT_COMPONENT(PauseWitness)
public:
    int routineSteps = 0;
    bool delayedCallRan = false;
    Routine Tick() {
        for (;;) {
            co_await WaitSeconds(0.25f);
            ++routineSteps;
        }
    }
    void Start() override {
        StartRoutine(Tick());
        Invoke("late", 1.0f, [this] { delayedCallRan = true; });
    }
};

AudioSource* SourceAt(const std::string& path) {
    GameObject* o = World::FindPath(path);
    return o ? o->GetComponent<AudioSource>() : nullptr;
}
AudioSource& Machine() { return *SourceAt("Machine"); }
AudioSource& EffectChannel() { return *SoundManager::instance->effectSource.get(); }
AudioSource& LoopChannel() { return *SoundManager::instance->loopSource.get(); }
GameObject* Popup() { return World::FindPath("Settings/Popup"); }
SettingScript& Script() { return *Popup()->GetComponent<SettingScript>(); }
std::string PictureOf(const std::string& path) {
    return World::FindPath(path)->GetComponent<Image>()->sprite.path;
}
bool Shown(const std::string& path) { return World::FindPath(path)->activeSelf(); }

// A music object kept across scenes, as the main menu leaves it.
AudioSource* StartMusic() {
    GameObject* music = World::Create("BGMusic");
    auto* source = music->AddComponent<AudioSource>();
    source->clip = ClipRef{"menu-music"};
    source->loop = true;
    source->Play();
    World::KeepOnLoad(music);
    return source;
}

}  // namespace

class SettingsPopup : public ::testing::Test {
protected:
    MenusAssets assets{{"selection.json", "loading.json"},
                       {"menus_settings_scene.json", "menus_minigame_selection.json",
                        "menus_settings_main_menu.json"}};
    Driver d{FreshRun(assets)};
    void Open(const std::string& scene = "Menus Settings Scene") {
        WriteKeys({{"FirstTime", 1}, {"CurrentLevel", 1}});
        d.LoadScene(scene);
    }
    void Gear() { d.TapWidget("Settings/SettingButton"); }
    void Cross() { d.TapWidget("Settings/Popup/Panel/CrossButton"); }
};

TEST_F(SettingsPopup, OpeningPausesTheSceneAndClosingBringsItBack) {
    Open();
    EXPECT_FALSE(Popup()->activeSelf());  // hides itself when the scene starts
    auto* witness = World::Create("Witness")->AddComponent<PauseWitness>();
    GameObject* mover = World::FindPath("Mover");
    Tween::Move(mover, {5, 0, 0}, 2.0f);
    SoundManager::instance->PlayLoop(ClipRef{"crane-motor"});
    d.Seconds(0.6f);

    Gear();
    d.Step();
    const float faderBefore = ScreenFader::instance->a;
    const Vec3 moverBefore = mover->position();
    const float fallerBefore = World::FindPath("Faller")->position().y;
    const int stepsBefore = witness->routineSteps;
    ASSERT_GT(faderBefore, 0.0f);
    ASSERT_LT(fallerBefore, 3.0f);
    EXPECT_TRUE(Popup()->activeSelf());
    EXPECT_TRUE(Script().settingPopUpEnabled);
    EXPECT_TRUE(GameManager::gamePaused);
    EXPECT_EQ(Time::timeScale, 0.0f);
    // The machine and the looping motor fall silent; the effect channel keeps its volume so the
    // popup's own buttons are heard.
    EXPECT_EQ(Machine().volume, 0.0f);
    EXPECT_EQ(LoopChannel().volume, 0.0f);
    EXPECT_EQ(EffectChannel().volume, 1.0f);
    EXPECT_TRUE(LoopChannel().isPlaying());
    EXPECT_FALSE(Shown("Canvas/OtherButton"));
    EXPECT_FALSE(Shown("Settings/SettingButton"));

    d.Seconds(2.0f);
    EXPECT_EQ(mover->position(), moverBefore);
    EXPECT_EQ(World::FindPath("Faller")->position().y, fallerBefore);
    // Opened while the scene still clears: the clearing goes on, so the popup is not left
    // behind a frozen, half-dark cover.
    EXPECT_EQ(ScreenFader::instance->a, 0.0f);
    EXPECT_EQ(witness->routineSteps, stepsBefore);
    EXPECT_FALSE(witness->delayedCallRan);

    Cross();
    EXPECT_FALSE(Popup()->activeSelf());
    EXPECT_FALSE(GameManager::gamePaused);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(Machine().volume, 1.0f);
    EXPECT_EQ(LoopChannel().volume, 1.0f);
    EXPECT_EQ(LoopChannel().playingClip(), "crane-motor");
    EXPECT_TRUE(Shown("Canvas/OtherButton"));
    EXPECT_TRUE(Shown("Settings/SettingButton"));
    EXPECT_FALSE(Shown("Canvas/HiddenButton"));  // hidden before, hidden after
    d.Seconds(0.6f);
    EXPECT_GT(mover->position().x, moverBefore.x);
    EXPECT_LT(World::FindPath("Faller")->position().y, fallerBefore);
    EXPECT_LT(ScreenFader::instance->a, faderBefore);
    EXPECT_GT(witness->routineSteps, stepsBefore);
    EXPECT_TRUE(witness->delayedCallRan);
}

TEST_F(SettingsPopup, SoundSwitchedOnInsideThePopupIsHeardAtOnceTheSceneOnlyOnClosing) {
    Open();
    SoundManager::instance->PlayLoop(ClipRef{"crane-motor"});
    Gear();
    d.TapWidget("Settings/Popup/Panel/SoundButton");
    EXPECT_FALSE(GameManager::soundState);
    EXPECT_EQ(PictureOf("Settings/Popup/Panel/SoundButton"), "common/button-sound-off.svg");
    EXPECT_EQ(EffectChannel().volume, 0.0f);
    EXPECT_EQ(LoopChannel().volume, 0.0f);
    // With sound off, closing changes no volume.
    Cross();
    d.Step();
    EXPECT_EQ(Machine().volume, 0.0f);
    EXPECT_EQ(EffectChannel().volume, 0.0f);
    EXPECT_EQ(LoopChannel().volume, 0.0f);

    Gear();
    Audio::ClearPlays();
    d.TapWidget("Settings/Popup/Panel/SoundButton");
    EXPECT_TRUE(GameManager::soundState);
    EXPECT_EQ(PictureOf("Settings/Popup/Panel/SoundButton"), "common/button-sound-on.svg");
    EXPECT_EQ(Audio::CountPlays("step-done"), 1);
    EXPECT_EQ(EffectChannel().volume, 1.0f);
    EXPECT_EQ(Machine().volume, 0.0f);
    EXPECT_EQ(LoopChannel().volume, 0.0f);
    Cross();
    EXPECT_EQ(Machine().volume, 1.0f);
    EXPECT_EQ(LoopChannel().volume, 1.0f);
}

TEST_F(SettingsPopup, SwitchesHoldInLaterScenesAndMusicStaysOffOnTheLoadingScreen) {
    Open("2. Selection Scene");
    AudioSource* music = StartMusic();
    Gear();
    d.TapWidget("Settings/Popup/Panel/MusicButton");
    EXPECT_FALSE(GameManager::musicState);
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_EQ(PictureOf("Settings/Popup/Panel/MusicButton"), "common/button-music-off.svg");
    d.TapWidget("Settings/Popup/Panel/SoundButton");
    d.TapWidget("Settings/Popup/Panel/VibrationButton");
    Cross();
    EXPECT_EQ(music->volume, 0.0f);

    // To the minigame selection through the loading screen.
    d.TapWidget("Canvas/MinigameButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 3.0f));
    d.Step();
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_TRUE(music->isPlaying());
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "18. Minigame Selection Scene"; }, 5.0f));
    d.Step();
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_EQ(EffectChannel().volume, 0.0f);
    EXPECT_EQ(PictureOf("Settings/Popup/Panel/MusicButton"), "common/button-music-off.svg");
    EXPECT_EQ(PictureOf("Settings/Popup/Panel/SoundButton"), "common/button-sound-off.svg");
    EXPECT_EQ(PictureOf("Settings/Popup/Panel/VibrationButton"), "common/button-vibration-off.svg");

    // Music on again: the music comes back at its volume.
    Gear();
    d.TapWidget("Settings/Popup/Panel/MusicButton");
    EXPECT_TRUE(GameManager::musicState);
    EXPECT_EQ(music->volume, GameManager::bgMusicVolume);
}

TEST_F(SettingsPopup, VibrationButtonVibratesOnlyWhenVibrationIsSwitchedOn) {
    Open();
    Gear();
    const std::string button = "Settings/Popup/Panel/VibrationButton";
    EXPECT_EQ(PictureOf(button), "common/button-vibration-on.svg");
    d.TapWidget(button);
    EXPECT_TRUE(GameManager::disableVibration);
    EXPECT_EQ(Device::VibrationCount(), 0);
    EXPECT_EQ(PictureOf(button), "common/button-vibration-off.svg");
    // The pressed look follows the picture.
    EXPECT_EQ(World::FindPath(button)->GetComponent<Button>()->pressedSprite.path,
              "common/button-vibration-off-pressed.svg");
    d.TapWidget(button);
    EXPECT_FALSE(GameManager::disableVibration);
    EXPECT_EQ(Device::VibrationCount(), 1);
    EXPECT_EQ(PictureOf(button), "common/button-vibration-on.svg");
}

TEST_F(SettingsPopup, HomeButtonUnpausesAndLeavesForTheMainMenu) {
    struct Case {
        bool online, showAds, adArmed;
    };
    for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        GameManager::ResetState();
        Open();
        Device::ForceReachability(c.online);
        Script().showAds = c.showAds;
        Gear();
        d.TapWidget("Settings/Popup/Panel/HomeButton");
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_FALSE(GameManager::gamePaused);
        EXPECT_EQ(GameManager::showAdsOnHome, c.adArmed);
        for (const char* w : {"CrossButton", "HomeButton", "VibrationButton", "SoundButton", "MusicButton"})
            EXPECT_FALSE(World::FindPath(std::string("Settings/Popup/Panel/") + w)->GetComponent<Button>()->interactable)
                << w;
        // The popup stays up while the picture fades; its buttons do nothing any more.
        d.TapWidget("Settings/Popup/Panel/CrossButton");
        EXPECT_TRUE(Popup()->activeSelf());
        EXPECT_FALSE(Shown("Canvas/OtherButton"));
        d.Seconds(0.8f);
        EXPECT_EQ(ScreenFader::instance->FadingDirection, 1);
        d.Seconds(0.8f);
        EXPECT_EQ(d.SceneName(), "LoadingScene");
        EXPECT_EQ(LoadingScene::SceneNumber, 0);
    }
}

TEST_F(SettingsPopup, InTheMainMenuThePlayButtonHidesAndTheExitPopUpComesBackOnlyIfItWasUp) {
    for (bool exitWasUp : {false, true}) {
        Open("1. Main Menu Scene");
        World::FindPath("Canvas/ExitPopUp")->SetActive(exitWasUp);
        Gear();
        EXPECT_FALSE(Shown("Canvas/PlayButton"));
        EXPECT_FALSE(Shown("Canvas/ExitPopUp"));
        Cross();
        EXPECT_TRUE(Shown("Canvas/PlayButton"));
        EXPECT_EQ(Shown("Canvas/ExitPopUp"), exitWasUp);
    }
}

// Disabling the items twice before enabling them (a second popup opening over the settings, a
// scene change under a popup) used to record every item as hidden, so that the next enable
// showed none of them. Calls now nest: the first call's record is kept and the items come back
// when every disable has been undone.
TEST_F(SettingsPopup, ItemsDisabledTwiceComeBackWhenBothAreUndone) {
    Open();
    EnableDisableItems& items = *EnableDisableItems::instance.get();
    Gear();  // the first disable
    items.DisableInteractiveItems();  // another popup over the settings
    EXPECT_FALSE(Shown("Canvas/OtherButton"));
    items.EnableInteractiveItems();  // that popup closes: the settings are still up
    EXPECT_FALSE(Shown("Canvas/OtherButton"));
    EXPECT_FALSE(Shown("Settings/SettingButton"));
    Cross();
    EXPECT_TRUE(Shown("Canvas/OtherButton"));
    EXPECT_TRUE(Shown("Settings/SettingButton"));
    EXPECT_FALSE(Shown("Canvas/HiddenButton"));
    EXPECT_TRUE(items.buttonsWhichAreFalse.empty());
    // The switch also turns multi-touch off when the scene asks for it.
    EXPECT_FALSE(Input::multiTouchEnabled);
}
