// Popups that pause the game and scene changes: once a scene is being left nothing pauses it, and
// every scene opens with time running and the game not paused.
#include <gtest/gtest.h>

#include <functional>

#include "main_menu_env.h"
#include "menus/setting_script.h"
#include "minigames/minigame1_script.h"
#include "minigames/minigame3_script.h"
#include "shell/scene_change.h"
#include "shell/ads_script.h"

using namespace rt;

namespace {
const char* kMap = "2. Selection Scene";
const char* kFactory = "3. Factory Rescue Scene";

void TapFactory(Driver& d) { d.Tap(World::FindPath("Map/Factory")->position().xy() + Vec2(0, 2)); }
bool Running() { return Time::timeScale == 1 && !GameManager::gamePaused; }
}  // namespace

TEST(SceneChangePause, RateUsFallingDueWhileTheMapIsLeftStopsNeitherTheChangeNorTheLevel) {
    // The popup falls due 1.55 s after the map opens: in the change's real-time wait (tap at
    // 0.5 s), or in its first wait (tap at 1.0 s). Either way the next level must open and run.
    for (float tapAt : {0.5f, 1.0f}) {
        MenuRun run(/*online=*/true);
        Settings::SetInt("FirstTime", 1);
        RateUsScript::iterationCounter = 0;
        run.d.LoadScene(kMap);
        run.d.Seconds(tapAt);
        TapFactory(run.d);
        run.d.Seconds(1.1f);
        EXPECT_FALSE(RateUsScript::instance && RateUsScript::instance->popUpShown()) << tapAt;
        EXPECT_TRUE(Running()) << tapAt;
        ASSERT_TRUE(run.d.Until([&] { return run.d.SceneName() == "LoadingScene"; }, 3)) << tapAt;
        ASSERT_TRUE(run.d.Until([&] { return run.d.SceneName() == kFactory; }, 5)) << tapAt;
        EXPECT_TRUE(Running()) << tapAt;
    }
}

TEST(SceneChangePause, ASceneLeftPausedOpensTheNextWithTimeRunning) {
    MenuRun run(/*online=*/false);
    Settings::SetInt("FirstTime", 1);
    run.d.LoadScene(kMap);
    run.d.Seconds(0.5f);
    Time::timeScale = 0;  // as a popup left them
    GameManager::gamePaused = true;
    LoadingScene::LoadScene(2);
    run.d.Step();
    ASSERT_EQ(run.d.SceneName(), "LoadingScene");
    EXPECT_TRUE(Running());
    ASSERT_TRUE(run.d.Until([&] { return run.d.SceneName() == kFactory; }, 5));
    EXPECT_TRUE(Running());
}

TEST(SceneChangePause, NoPopupOpensOnceTheSceneIsBeingLeft) {
    MenuRun run(/*online=*/true);
    Settings::SetInt("FirstTime", 1);
    run.d.LoadScene(kMap);
    run.d.Seconds(0.3f);
    TapFactory(run.d);
    World::FindFirst<SettingScript>(true)->SettingButtonPressed();
    RateUsScript::instance->ShowRateUsPopUp();
    run.d.Seconds(0.6f);
    EXPECT_FALSE(World::FindFirst<SettingScript>(true)->settingPopUpEnabled);
    EXPECT_FALSE(RateUsScript::instance->popUpShown());
    EXPECT_TRUE(Running());
    ASSERT_TRUE(run.d.Until([&] { return run.d.SceneName() == "LoadingScene"; }, 3));

    // The main menu's consent popup, opened by its privacy button after play was pressed.
    run.OpenMainMenu();
    run.FinishIntro();
    run.d.TapWidget("Canvas/PlayButton");
    World::FindFirst<AdsScript>()->PrivacyPolicyButtonPressed();
    run.d.Step();
    EXPECT_FALSE(World::FindFirst<AdsScript>()->consentPopUpOpen());
    EXPECT_EQ(Time::timeScale, 1);
    ASSERT_TRUE(run.d.Until([&] { return run.d.SceneName() == "LoadingScene"; }, 3));
}

// Play again in a minigame leaves the scene too: the settings popup stays shut on the way.
TEST(SceneChangePause, NoPopupOpensWhileAMinigameStartsAgain) {
    struct Case {
        const char* scene;
        std::function<void()> replay;
    };
    const Case cases[] = {
        {"15. Minigame 1 Scene", [] { World::FindFirst<Minigame1Script>()->ReplayButtonPressed(); }},
        {"17. Minigame 3 Scene", [] { World::FindFirst<Minigame3Script>()->ReplayButtonPressed(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        MenuRun run(/*online=*/false);
        run.d.LoadScene(c.scene);
        run.d.Seconds(1.5f);
        c.replay();
        run.d.Seconds(0.3f);
        World::FindFirst<SettingScript>(true)->SettingButtonPressed();
        run.d.Step();
        EXPECT_FALSE(World::FindFirst<SettingScript>(true)->settingPopUpEnabled);
        EXPECT_TRUE(Running());
        EXPECT_TRUE(run.d.Until([&] { return run.d.SceneName() == c.scene && !SceneChange::Begun(); }, 4));
    }
}
