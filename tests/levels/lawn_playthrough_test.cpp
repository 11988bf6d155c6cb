// The lawn level from its start to the next button, through input alone, on a 16:9 screen, a 4:3
// tablet and a 19.5:9 phone.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "shell/loading_scene.h"
#include "tests/support/fresh_run.h"
#include "tests/levels/lawn_play.h"

using namespace rt;

namespace {
struct ScreenSize {
    int width, height;
    const char* name;
};
class LawnPlaythrough : public ::testing::TestWithParam<ScreenSize> {};
}  // namespace

TEST_P(LawnPlaythrough, MowSowAndWaterThenTheNextButtonOpensTheCastleThroughTheLoadingScreen) {
    FreshRunState fresh;
    EngineOptions options;
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    Driver d(options);
    d.LoadScene(LawnPlay::kScene);
    LawnPlay play(d);
    LawnmowerScript* level = play.level();
    ASSERT_NE(level, nullptr);
    const std::string shot = std::string("lawn-") + GetParam().name + "-";
    d.Seconds(2);
    play.Shot(shot + "1-intro");

    ASSERT_TRUE(play.WaitForMowing());
    d.PressWidget(LawnPlay::kDriveButton);
    d.Seconds(2.5f);
    play.Shot(shot + "2-mowing");
    ASSERT_TRUE(d.Until([&] { return level->direction.size() == 1; }, 20));
    d.Seconds(1.5f);
    play.Shot(shot + "2b-last-row");
    ASSERT_TRUE(d.Until([&] { return level->direction.empty(); }, 20));
    d.ReleaseWidget();
    GameObject* mower = level->lawnmower.get();
    ASSERT_TRUE(d.Until([&] { return mower->position().x == 20; }, 5));

    ASSERT_TRUE(play.WaitForTool());
    play.Shot(shot + "3-sowing");
    GameObject* packet = level->seeds.front().get();
    d.PointerDown(ColliderBounds(packet).Center());
    d.PointerMove(ColliderBounds(packet).Center() + Vec2{0.5f, 1.5f});
    play.Shot(shot + "3b-packet-held");
    d.PointerUp();
    for (int pot : {0, 1, 2}) ASSERT_TRUE(play.Sow(pot)) << "pot " << pot;

    ASSERT_TRUE(play.WaitForTool());
    play.Shot(shot + "4-watering");
    ASSERT_TRUE(play.Water(0));
    d.Seconds(1.6f);
    play.Shot(shot + "4b-pouring");
    ASSERT_TRUE(play.Water(1));
    ASSERT_TRUE(play.Water(2));
    d.Seconds(5);
    play.Shot(shot + "5-growing");

    int vibrations = Device::VibrationCount();
    ASSERT_TRUE(play.WaitForNextButton());
    d.Seconds(0.5f);
    play.Shot(shot + "6-end");
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1);
    for (int pot : {0, 1, 2}) EXPECT_TRUE(LawnPlay::Pot(pot)->Find("Flower")->activeSelf()) << "pot " << pot;

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 4);
}

INSTANTIATE_TEST_SUITE_P(Screens, LawnPlaythrough,
                         ::testing::Values(ScreenSize{1280, 720, "16x9"}, ScreenSize{1024, 768, "4x3"},
                                           ScreenSize{1560, 720, "19x9"}),
                         [](const auto& info) { return std::string(info.param.name); });
