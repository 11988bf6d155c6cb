// The castle inflation level from its start to the next button, through input alone, on a 16:9
// screen, a 4:3 tablet and a 19.5:9 phone.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/render/sprite_renderer.h"
#include "shell/loading_scene.h"
#include "tests/support/fresh_run.h"
#include "tests/levels/castle_play.h"

using namespace rt;

namespace {
// Plays the castle level once per screen shape, from scene load to the loading screen. CastlePlay
// sends the input and waits on the level's state, and each stage needs the one before it, so a
// failed ASSERT ends the run there. Screenshots are taken between stages.
class CastlePlaythrough : public ::testing::TestWithParam<ScreenShape> {};
}  // namespace

TEST_P(CastlePlaythrough, ZipCastleAndPumpThenTheNextButtonOpensTheFerrisWheelThroughTheLoadingScreen) {
    FreshRunState fresh;
    Driver d(OnScreen(GetParam()));
    d.LoadScene(CastlePlay::kScene);
    CastlePlay play(d);
    CastleInflationScript* level = play.level();
    ASSERT_NE(level, nullptr);
    const std::string shot = std::string("castle-") + GetParam().name + "-";
    d.Seconds(2);
    play.Shot(shot + "1-intro");

    ASSERT_TRUE(play.WaitForZip());
    d.Seconds(0.8f);
    play.Shot(shot + "2-zip");
    play.PullZip(2.5f, 20, false);
    play.Shot(shot + "2b-zip-held");
    // Lets go after only 2.5 units. OpenBag then waits until the zip is usable again, grabs it
    // where it now lies and pulls 8 units.
    d.PointerUp();
    ASSERT_TRUE(play.OpenBag());
    d.Seconds(0.3f);
    play.Shot(shot + "3-castle-tap");

    ASSERT_TRUE(play.TapCastleOut());
    play.Shot(shot + "4-pump");
    ASSERT_TRUE(play.Stroke());
    ASSERT_TRUE(play.Stroke());
    play.Shot(shot + "4b-half-full");
    // Counted after two strokes, so the check below allows exactly one vibration from the
    // remaining strokes through to the next button.
    int vibrations = Device::VibrationCount();
    ASSERT_TRUE(play.PumpUp());
    d.Seconds(1.2f);
    play.Shot(shot + "5-cheer");

    ASSERT_TRUE(play.WaitForNextButton());
    d.Seconds(0.5f);
    play.Shot(shot + "6-end");
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1);
    EXPECT_EQ(level->castle->GetComponent<SpriteRenderer>()->sprite.path, "castle/castle-stage-4.svg");

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 5);
}

// GoogleTest puts the returned name into the test's name, so it must be unique within the suite
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Screens, CastlePlaythrough,
                         ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(TouchOnly, CastlePlaythrough, ::testing::ValuesIn(kTouchOnlyScreens),
                         [](const auto& info) { return std::string(info.param.name); });
