// The bar and slider forms of the settings popup.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "menus/setting_script.h"
#include "selection_env.h"
#include "shell/sound_manager.h"

using namespace rt;

namespace {

// Gives null for a missing object, so a test that reads the volume needs the object in its scene.
AudioSource* SourceAt(const std::string& path) {
    GameObject* o = World::FindPath(path);
    return o ? o->GetComponent<AudioSource>() : nullptr;
}
// The source is neither started nor kept across scenes. A test that needs it after a scene load
// must call KeepOnLoad itself.
AudioSource* AddMusic() {
    auto* source = World::Create("BGMusic")->AddComponent<AudioSource>();
    source->clip = ClipRef{"menu-music"};
    source->loop = true;
    return source;
}
// Measured from KnobOrigin, so the expected values do not depend on where the popup stands on the
// screen.
Vec3 KnobAt(const std::string& row) {
    return World::FindPath("Settings/Popup/Panel/" + row + "/Switch/KnobOrigin/Knob")->localPosition();
}
std::string TrackOf(const std::string& row) {
    return World::FindPath("Settings/Popup/Panel/" + row + "/Switch")->GetComponent<Image>()->sprite.path;
}
Slider& SliderOf(const std::string& row) {
    return *World::FindPath("Settings/Popup/Panel/" + row + "/Slider")->GetComponent<Slider>();
}

// The knob moves only along x, by 116 from "on" to "off".
constexpr Vec3 kOn{44, -4, 0}, kOff{160, -4, 0};

}  // namespace

class SettingsForms : public ::testing::Test {
protected:
    // Declared before the driver, which reads the folder's root while it is built.
    MenusAssets assets{{"loading.json"}, {"menus_settings_bar.json", "menus_settings_slider.json"}};
    Driver d{FreshRun(assets)};
    void Gear() { d.TapWidget("Settings/SettingButton"); }
    void Cross() { d.TapWidget("Settings/Popup/Panel/CrossButton"); }
};

TEST_F(SettingsForms, BarFormSlidesTheKnobsAndTheyStartWhereTheSwitchesStand) {
    d.LoadScene("Menus Settings Bar");
    AudioSource* music = AddMusic();
    EXPECT_EQ(KnobAt("SoundRow"), kOn);
    EXPECT_EQ(KnobAt("MusicRow"), kOn);
    EXPECT_EQ(TrackOf("SoundRow"), "common/switch-track-on.svg");
    Gear();
    d.TapWidget("Settings/Popup/Panel/SoundRow/Switch");
    d.TapWidget("Settings/Popup/Panel/MusicRow/Switch");
    EXPECT_EQ(KnobAt("SoundRow"), kOff);
    EXPECT_EQ(KnobAt("MusicRow"), kOff);
    EXPECT_EQ(TrackOf("SoundRow"), "common/switch-track-off.svg");
    EXPECT_EQ(TrackOf("MusicRow"), "common/switch-track-off.svg");
    EXPECT_FALSE(GameManager::soundState);
    EXPECT_FALSE(GameManager::musicState);
    // This music was made after the scene had loaded, so the switch must find its source when it
    // is tapped and not only at scene start.
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_EQ(SoundManager::instance->effectSource.get()->volume, 0.0f);
    Cross();

    // The same scene again: the knobs start at "off" and the scene starts silent.
    d.LoadScene("Menus Settings Bar");
    EXPECT_EQ(KnobAt("SoundRow"), kOff);
    EXPECT_EQ(KnobAt("MusicRow"), kOff);
    EXPECT_EQ(SourceAt("Machine")->volume, 0.0f);
    Gear();
    d.TapWidget("Settings/Popup/Panel/SoundRow/Switch");
    EXPECT_EQ(KnobAt("SoundRow"), kOn);
    EXPECT_EQ(TrackOf("SoundRow"), "common/switch-track-on.svg");
    // Closing is what gives the scene's own sources their volume back, so the machine is checked
    // after it.
    Cross();
    EXPECT_EQ(SourceAt("Machine")->volume, 1.0f);
}

TEST_F(SettingsForms, SliderFormSetsVolumesFromTheSlidersAndShowsTheVibrationSwitch) {
    // Set before the load, because the scene takes its volumes and slider positions from these
    // values when it starts. They differ, so that sound and music cannot be mixed up unnoticed.
    GameManager::soundValue = 0.4f;
    GameManager::musicValue = 0.3f;
    GameManager::disableVibration = true;
    AudioSource* music = AddMusic();
    // Without this the scene load would destroy the object and leave the pointer dangling.
    World::KeepOnLoad(music->gameObject());
    d.LoadScene("Menus Settings Slider");
    AudioSource* secondMusic = AddMusic();  // the slider form sets every music object
    // Differs from the 0.7 set later, so the check there shows that the slider reached this second
    // object too.
    secondMusic->volume = 1;
    d.Step();
    EXPECT_FLOAT_EQ(SourceAt("Machine")->volume, 0.4f);
    EXPECT_FLOAT_EQ(SoundManager::instance->effectSource.get()->volume, 0.4f);
    EXPECT_FLOAT_EQ(SoundManager::instance->loopSource.get()->volume, 0.4f);
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    EXPECT_FLOAT_EQ(SliderOf("SoundRow").value, 0.4f);
    EXPECT_FLOAT_EQ(SliderOf("MusicRow").value, 0.3f);
    // Vibration was switched off in an earlier scene: the button says so in this form too.
    EXPECT_EQ(World::FindPath("Settings/Popup/Panel/VibrationButton")->GetComponent<Image>()->sprite.path,
              "common/button-vibration-off.svg");

    Gear();
    // The music slider is heard at once, on every music object.
    SliderOf("MusicRow").SetValue(0.7f);
    EXPECT_FLOAT_EQ(GameManager::musicValue, 0.7f);
    EXPECT_FLOAT_EQ(music->volume, 0.7f);
    EXPECT_FLOAT_EQ(secondMusic->volume, 0.7f);
    // The sound slider only when the popup closes.
    SliderOf("SoundRow").SetValue(0.9f);
    EXPECT_FLOAT_EQ(GameManager::soundValue, 0.9f);
    // The open popup keeps the machine silent. Moving the slider only stores 0.9, and closing then
    // applies that value, not the 0.4 from before.
    EXPECT_EQ(SourceAt("Machine")->volume, 0.0f);
    Cross();
    EXPECT_FLOAT_EQ(SourceAt("Machine")->volume, 0.9f);
    EXPECT_FLOAT_EQ(SoundManager::instance->loopSource.get()->volume, 0.9f);
    // Closing sets the sound sources and leaves the music at its slider's value.
    EXPECT_FLOAT_EQ(music->volume, 0.7f);
}
