// The rate-us popup: counted scene starts, the later and rate buttons, offline.
#include <gtest/gtest.h>

#include "gate_answer.h"
#include "main_menu_env.h"
#include "engine/ui/ui.h"

using namespace rt;

namespace {
// Restarts one small scene again and again, because the popup is decided at each scene start from
// a static counter that outlives the scene. A counted start with the counter above zero uses up
// one; at zero the popup opens, provided the device is online and the app has not been rated.
// Tests either let the counter run down or set it directly to reach the start they need, then
// check the popup together with what it holds: the pause flag, the time scale, the cover and the
// home button.
const std::string kScene = RT_TEST_DIR "/fixtures/mainmenu_rate_us_scene.json";
bool PopupUp() { return MenuRun::Object("RateUs/Panel")->activeInHierarchy(); }
Image* Cover() { return MenuRun::Object("RateUs/Cover")->GetComponent<Image>(); }

// Starts the scene and waits long enough for a popup that is due to be fully up.
bool StartAndWait(Driver& d) {
    d.LoadSceneFile(kScene);
    // The popup is fully up at 1.55 + 0.5 = 2.05 s, which leaves 0.15 s to spare.
    d.Seconds(2.2f);
    return PopupUp();
}
}  // namespace

TEST(RateUs, OpensAtTheThirdCountedStartAndAgainFiveAfterLater) {
    MenuRun run;
    // A fresh run begins with the counter at 2, so two starts bring it to 1 and 0 and the third
    // one opens.
    EXPECT_FALSE(StartAndWait(run.d));
    EXPECT_EQ(RateUsScript::iterationCounter, 1);
    EXPECT_FALSE(StartAndWait(run.d));
    EXPECT_EQ(RateUsScript::iterationCounter, 0);

    // Third start: the cover darkens over 0.5 s from 1.55 s on, then the popup holds the game.
    run.d.LoadSceneFile(kScene);
    run.d.Seconds(1.5f);
    EXPECT_FALSE(GameManager::gamePaused);
    run.d.Seconds(0.1f);
    // At 1.6 s the darkening has only begun, yet the game is already paused and the cover takes
    // touches, so nothing can be tapped before the panel appears.
    EXPECT_TRUE(GameManager::gamePaused);
    EXPECT_TRUE(Cover()->raycastTarget);
    EXPECT_FALSE(MenuRun::Object("Canvas/HomeButton")->activeSelf());
    EXPECT_FALSE(PopupUp());
    run.d.Seconds(0.5f);
    ASSERT_TRUE(PopupUp());
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_NEAR(Cover()->color.a, 0.5f, 1e-4);
    EXPECT_EQ(RateUsScript::iterationCounter, 0);  // opening leaves the counter alone
    // The cover takes every touch that misses the popup's buttons.
    EXPECT_TRUE(UI::IsPointerOverWidget({50, 650}));

    run.d.TapWidget("RateUs/Panel/LaterButton");
    EXPECT_FALSE(PopupUp());
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(GameManager::gamePaused);
    // Touches pass through at once, while the darkness still needs half a second to clear.
    EXPECT_FALSE(Cover()->raycastTarget);
    EXPECT_TRUE(MenuRun::Object("Canvas/HomeButton")->activeSelf());
    // With 4 left, the next starts leave 3, 2, 1 and 0, and the fifth opens the popup.
    EXPECT_EQ(RateUsScript::iterationCounter, 4);
    run.d.Seconds(0.55f);
    EXPECT_NEAR(Cover()->color.a, 0, 1e-4);

    for (int skipped = 4; skipped > 0; --skipped) {
        EXPECT_FALSE(StartAndWait(run.d)) << skipped;
        EXPECT_EQ(RateUsScript::iterationCounter, skipped - 1);
    }
    EXPECT_TRUE(StartAndWait(run.d));
}

TEST(RateUs, RatingOpensTheStoreListingAndTheAppIsNeverAskedAgain) {
    MenuRun run;
    RateUsScript::iterationCounter = 0;
    ASSERT_TRUE(StartAndWait(run.d));
    run.d.TapWidget("RateUs/Panel/RateButton");
    gate::AnswerRight(run.d);
    EXPECT_FALSE(PopupUp());
    EXPECT_EQ(Settings::GetInt("IsWeRated"), 1);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(GameManager::gamePaused);
    ASSERT_EQ(Device::OpenedURLs().size(), 1u);
    EXPECT_EQ(Device::OpenedURLs()[0], std::string(RT_STORE_ADDRESS) + "/store/apps/details?id=" + Device::PackageIdentifier());
    // The counter would allow the popup at every start from here, so only the stored rating keeps
    // it shut below.
    EXPECT_EQ(RateUsScript::iterationCounter, 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(StartAndWait(run.d));
    EXPECT_FALSE(GameManager::gamePaused);
    EXPECT_TRUE(MenuRun::Object("Canvas/HomeButton")->activeSelf());
}

TEST(RateUs, OfflineItNeverOpensAndTheCounterWaitsAtZero) {
    MenuRun run(/*online=*/false);
    // The first start uses up the last count; the other two are due but offline, and must not push
    // the counter below zero.
    RateUsScript::iterationCounter = 1;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(StartAndWait(run.d));
    EXPECT_EQ(RateUsScript::iterationCounter, 0);
    EXPECT_FALSE(GameManager::gamePaused);
    EXPECT_TRUE(MenuRun::Object("Canvas/HomeButton")->activeSelf());
    // Being offline only postpones the popup: the first start with a connection shows it.
    Device::ForceReachability(true);
    EXPECT_TRUE(StartAndWait(run.d));
}

TEST(RateUs, AStartThatDoesNotCountLeavesTheCounterAlone) {
    MenuRun run;
    for (int i = 0; i < 3; ++i) {
        SceneManager::LoadSceneFile(kScene);
        // Applying the load by hand makes the script reachable before the first stepped frame, in
        // time to change its flag.
        ASSERT_TRUE(SceneManager::ApplyPendingLoad());
        MenuRun::Object("RateUs")->GetComponent<RateUsScript>()->isCounterBased = false;
        run.d.Seconds(2.2f);
        EXPECT_FALSE(PopupUp());
    }
    // Still the value a fresh run starts with, after three starts.
    EXPECT_EQ(RateUsScript::iterationCounter, 2);
}

TEST(RateUs, AtOnceWhenNotAskedToWait) {
    MenuRun run;
    RateUsScript::iterationCounter = 0;
    SceneManager::LoadSceneFile(kScene);
    ASSERT_TRUE(SceneManager::ApplyPendingLoad());
    MenuRun::Object("RateUs")->GetComponent<RateUsScript>()->waitForFewMoments = false;
    run.d.Step();
    EXPECT_TRUE(GameManager::gamePaused);
    // Only the initial delay is dropped; the cover still takes its 0.5 s to darken before the
    // panel shows.
    run.d.Seconds(0.55f);
    EXPECT_TRUE(PopupUp());
}
