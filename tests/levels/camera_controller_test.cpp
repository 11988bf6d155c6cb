// The camera controller of wide scenes: limits from the background's width, scrolling by a drag
// anywhere but on a widget, held off by `stop`, frozen while paused or switched off.
#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/platform/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
const std::string kFixture = RT_TEST_DIR "/fixtures/level_camera.json";

struct CameraTest : ::testing::Test {
    void SetUp() override {
        d.LoadSceneFile(kFixture);
        cc = CameraControllerIndependentScript::instance.get();
        ASSERT_NE(cc, nullptr);
        cc->SetCameraRelatedSettings();
    }
    float CamX() const { return World::FindPath("Main Camera")->position().x; }
    // World units per screen pixel at the test screen (1280 x 720, half-height 5.4).
    static float Unit() { return 10.8f / static_cast<float>(Screen::height); }
    FreshRunState fresh;
    Driver d;
    CameraControllerIndependentScript* cc = nullptr;
};
}  // namespace

TEST_F(CameraTest, LimitsFollowTheBackgroundAndADragScrollsWithinThem) {
    // Half the view is 5.4 x 1280 / 720 = 9.6; the background spans -14.2 .. 24.2.
    EXPECT_NEAR(cc->minimum_CameraX, -4.6f, 1e-4f);
    EXPECT_NEAR(cc->maximum_CameraX, 14.6f, 1e-4f);

    d.ScreenDown({900, 500});
    EXPECT_TRUE(cc->onTouchMove);
    d.ScreenMove({500, 300});  // the finger moves 400 px left: the picture follows it
    EXPECT_NEAR(CamX(), 400 * Unit(), 1e-3f);
    Vec3 cam = World::FindPath("Main Camera")->position();
    EXPECT_FLOAT_EQ(cam.y, 0);  // never vertically
    EXPECT_FLOAT_EQ(cam.z, -10);
    d.ScreenMove({-900, 300});
    EXPECT_FLOAT_EQ(CamX(), 14.6f);
    d.ScreenMove({1280, 300});
    EXPECT_FLOAT_EQ(CamX(), -4.6f);
    d.ScreenUp();
    EXPECT_FALSE(cc->onTouchMove);
    d.ScreenMove({0, 300});
    EXPECT_FLOAT_EQ(CamX(), -4.6f);
}

TEST_F(CameraTest, APressThatStartsOnAButtonDoesNotScroll) {
    d.PressWidget("Canvas/Button");
    EXPECT_FALSE(cc->onTouchMove);
    d.ScreenMove({100, 600});
    d.ScreenMove({1200, 100});
    EXPECT_FLOAT_EQ(CamX(), 0);
    d.ScreenUp();
}

TEST_F(CameraTest, StopFreezesADragAtOnceAndClearingItJumpsToTheFinger) {
    d.ScreenDown({900, 400});
    d.ScreenMove({800, 400});
    float x = CamX();
    EXPECT_NEAR(x, 100 * Unit(), 1e-3f);
    CameraControllerIndependentScript::stop = true;
    d.ScreenMove({500, 400});
    d.ScreenMove({400, 400});
    EXPECT_FLOAT_EQ(CamX(), x);
    CameraControllerIndependentScript::stop = false;
    d.ScreenMove({400, 400});
    EXPECT_NEAR(CamX(), 500 * Unit(), 1e-3f);  // from where the drag began
    d.ScreenUp();

    // Set before the press, no drag starts; clearing it mid-press does not start one.
    CameraControllerIndependentScript::stop = true;
    d.ScreenDown({900, 400});
    CameraControllerIndependentScript::stop = false;
    d.ScreenMove({200, 400});
    EXPECT_FALSE(cc->onTouchMove);
    EXPECT_NEAR(CamX(), 500 * Unit(), 1e-3f);
    d.ScreenUp();
}

TEST_F(CameraTest, ABackgroundNarrowerThanTheViewPinsTheCamera) {
    World::FindPath("Background")->GetComponent<SpriteRenderer>()->SetSize({10, 10.8f});
    cc->SetCameraRelatedSettings();
    EXPECT_GT(cc->minimum_CameraX, cc->maximum_CameraX);
    d.ScreenDown({200, 600});
    for (float x : {900.0f, 100.0f, 1250.0f, 640.0f}) {
        d.ScreenMove({x, 400});
        EXPECT_FLOAT_EQ(CamX(), cc->minimum_CameraX) << x;
    }
    d.ScreenUp();
}

TEST_F(CameraTest, NothingMovesWhilePausedOrSwitchedOff) {
    GameManager::gamePaused = true;
    d.ScreenDown({900, 400});
    d.ScreenMove({300, 400});
    EXPECT_FALSE(cc->onTouchMove);
    EXPECT_FLOAT_EQ(CamX(), 0);
    d.ScreenUp();
    GameManager::gamePaused = false;

    d.ScreenDown({900, 400});
    d.ScreenMove({800, 400});
    float x = CamX();
    cc->SetEnabled(false);
    d.ScreenMove({300, 400});
    EXPECT_FLOAT_EQ(CamX(), x);
    // Switched off, the drag is over: the finger lifted meanwhile leaves no stale drag that
    // would move the view (or jump it) once the controller is on again.
    d.ScreenUp();
    cc->SetEnabled(true);
    d.ScreenMove({700, 400});
    EXPECT_FALSE(cc->onTouchMove);
    EXPECT_FLOAT_EQ(CamX(), x);
    // Nor when the finger stays down through it: a new press starts a new drag.
    d.ScreenDown({900, 400});
    cc->SetEnabled(false);
    cc->SetEnabled(true);
    d.ScreenMove({300, 400});
    EXPECT_FLOAT_EQ(CamX(), x);
    d.ScreenUp();
    d.ScreenDown({900, 400});
    d.ScreenMove({800, 400});
    EXPECT_NEAR(CamX(), x + 100 * Unit(), 1e-3f);
}
