// The voice switch of the settings popup, in each of its three forms: it silences the voice, is
// stored, and holds across scenes and runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/voice.h"
#include "engine/ui/image.h"
#include "selection_env.h"

using namespace rt;

namespace {

constexpr const char* kRibbon = "Pick a place to fix!";
constexpr const char* kVoiceButton = "Settings/Popup/Panel/VoiceButton";

bool Said(const std::string& text) {
    const auto& said = Voice::Said();
    return std::any_of(said.begin(), said.end(), [&](const VoiceRecord& r) { return r.text == text; });
}

std::string VoicePicture() { return World::FindPath(kVoiceButton)->GetComponent<Image>()->sprite.path; }

class SettingsVoice : public ::testing::TestWithParam<const char*> {
protected:
    MenusAssets assets{{"selection.json", "loading.json"},
                       {"menus_settings_scene.json", "menus_settings_bar.json", "menus_settings_slider.json"}};
    std::string settingsFile = assets.root() + "/settings.json";
    EngineOptions Run() {
        EngineOptions o = FreshRun(assets);
        o.settingsPath = settingsFile;
        return o;
    }
    void ToggleVoice(Driver& d) {
        d.LoadScene(GetParam());
        d.Step(2);
        d.TapWidget("Settings/SettingButton");
        d.TapWidget(kVoiceButton);
        d.TapWidget("Settings/Popup/Panel/CrossButton");
    }
    void OpenMap(Driver& d) {
        d.LoadScene("2. Selection Scene");
        d.Step(2);
    }
};

}  // namespace

TEST_P(SettingsVoice, TheSwitchHoldsAcrossScenesAndRuns) {
    {
        Driver d(Run());
        OpenMap(d);  // never switched: the voice speaks
        EXPECT_TRUE(Said(kRibbon));
        ToggleVoice(d);
        EXPECT_FALSE(Voice::Enabled());
        EXPECT_EQ(Settings::GetInt("VoiceOff"), 1);
        EXPECT_EQ(VoicePicture(), "common/button-voice-off.svg");
        Voice::ClearSaid();
        OpenMap(d);
        EXPECT_FALSE(Said(kRibbon));
        EXPECT_FALSE(Voice::Speaking());
    }
    {
        Driver d(Run());  // the next run
        OpenMap(d);
        EXPECT_FALSE(Said(kRibbon));
        d.LoadScene(GetParam());
        d.Step(2);
        EXPECT_EQ(VoicePicture(), "common/button-voice-off.svg");
        ToggleVoice(d);
        EXPECT_TRUE(Voice::Enabled());
        EXPECT_EQ(Settings::GetInt("VoiceOff"), 0);
        EXPECT_EQ(VoicePicture(), "common/button-voice-on.svg");
        OpenMap(d);
        EXPECT_TRUE(Said(kRibbon));
        EXPECT_EQ(Voice::SpeakingText(), kRibbon);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, SettingsVoice,
                         ::testing::Values("Menus Settings Scene", "Menus Settings Bar", "Menus Settings Slider"));

// The pause holds the line where it was; the sound switch silences the voice like the effects.
TEST(SettingsVoiceSound, ThePauseFreezesTheVoiceAndSoundOffSilencesIt) {
    MenusAssets assets{{"selection.json", "loading.json"}, {"menus_settings_scene.json"}};
    Driver d(FreshRun(assets));
    d.LoadScene("2. Selection Scene");
    d.Step(2);
    ASSERT_EQ(Voice::SpeakingText(), kRibbon);
    d.TapWidget("Settings/SettingButton");
    const float at = Voice::Position();
    d.Seconds(1);
    EXPECT_TRUE(Voice::Speaking());
    EXPECT_FLOAT_EQ(Voice::Position(), at);  // paused: standing still
    d.TapWidget("Settings/Popup/Panel/SoundButton");  // sound off
    d.TapWidget("Settings/Popup/Panel/CrossButton");
    EXPECT_FLOAT_EQ(Voice::Volume(), 0);
    d.Step(2);
    EXPECT_GT(Voice::Position(), at);  // goes on, unheard
    d.LoadScene("2. Selection Scene");  // the switch holds in the next scene
    d.Step(2);
    EXPECT_FLOAT_EQ(Voice::Volume(), 0);
    d.TapWidget("Settings/SettingButton");
    d.TapWidget("Settings/Popup/Panel/SoundButton");  // sound on
    d.TapWidget("Settings/Popup/Panel/CrossButton");
    EXPECT_FLOAT_EQ(Voice::Volume(), 1);

    // Home from the paused popup: the held line does not come back while the scene fades out.
    d.LoadScene("2. Selection Scene");
    d.Step(2);
    ASSERT_EQ(Voice::SpeakingText(), kRibbon);
    d.TapWidget("Settings/SettingButton");
    d.TapWidget("Settings/Popup/Panel/HomeButton");
    d.Step(10);
    EXPECT_FALSE(Voice::Speaking());
}
