// The Ferris wheel level's own rules: the crane at its limits and on two axes at once, the crane
// sound, the pause, and taps on the wheel once the crane has come.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/ui.h"
#include "engine/time/clock.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"
#include "tests/levels/ferris_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
struct FerrisTest : ::testing::Test {
    void SetUp() override {
        d.LoadScene(FerrisPlay::kScene);
        level = play.level();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(play.WaitForTapping());
        ASSERT_TRUE(play.TapAllCars());
        ASSERT_TRUE(play.WaitForSteering());
    }
    static bool CraneHeard() {
        AudioSource* loop = SoundManager::instance->loopSource.get();
        return loop && loop->isPlaying() && loop->clip.name == "crane-motor";
    }
    Vec3 Crane() const { return level->crane->position(); }
    // The carried car is wholly in view, clear of the arrow buttons.
    bool CarInTheClear() const {
        Camera* cam = Camera::main();
        Bounds b = ColliderBounds(level->CarriedCar());
        if (!b.valid || b.min.x < -cam->HalfWidth() || b.max.x > cam->HalfWidth() || b.min.y < -cam->orthographicSize ||
            b.max.y > cam->orthographicSize)
            return false;
        for (const char* button : {FerrisPlay::kLeft, FerrisPlay::kRight, FerrisPlay::kUp, FerrisPlay::kDown}) {
            Vec3 c = UI::WorldPointOf(World::FindPath(button));
            const float kHalfButton = 0.7f;  // 140 canvas units
            if (std::abs(c.x - b.Center().x) < kHalfButton + (b.max.x - b.min.x) / 2 &&
                std::abs(c.y - b.Center().y) < kHalfButton + (b.max.y - b.min.y) / 2)
                return false;
        }
        return true;
    }
    FreshRunState fresh;
    Driver d{OnScreen(kPlaythroughScreens[1])};  // the narrowest screen, a 4:3 tablet
    FerrisPlay play{d};
    FerrisWheelScript* level = nullptr;
};
}  // namespace

TEST_F(FerrisTest, AtALimitTheCraneAndItsSoundStopAndAnotherDirectionStartsThemAgain) {
    struct Case {
        const char* button;
        float Vec3::*axis;
        float limit;
    };
    const Case cases[] = {{FerrisPlay::kDown, &Vec3::y, level->craneMinY},
                          {FerrisPlay::kLeft, &Vec3::x, level->craneMinX},
                          {FerrisPlay::kRight, &Vec3::x, level->craneMaxX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        d.PressWidget(c.button);
        d.Step(2);
        // The way down is short: the crane may already stand at its lowest.
        if (Crane().*c.axis != c.limit) {
            EXPECT_TRUE(CraneHeard());
        }
        ASSERT_TRUE(d.Until([&] { return Crane().*c.axis == c.limit; }, 8));
        d.Step(2);
        EXPECT_FALSE(CraneHeard());
        EXPECT_EQ(Crane().*c.axis, c.limit);
        EXPECT_TRUE(CarInTheClear());
        d.ReleaseWidget();
        d.Step();
    }
    d.PressWidget(FerrisPlay::kUp);
    d.Step(2);
    EXPECT_TRUE(CraneHeard());
    EXPECT_GT(Crane().y, level->craneMinY);
    d.ReleaseWidget();
    d.Step();
    EXPECT_FALSE(CraneHeard());
}

TEST_F(FerrisTest, AHorizontalAndAVerticalButtonHeldTogetherMoveTheCraneBothWaysInOneStep) {
    Input::multiTouchEnabled = true;  // the grown-ups' switch of the settings allows two fingers
    d.PressWidget(FerrisPlay::kLeft, 0);
    d.PressWidget(FerrisPlay::kUp, 1);
    d.Step(2);
    Vec3 first = Crane();
    for (int frame = 0; frame < 6; ++frame) {
        Vec3 start = Crane();
        d.Step();
        Vec3 now = Crane();
        // Both at full speed: the same distance on each axis in every frame.
        EXPECT_NEAR(start.x - now.x, now.y - start.y, 1e-4);
    }
    EXPECT_LT(Crane().x, first.x);
    d.ReleaseWidget(1);
    d.ReleaseWidget(0);
}

TEST_F(FerrisTest, WhilePausedTheArrowsTheDeliveryAndTapsAreIgnored) {
    // Clear of every place.
    level->crane->SetPosition({level->craneMaxX, level->craneMinY, 0});
    level->cranePosition = level->crane->position();
    d.Step();
    size_t places = level->repairingArea.size();
    GameManager::gamePaused = true;
    Time::timeScale = 0;
    Vec3 held = Crane();
    d.PressWidget(FerrisPlay::kUp);
    d.Step(30);
    d.ReleaseWidget();
    EXPECT_EQ(Crane().y, held.y);
    level->crane->SetPosition({0, 5.9f, 0});  // overlapping the lowest place now
    level->cranePosition = level->crane->position();
    d.Step(5);
    d.Tap(FerrisPlay::Middle(FerrisPlay::Place(0)));
    EXPECT_EQ(level->repairingArea.size(), places);
    EXPECT_TRUE(level->moveCrane);

    GameManager::gamePaused = false;
    Time::timeScale = 1;
    d.Step(2);
    EXPECT_FALSE(level->moveCrane);  // the car goes onto the place it touches
    EXPECT_TRUE(d.Until([&] { return level->repairingArea.size() == places - 1; }, 8));
}

TEST_F(FerrisTest, OnceTheCraneHasComeATapOnAnEmptyPlaceChangesNothing) {
    size_t places = level->repairingArea.size();
    d.Tap(FerrisPlay::Middle(FerrisPlay::Place(2)));
    d.Step(30);
    EXPECT_EQ(level->repairingArea.size(), places);
    EXPECT_EQ(level->carIndicator.size(), places);
    EXPECT_FALSE(FerrisPlay::Place(2)->GetChild(0)->activeSelf());  // its new car is still to come
    EXPECT_EQ(FerrisPlay::Place(2)->childCount(), 1u);
}

TEST_F(FerrisTest, TheCableHangsFromAboveTheViewToTheHookWhereverTheCraneGoesAndEachBalloonHasOneString) {
    auto* cable = World::FindPath("CraneCable")->GetComponent<LineRenderer>();
    GameObject* hook = World::FindPath("Crane/Hook");
    d.PressWidget(FerrisPlay::kLeft);
    d.Step(20);
    d.ReleaseWidget();
    d.Step();
    ASSERT_EQ(cable->positionCount(), 2);
    EXPECT_NEAR(cable->points[1].x, hook->position().x, 1e-4);
    EXPECT_NEAR(cable->points[1].y, hook->position().y, 1e-4);
    EXPECT_EQ(cable->points[0].x, cable->points[1].x);  // straight down
    EXPECT_GT(cable->points[0].y, Camera::main()->orthographicSize);
    // Three tied strings and the cable; the string template itself draws nothing.
    EXPECT_EQ(World::FindAllWithTag("Thread").size(), 4u);
}
