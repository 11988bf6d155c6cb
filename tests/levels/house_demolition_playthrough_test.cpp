// The house demolition level from its start to the next button, through input alone, on a 16:9
// screen, a 4:3 tablet and a 19.5:9 phone.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/scene/world.h"
#include "shell/loading_scene.h"
#include "tests/levels/house_demolition_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

class HouseDemolitionPlaythrough : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(HouseDemolitionPlaythrough, TreesBombsBlastThenTheNextButtonOpensTheRubbleLevelThroughTheLoadingScreen) {
    ResetRunState();
    Driver d(OnScreen(GetParam()));
    d.LoadScene(HouseDemolitionPlay::kScene);
    HouseDemolitionPlay play(d);
    ASSERT_NE(play.level(), nullptr);
    const std::string shot = std::string("demolition-") + GetParam().name + "-";
    d.Seconds(3);
    play.Shot(shot + "1-intro");

    ASSERT_TRUE(play.WaitForCrane());
    play.Shot(shot + "2-crane");
    ASSERT_TRUE(play.LiftTrees());
    d.Seconds(2.4f);
    play.Shot(shot + "2b-cheer");

    ASSERT_TRUE(play.WaitForBomb(40));
    play.Shot(shot + "3-bomb");
    ASSERT_TRUE(play.PlaceBombs());
    ASSERT_TRUE(play.WaitForDetonator());
    play.Shot(shot + "4-detonator");
    int vibrations = Device::VibrationCount();
    ASSERT_TRUE(play.Detonate());
    d.Seconds(0.4f);
    play.Shot(shot + "4b-blast");

    ASSERT_TRUE(play.WaitForNextButton());
    play.Shot(shot + "5-end");
    // The plot is shown cleared before the next button: house down, rubble in its place, the
    // bombs and the detonator gone, no hint left.
    HouseDemolitionScript* l = play.level();
    EXPECT_FALSE(l->house->activeSelf());
    EXPECT_TRUE(l->houseRubble->activeInHierarchy());
    for (const ObjectRef& b : l->bombs) EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(l->bombs.size(), 3u);
    EXPECT_FALSE(l->tntIndicator->activeSelf());
    EXPECT_FALSE(l->bombIndicator->activeSelf());
    EXPECT_EQ(l->taskCount, 2);
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1);

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 8);
}

INSTANTIATE_TEST_SUITE_P(Screens, HouseDemolitionPlaythrough, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
