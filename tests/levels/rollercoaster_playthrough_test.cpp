// The rollercoaster level from its start to the next button, through input alone, on a 16:9
// screen, a 4:3 tablet and a 19.5:9 phone: the park's last level, which marks the chain done.
#include <gtest/gtest.h>

#include "engine/physics/collider_2d.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "levels/level_frame.h"
#include "shell/loading_scene.h"
#include "tests/levels/rollercoaster_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
class RollercoasterPlaythrough : public ::testing::TestWithParam<ScreenShape> {};

// What the child must touch, its picture and its touch area, lies inside the view and a finger's
// width (30 canvas units) clear of the screen's edge.
bool InView(const GameObject* o) {
    Camera* cam = Camera::main();
    const float m = 0.3f, w = cam->HalfWidth() - m, h = cam->orthographicSize - m;
    auto inside = [&](Bounds b) {
        return b.valid && b.min.x >= -w && b.max.x <= w && b.min.y >= -h && b.max.y <= h;
    };
    const Collider2D* touch = o->GetComponent<Collider2D>();
    return inside(LevelScript::SpriteBounds(o)) && touch && inside(touch->bounds());
}
}  // namespace

TEST_P(RollercoasterPlaythrough, MendTheTrackPlankByPlankAndScrewByScrewThenTheNextButtonOpensTheMap) {
    FreshRunState fresh;
    Driver d(OnScreen(GetParam()));
    d.LoadScene(RollercoasterPlay::kScene);
    RollercoasterPlay play(d);
    RollercoasterRepairingScript* level = play.level();
    ASSERT_NE(level, nullptr);
    const std::string shot = std::string("rollercoaster-") + GetParam().name + "-";
    d.Seconds(2);
    play.Shot(shot + "1-intro");

    ASSERT_TRUE(play.WaitFor([&] { return bool(level->repairingArea); }));
    play.Shot(shot + "2-broken-track");
    ASSERT_TRUE(play.OpenRepairView());
    d.Seconds(1.2f);
    play.Shot(shot + "3-close-up");
    ASSERT_TRUE(play.TapBrokenPlanks());

    ASSERT_TRUE(play.WaitFor([&] { return level->putPlanks; }));
    EXPECT_TRUE(InView(level->newPlanks.front().get()));
    play.Shot(shot + "4-new-plank");
    ASSERT_TRUE(play.PlacePlanks());

    ASSERT_TRUE(play.WaitFor([&] { return level->useScrews; }));
    EXPECT_TRUE(InView(level->screws.front().get()));
    play.Shot(shot + "5-screw");
    ASSERT_TRUE(play.PutScrews());

    ASSERT_TRUE(play.WaitFor([&] { return level->useScrewDriver; }));
    EXPECT_TRUE(InView(level->screwDriver.get()));
    play.Shot(shot + "6-screwdriver");
    ASSERT_TRUE(play.ScrewDriverOntoNextHole());
    ASSERT_TRUE(d.Until([&] { return play.HandleUp(); }, 3));
    play.TurnHandle(40);
    play.Shot(shot + "7-turning");
    Log::Clear();
    play.TurnHandle();
    EXPECT_TRUE(Log::Contains("destroy"));
    ASSERT_TRUE(play.TightenScrews());

    int vibrations = Device::VibrationCount();
    ASSERT_TRUE(play.WaitForNextButton());
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1);
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 1);
    // The close-up has closed on the mended track.
    EXPECT_FALSE(level->repairingPopUp->activeSelf());
    EXPECT_EQ(level->brokenRollercoaster->GetComponent<SpriteRenderer>()->sprite.path, "rollercoaster/track-repaired.svg");
    play.Shot(shot + "8-end");

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, RollercoasterPlaythrough,
                         ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
