// The lawn level from its start to the next button, through input alone, on a 16:9 screen, a 4:3
// tablet and a 19.5:9 phone.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "shell/loading_scene.h"
#include "tests/support/fresh_run.h"
#include "tests/levels/castle_play.h"
#include "tests/levels/lawn_play.h"

using namespace rt;

namespace {
// Plays the lawn once per screen shape, taking screenshots at each stage and checking what the
// stage left behind. Mowing is driven by hand here instead of through Mow, so that the test can
// stop in the middle of it while the button stays held. Sowing and watering then go through the
// play object, whose steps wait for the level to be ready before each drag. The run ends by
// following the next button into the castle scene.
class LawnPlaythrough : public ::testing::TestWithParam<ScreenShape> {};
}  // namespace

TEST_P(LawnPlaythrough, MowSowAndWaterThenTheNextButtonOpensTheCastleThroughTheLoadingScreen) {
    FreshRunState fresh;
    Driver d(OnScreen(GetParam()));
    d.LoadScene(LawnPlay::kScene);
    LawnPlay play(d);
    LawnmowerScript* level = play.level();
    ASSERT_NE(level, nullptr);
    const std::string shot = std::string("lawn-") + GetParam().name + "-";
    d.Seconds(2);
    play.Shot(shot + "1-intro");

    ASSERT_TRUE(play.WaitForMowing());
    // Held from here until the last row is cut; the shots and the width check happen while the
    // mower is driving.
    d.PressWidget(LawnPlay::kDriveButton);
    d.Seconds(2.5f);
    play.Shot(shot + "2-mowing");
    // The list loses an entry as rows are finished, so one entry left means the last row is under
    // way.
    ASSERT_TRUE(d.Until([&] { return level->direction.size() == 1; }, 20));
    d.Seconds(1.5f);
    play.Shot(shot + "2b-last-row");
    // The mower stays whole in view on every row, this screen's shape included.
    float half = Camera::main()->HalfWidth(), widest = 0;
    // The condition doubles as a sampler: each time it is polled it widens the record, then tells
    // whether mowing is over. Taking -b.min.x as well counts the left side, so a mower spanning -7
    // to -4 gives 7.
    ASSERT_TRUE(d.Until([&] {
        Bounds b = LevelScript::SpriteBounds(level->lawnmower.get());
        widest = std::max({widest, b.max.x, -b.min.x});
        return level->direction.empty();
    }, 20));
    EXPECT_LT(widest, half);
    d.ReleaseWidget();
    GameObject* mower = level->lawnmower.get();
    // An exact comparison, so the mower has to come to rest at precisely 20 and not merely pass
    // it.
    ASSERT_TRUE(d.Until([&] { return mower->position().x == 20; }, 5));

    ASSERT_TRUE(play.WaitForTool());
    play.Shot(shot + "3-sowing");
    GameObject* packet = level->seeds.front().get();
    // Picks a packet up and lets it go after a short move, just for the picture; the sowing below
    // then begins with a fresh drag.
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
    ASSERT_TRUE(d.Until([&] { return LawnPlay::Pot(0)->Find("Sprout")->activeSelf(); }, 10));
    d.Seconds(4.2f);
    play.Shot(shot + "5-growing");

    // Taken after the watering, so the check below allows exactly one vibration between here and
    // the end.
    int vibrations = Device::VibrationCount();
    ASSERT_TRUE(play.WaitForNextButton());
    d.Seconds(0.5f);
    play.Shot(shot + "6-end");
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1);
    for (int pot : {0, 1, 2}) EXPECT_TRUE(LawnPlay::Pot(pot)->Find("Flower")->activeSelf()) << "pot " << pot;

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    // Read while the loading screen is still up, before the castle scene replaces it.
    EXPECT_EQ(LoadingScene::SceneNumber, 4);
    EXPECT_TRUE(d.Until([&] { return d.SceneName() == CastlePlay::kScene; }, 8));
}

INSTANTIATE_TEST_SUITE_P(Screens, LawnPlaythrough,
                         ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
// Runs the same test body over a second list of screens; the separate prefix keeps the two sets of
// test names apart.
INSTANTIATE_TEST_SUITE_P(TouchOnly, LawnPlaythrough, ::testing::ValuesIn(kTouchOnlyScreens),
                         [](const auto& info) { return std::string(info.param.name); });
