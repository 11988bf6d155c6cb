// The rocket car battle through its on-screen controls alone, on a 16:9 screen, a 4:3 tablet and
// a 19.5:9 phone: one run wins it and opens the selection by the next button; another comes from
// the map, loses, plays again, and goes back to the selection and on back to the map.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/platform/advertising.h"
#include "engine/ui/button.h"
#include "menus/minigame_selection_script.h"
#include "tests/minigames/battle_play.h"
#include "tests/minigames/minigame_env.h"

using namespace rt;

// The name ends up in the test names and in the screenshot file names. GoogleTest accepts only
// letters, digits and underscores in a test name, so 1560x720, which is 19.5:9, is labelled
// "19x9".
struct ScreenSize {
    int width, height;
    const char* name;
};

class BattlePlaythrough : public ::testing::TestWithParam<ScreenSize> {
protected:
    // The order of these members matters: the driver is built from the assets and `play` keeps a
    // reference to the driver, so each must be declared after what it uses. They are destroyed in
    // reverse.
    MinigameAssets assets;
    Driver d{FreshMinigameRun(assets, GetParam().width, GetParam().height)};
    BattlePlay play{d};
    std::string shot = std::string("battle-") + GetParam().name + "-";

    bool WaitForScene(const std::string& name, float timeout = 12) {
        return d.Until([&] { return d.SceneName() == name; }, timeout);
    }
    // The player's car stays inside the view, whole.
    void ExpectCarInView() {
        GameObject* c = BattlePlay::car();
        EXPECT_GE(c->position().x, play.game()->viewMinX());
        EXPECT_LE(c->position().x, play.game()->viewMaxX());
    }
};

TEST_P(BattlePlaythrough, WinsByJoystickAndShootThenTheNextButtonOpensTheSelection) {
    d.LoadScene(BattlePlay::kScene);
    d.Seconds(1.5f);
    play.Shot(shot + "1-start");
    ASSERT_TRUE(play.WaitForFight());
    EXPECT_TRUE(d.Find("Canvas/JoystickHint")->activeInHierarchy());
    EXPECT_EQ(Audio::CountPlays("minigame1-music"), 1);
    // From here the counts cover the fight alone, without the sounds of the start.
    Audio::ClearPlays();
    play.midShot = shot + "2-mid-battle";
    // The result is kept rather than asserted at once, so that the picture is also taken when the
    // fight is not won.
    const bool won = play.WinFight();
    play.Shot(shot + "2-fight-over");
    ASSERT_TRUE(won) << "cars left: " << play.game()->otherCars.size() << " lost " << play.game()->lost();
    ExpectCarInView();
    EXPECT_GE(Audio::CountPlays("rocket"), 3);
    EXPECT_GE(Audio::CountPlays("explosion"), 3);
    EXPECT_FALSE(d.Find(BattlePlay::kJoystick)->activeInHierarchy());
    EXPECT_FALSE(d.Find(BattlePlay::kShoot)->activeInHierarchy());
    d.Seconds(1.2f);
    play.Shot(shot + "3-win");
    EXPECT_EQ(Audio::CountPlays("task-done"), 1);

    GameObject* next = d.Find("Canvas/NextButton");
    // Being visible is not enough: the tap waits until the button is interactable too.
    ASSERT_TRUE(d.Until([&] { return next->activeInHierarchy() && next->GetComponent<Button>()->interactable; }, 15));
    EXPECT_EQ(Audio::CountPlays("level-end"), 1);
    play.Shot(shot + "4-next");
    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(WaitForScene("LoadingScene", 5));
    // The number is one less than the one in the scene's name: 17 leads to "18. Minigame Selection
    // Scene", as 1 leads to "2. Selection Scene" in the next test.
    EXPECT_EQ(LoadingScene::SceneNumber, 17);
}

TEST_P(BattlePlaythrough, FromTheMapLosesPlaysAgainAndGoesBackToTheSelectionAndTheMap) {
    d.LoadScene("2. Selection Scene");
    ASSERT_TRUE(d.Until([] { return !GameManager::gamePaused; }, 10));
    d.Seconds(2);
    d.TapWidget("Canvas/MinigameButton");
    ASSERT_TRUE(WaitForScene("18. Minigame Selection Scene")) << d.SceneName() << " " << LoadingScene::SceneNumber;
    d.Seconds(1.5f);
    play.Shot(shot + "0-selection");
    // The item is found under "Items" rather than on the canvas, so it is tapped at its own
    // position instead of by TapWidget.
    d.Tap(d.Find("Items/Minigame1")->position().xy());
    ASSERT_TRUE(WaitForScene(BattlePlay::kScene));

    ASSERT_TRUE(play.WaitForFight());
    // A cast to a reference throws std::bad_cast if another advertising service is installed, so
    // the test fails here instead of reading wrong calls.
    auto& ads = dynamic_cast<RecordingAdvertising&>(AdvertisingService::Get());
    // Calls made on the way here stay in the list, so the loss is measured as exactly one more.
    const size_t adsBefore = ads.calls.size();
    ASSERT_TRUE(play.LoseFight());
    play.Shot(shot + "2-hit");
    EXPECT_EQ(ads.calls.size(), adsBefore + 1);
    EXPECT_EQ(ads.calls.back(), "ShowInterstitial");
    for (ObjectRef& o : play.game()->otherCars) EXPECT_FALSE(o->GetComponent<AICarScript>()->gameStart);
    GameObject* popup = d.Find("Canvas/LosePopUp");
    // LoseFight returns on the step that brings the loss, so the popup must still be hidden now
    // and then appear within 1.2 seconds.
    EXPECT_FALSE(popup->activeInHierarchy());
    ASSERT_TRUE(d.Until([&] { return popup->activeInHierarchy(); }, 1.2f));
    d.Seconds(0.5f);
    play.Shot(shot + "5-lose");

    d.TapWidget("Canvas/LosePopUp/Panel/ReplayButton");
    // The popup is looked up again on every check, because the replay loads the scene anew and
    // `popup` may then point to a destroyed object. Missing and hidden both count as gone.
    ASSERT_TRUE(d.Until([&] { return !d.Find("Canvas/LosePopUp") || !d.Find("Canvas/LosePopUp")->activeInHierarchy(); }, 5));
    EXPECT_EQ(d.SceneName(), BattlePlay::kScene);  // straight back in, not through the loading screen
    ASSERT_TRUE(play.WaitForFight());
    EXPECT_FALSE(play.game()->lost());
    // The replay begins with a full stock, whatever was fired before.
    EXPECT_EQ(static_cast<int>(play.game()->rockets.size()), play.game()->magazine());

    d.TapWidget("Canvas/BackButton");
    ASSERT_TRUE(WaitForScene("LoadingScene", 5));
    ASSERT_TRUE(WaitForScene("18. Minigame Selection Scene"));
    d.Seconds(1.5f);
    d.TapWidget("Canvas/BackButton");
    ASSERT_TRUE(WaitForScene("LoadingScene", 5));
    // Read while the loading scene is still up, this tells where the button leads before the map
    // itself opens.
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
    ASSERT_TRUE(WaitForScene("2. Selection Scene"));
}

// Both tests run on each of the three screens, six runs in all.
INSTANTIATE_TEST_SUITE_P(Screens, BattlePlaythrough,
                         ::testing::Values(ScreenSize{1280, 720, "16x9"}, ScreenSize{1024, 768, "4x3"},
                                           ScreenSize{1560, 720, "19x9"}),
                         [](const auto& info) { return std::string(info.param.name); });
