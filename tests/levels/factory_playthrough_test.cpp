// The factory rescue level from its start to the next button, through input alone.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/levels/factory_play.h"

using namespace rt;

TEST(FactoryPlaythrough, RocksTreesFireThenTheNextButtonOpensTheMapThroughTheLoadingScreen) {
    GameManager::ResetState();
    CameraControllerIndependentScript::stop = false;
    LoadingScene::SceneNumber = 0;
    Driver d;
    d.LoadScene(FactoryPlay::kScene);
    FactoryPlay play(d);
    ASSERT_NE(play.level(), nullptr);
    d.Seconds(4);
    play.Shot("factory-1-intro");

    ASSERT_TRUE(play.WaitForDriving());
    play.Shot("factory-2-driving");
    ASSERT_TRUE(play.SmashRocks());
    EXPECT_TRUE(play.level()->rocksToDestroy.empty());

    ASSERT_TRUE(play.WaitForCrane());
    play.Shot("factory-3-crane");
    ASSERT_TRUE(play.LiftTrees());
    EXPECT_TRUE(play.level()->fallenTrees.empty());

    ASSERT_TRUE(play.WaitForHose());
    play.Shot("factory-4-fire");
    int vibrations = Device::VibrationCount();
    ASSERT_TRUE(play.PutOutFire());

    ASSERT_TRUE(play.WaitForNextButton());
    play.Shot("factory-5-end");
    EXPECT_EQ(play.level()->taskCount, 3);
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 1);
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1);

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
}
