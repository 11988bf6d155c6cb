// The factory rescue level from its start to the next button, through input alone, on a 16:9
// screen, a 4:3 tablet and a 19.5:9 phone; again with finger events alone, as on a phone.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/scene/world.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/levels/factory_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

class FactoryPlaythrough : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(FactoryPlaythrough, RocksTreesFireThenTheNextButtonOpensTheMapThroughTheLoadingScreen) {
    ResetRunState();
    Driver d(OnScreen(GetParam()));
    d.LoadScene(FactoryPlay::kScene);
    FactoryPlay play(d);
    ASSERT_NE(play.level(), nullptr);
    auto* watch = World::Create("CameraWatch")->AddComponent<CameraWatch>();
    const std::string shot = std::string("factory-") + GetParam().name + "-";
    d.Seconds(4);
    play.Shot(shot + "1-intro");

    ASSERT_TRUE(play.WaitForDriving());
    play.Shot(shot + "2-driving");
    ASSERT_TRUE(play.SmashRocks());
    EXPECT_TRUE(play.level()->rocksToDestroy.empty());
    d.Seconds(2.4f);
    play.Shot(shot + "2b-cheer");

    ASSERT_TRUE(play.WaitForCrane());
    play.Shot(shot + "3-crane");
    ASSERT_TRUE(play.LiftTrees());
    EXPECT_TRUE(play.level()->fallenTrees.empty());
    ASSERT_TRUE(d.Until([&] { return play.level()->fire->localScale().x > 0.3f; }, 40));
    play.Shot(shot + "3b-glass");

    ASSERT_TRUE(play.WaitForHose());
    play.Shot(shot + "4-fire");
    int vibrations = Device::VibrationCount();
    ASSERT_TRUE(play.PutOutFire());

    ASSERT_TRUE(play.WaitForNextButton());
    play.Shot(shot + "5-end");
    // The factory is shown repaired before the next button: window mended, fire and soot gone.
    EXPECT_TRUE(World::FindPath("Factory/IntactWindow")->activeInHierarchy());
    EXPECT_FALSE(World::FindPath("Factory/BrokenWindow")->activeInHierarchy());
    EXPECT_FLOAT_EQ(play.level()->fire->localScale().x, 0);
    EXPECT_NEAR(World::FindPath("Main Camera")->position().x, 0, 0.01f);
    EXPECT_EQ(play.level()->taskCount, 3);
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 1);
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1);

    // The camera eases everywhere: it never jumps, nor starts or stops at once (a move that
    // changes by more than a tenth of a unit from one frame to the next).
    EXPECT_LT(watch->LargestKick(), 0.1f);

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, FactoryPlaythrough, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(TouchOnly, FactoryPlaythrough, ::testing::ValuesIn(kTouchOnlyScreens),
                         [](const auto& info) { return std::string(info.param.name); });
