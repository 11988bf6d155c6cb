// The next button of a finished level.
#include <gtest/gtest.h>

#include "engine/fx/animator.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "shell/go_to_next_scene_script.h"
#include "shell_env.h"

using namespace rt;

// The parameter is the button's callAd setting: whether pressing it counts towards the pacing of
// interstitials.
class NextButton : public ::testing::TestWithParam<bool> {
protected:
    ShellAssets assets{{"shell_selection.json", "shell_level_end.json"}};
    Driver d{ShellOptions(assets)};
};

TEST_P(NextButton, ShrinksAwayThenRunsTheSceneChangeToItsNumber) {
    const bool callAd = GetParam();
    d.LoadScene("3. Factory Rescue Scene");
    GameObject* button = d.Find("Canvas/NextButton");
    // Set on the loaded scene before the tap, so one fixture scene serves both parameter values.
    button->GetComponent<GoToNextSceneScript>()->callAd = callAd;
    d.Seconds(0.3f);
    d.TapWidget("Canvas/NextButton");
    EXPECT_FALSE(d.Find("Canvas/SettingButton")->activeSelf());
    EXPECT_FALSE(button->GetComponent<Button>()->interactable);
    EXPECT_FALSE(button->GetComponent<Animator>()->enabled());
    d.TapWidget("Canvas/NextButton");  // a second tap changes nothing
    d.Seconds(0.5f);
    EXPECT_FLOAT_EQ(button->localScale().x, 0.0f);
    // Still 1 after two taps: the second one did not count another change. With callAd false the
    // counter stays at its start value of 0.
    EXPECT_EQ(GameManager::sceneCounter, callAd ? 1 : 0);
    // Tween end + 0.8 s + 0.8 s of fading: the loading screen opens for scene 1.
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 2.0f));
    // 0.3 s of waiting, four frames for the two taps, 0.5 s of shrinking and two waits of 0.8 s
    // come to about 2.47 s, with 0.1 s of tolerance for frame rounding.
    EXPECT_NEAR(Time::time, 0.3 + 4.0 / 60 + 0.5 + 1.6, 0.1);
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
    EXPECT_EQ(GameManager::sceneCounter, callAd ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Shell, NextButton, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "CountsAsPacedChange" : "NoAd"; });
