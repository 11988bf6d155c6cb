// Run-wide game state: start values, the pacing of interstitials between scenes, and the
// scene's game-state object.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/platform/device.h"
#include "engine/scene/world.h"
#include "menus/rate_us_script.h"
#include "shell/game_manager.h"
#include "shell_env.h"

using namespace rt;

namespace {
// The run-wide values the game relies on, by name.
std::map<std::string, double> RunValues() {
    using G = GameManager;
    // Flags, counts and fractions are all widened to double so that a single map comparison covers
    // them and a mismatch prints the name beside the value. A name present in only one of this map
    // and kStartOfARun makes the comparison fail; a name absent from both goes unchecked.
    return {{"gameSpeed", G::gameSpeed}, {"gamePaused", G::gamePaused}, {"soundState", G::soundState},
            {"musicState", G::musicState}, {"bgMusicVolume", G::bgMusicVolume},
            {"soundValue", G::soundValue}, {"musicValue", G::musicValue},
            {"disableVibration", G::disableVibration}, {"sceneCounter", G::sceneCounter},
            {"maxSceneCounter", G::maxSceneCounter}, {"showAds", G::showAds},
            {"showAdsOnHome", G::showAdsOnHome}, {"mobAdsInitialized", G::mobAdsInitialized},
            {"isBannerHide", G::isBannerHide}, {"sceneToReturnTo", G::sceneToReturnTo},
            {"showPopUp", G::showPopUp}, {"forEnablingTouchControl", G::forEnablingTouchControl},
            {"anticlockwise", G::anticlockwise}, {"RateUsScript::iterationCounter", RateUsScript::iterationCounter}};
}
// Flags appear as 0 or 1 because RunValues turns them into doubles. The comparison is exact, which
// works here since 0.5 and the whole numbers have exact binary forms.
const std::map<std::string, double> kStartOfARun = {
    {"gameSpeed", 0.5}, {"gamePaused", 0}, {"soundState", 1}, {"musicState", 1}, {"bgMusicVolume", 1},
    {"soundValue", 1}, {"musicValue", 1}, {"disableVibration", 0}, {"sceneCounter", 0},
    {"maxSceneCounter", 2}, {"showAds", 0}, {"showAdsOnHome", 0}, {"mobAdsInitialized", 0},
    {"isBannerHide", 0}, {"sceneToReturnTo", 0}, {"showPopUp", 1}, {"forEnablingTouchControl", 1},
    {"anticlockwise", 0}, {"RateUsScript::iterationCounter", 2}};
// Read before main, before any test has touched them: what the program itself starts with.
const std::map<std::string, double> kAtProgramStart = RunValues();
}  // namespace

// Two separate claims: the snapshot taken during static initialisation equals the table, and
// ResetState brings changed values back to that same table.
TEST(GameManagerState, TheProgramStartsWithTheRunValuesAndTheTestResetRestoresThem) {
    EXPECT_EQ(kAtProgramStart, kStartOfARun);
    // Each value written here differs from its start value (2 against 0.5, 5 against 0, 7 against
    // 2, false against true), so a reset that skipped one of them would show up in the final
    // comparison.
    GameManager::gameSpeed = 2;
    GameManager::soundState = false;
    GameManager::sceneCounter = 5;
    GameManager::maxSceneCounter = 7;
    GameManager::showPopUp = false;
    GameManager::ResetState();
    std::map<std::string, double> afterReset = RunValues();
    afterReset.erase("RateUsScript::iterationCounter");  // the test fixtures set it themselves
    std::map<std::string, double> expected = kStartOfARun;
    // The key has to go from both maps, as a key left on one side alone would make them unequal.
    // The table is const, so the erase works on a copy.
    expected.erase("RateUsScript::iterationCounter");
    EXPECT_EQ(afterReset, expected);
}

// Each row: reachability, and after each paced change the expected counter and showAds.
struct PacingCase {
    // Becomes the suffix of the generated test name, so it may hold only letters and digits and
    // must be unique among the cases.
    const char* name;
    bool online;
    std::vector<std::pair<int, bool>> afterEachChange;
};

class Pacing : public ::testing::TestWithParam<PacingCase> {};

// With maxSceneCounter at 2, the counter reads 1 and 2 after the first two changes; the third puts
// it back to 0 and sets showAds if the device is online. The online row runs through two such
// rounds and into a third.
TEST_P(Pacing, EveryThirdPacedChangeArmsAnInterstitialWhenOnline) {
    const PacingCase& c = GetParam();
    // The counter is static and carries over from the previous case, while every row expects 1
    // after its first change.
    GameManager::ResetState();
    Driver d;
    Device::ForceReachability(c.online);
    // An object that belongs to no scene is enough, because the counter and the flag checked below
    // are static.
    GameManager gm;
    for (size_t i = 0; i < c.afterEachChange.size(); ++i) {
        gm.ShowAdsOnScene();
        EXPECT_EQ(GameManager::sceneCounter, c.afterEachChange[i].first) << "change " << i + 1;
        EXPECT_EQ(GameManager::showAds, c.afterEachChange[i].second) << "change " << i + 1;
        // Left set, the flag raised by change 3 would still read true after change 4, where the
        // online row expects false.
        GameManager::showAds = false;  // the loading screen clears it when it shows the ad
    }
}

// Both rows count 1, 2, 0 alike: being offline does not hold the counter back, it only keeps the
// flag false on the third change.
INSTANTIATE_TEST_SUITE_P(
    GameManager, Pacing,
    ::testing::Values(
        PacingCase{"Online", true,
                   {{1, false}, {2, false}, {0, true}, {1, false}, {2, false}, {0, true}, {1, false}}},
        PacingCase{"Offline", false, {{1, false}, {2, false}, {0, false}, {1, false}, {2, false}, {0, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The third change writes the flag in both directions. Counts 1 and 2 leave an earlier true alone;
// the third call, made offline, overwrites it with false.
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
    // The id is kept as a value because the second load replaces this object, after which the
    // pointer must not be read. Ids also tell the two objects apart if the new one lands at the
    // same address.
    ObjectId firstId = first->gameObject()->id();
    d.LoadScene("2. Selection Scene");
    GameManager* second = GameManager::instance.get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->gameObject()->id(), firstId);
    // Exactly one is left, so the first scene's object went away with its scene.
    EXPECT_EQ(World::FindAll<GameManager>().size(), 1u);
}
