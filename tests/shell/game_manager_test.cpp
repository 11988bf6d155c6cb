// Run-wide game state: start values, the pacing of interstitials between scenes, and the
// scene's game-state object.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/scene/world.h"
#include "shell/game_manager.h"
#include "shell_env.h"

using namespace rt;

TEST(GameManagerState, StartValuesOfARun) {
    GameManager::gameSpeed = 2;
    GameManager::soundState = false;
    GameManager::sceneCounter = 5;
    GameManager::ResetState();
    EXPECT_FLOAT_EQ(GameManager::gameSpeed, 0.5f);
    EXPECT_FALSE(GameManager::gamePaused);
    EXPECT_TRUE(GameManager::soundState);
    EXPECT_TRUE(GameManager::musicState);
    EXPECT_FLOAT_EQ(GameManager::bgMusicVolume, 1.0f);
    EXPECT_FLOAT_EQ(GameManager::soundValue, 1.0f);
    EXPECT_FLOAT_EQ(GameManager::musicValue, 1.0f);
    EXPECT_FALSE(GameManager::disableVibration);
    EXPECT_EQ(GameManager::sceneCounter, 0);
    EXPECT_EQ(GameManager::maxSceneCounter, 2);
    EXPECT_FALSE(GameManager::showAds);
    EXPECT_FALSE(GameManager::showAdsOnHome);
    EXPECT_FALSE(GameManager::mobAdsInitialized);
    EXPECT_FALSE(GameManager::isBannerHide);
    EXPECT_EQ(GameManager::sceneToReturnTo, 0);
    EXPECT_TRUE(GameManager::showPopUp);
    EXPECT_TRUE(GameManager::forEnablingTouchControl);
    EXPECT_FALSE(GameManager::anticlockwise);
}

// Each row: reachability, and after each paced change the expected counter and showAds.
struct PacingCase {
    const char* name;
    bool online;
    std::vector<std::pair<int, bool>> afterEachChange;
};

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, EveryThirdPacedChangeArmsAnInterstitialWhenOnline) {
    const PacingCase& c = GetParam();
    GameManager::ResetState();
    Driver d;
    Device::ForceReachability(c.online);
    GameManager gm;
    for (size_t i = 0; i < c.afterEachChange.size(); ++i) {
        gm.ShowAdsOnScene();
        EXPECT_EQ(GameManager::sceneCounter, c.afterEachChange[i].first) << "change " << i + 1;
        EXPECT_EQ(GameManager::showAds, c.afterEachChange[i].second) << "change " << i + 1;
        GameManager::showAds = false;  // the loading screen clears it when it shows the ad
    }
}

INSTANTIATE_TEST_SUITE_P(
    GameManager, Pacing,
    ::testing::Values(
        PacingCase{"Online", true,
                   {{1, false}, {2, false}, {0, true}, {1, false}, {2, false}, {0, true}, {1, false}}},
        PacingCase{"Offline", false, {{1, false}, {2, false}, {0, false}, {1, false}, {2, false}, {0, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameManagerPacing, OfflineThirdChangeClearsAnAdArmedEarlier) {
    GameManager::ResetState();
    Driver d;
    Device::ForceReachability(false);
    GameManager gm;
    GameManager::showAds = true;  // armed by a scene's advertising hook
    gm.ShowAdsOnScene();
    gm.ShowAdsOnScene();
    EXPECT_TRUE(GameManager::showAds);
    gm.ShowAdsOnScene();
    EXPECT_FALSE(GameManager::showAds);
    EXPECT_EQ(GameManager::sceneCounter, 0);
}

TEST(GameManagerObject, EachSceneRegistersItsOwnGameStateObject) {
    ShellAssets assets({"shell_selection.json"});
    Driver d(ShellOptions(assets));
    EXPECT_FALSE(GameManager::instance);
    d.LoadScene("2. Selection Scene");
    GameManager* first = GameManager::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name, "GameManager");
    ObjectId firstId = first->gameObject()->id();
    d.LoadScene("2. Selection Scene");
    GameManager* second = GameManager::instance.get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->gameObject()->id(), firstId);
    EXPECT_EQ(World::FindAll<GameManager>().size(), 1u);
}
