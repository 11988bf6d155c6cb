// The Ferris wheel level from its start to the next button, through input alone, on a 16:9
// screen, a 4:3 tablet and a 19.5:9 phone.
#include <gtest/gtest.h>

#include "engine/fx/animator.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "shell/loading_scene.h"
#include "tests/levels/ferris_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
class FerrisPlaythrough : public ::testing::TestWithParam<ScreenShape> {};

// The carried car is wholly inside the view.
bool CarInView(GameObject* car) {
    Camera* cam = Camera::main();
    Bounds b = ColliderBounds(car);
    float half = cam->HalfWidth(), halfH = cam->orthographicSize;
    return b.valid && b.min.x >= -half && b.max.x <= half && b.min.y >= -halfH && b.max.y <= halfH;
}
}  // namespace

TEST_P(FerrisPlaythrough, TapTheBrokenCarsSteerTheNewOnesInThenTheNextButtonOpensTheRollercoaster) {
    FreshRunState fresh;
    Driver d(OnScreen(GetParam()));
    d.LoadScene(FerrisPlay::kScene);
    FerrisPlay play(d);
    FerrisWheelScript* level = play.level();
    ASSERT_NE(level, nullptr);
    const std::string shot = std::string("ferris-") + GetParam().name + "-";
    d.Seconds(2);
    play.Shot(shot + "1-intro");

    ASSERT_TRUE(play.WaitForTapping());
    play.Shot(shot + "2-broken-cars");
    ASSERT_TRUE(play.TapAllCars());
    d.Seconds(0.3f);
    play.Shot(shot + "3-cars-falling");

    // The crane comes with the second text, then the arrow panels; the arrow to press pulses.
    ASSERT_TRUE(d.Until([&] { return level->textObject->localScale().x == 1; }, 10));
    play.Shot(shot + "3b-second-text");
    ASSERT_TRUE(play.WaitForSteering());
    d.Step(2);
    play.Shot(shot + "4-steering");
    auto pulsing = [](const char* path) { return World::FindPath(path)->GetComponent<Animator>()->enabled(); };
    EXPECT_TRUE(pulsing(FerrisPlay::kLeft) || pulsing(FerrisPlay::kRight) || pulsing(FerrisPlay::kUp) ||
                pulsing(FerrisPlay::kDown));
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(play.WaitForSteering()) << "car " << i;
        EXPECT_TRUE(CarInView(level->CarriedCar())) << "car " << i;
        ASSERT_TRUE(play.DeliverNext()) << "car " << i;
        if (i == 0) {
            d.Seconds(0.2f);
            play.Shot(shot + "5-first-car-in");
        }
    }

    int vibrations = Device::VibrationCount();
    ASSERT_TRUE(play.WaitForNextButton());
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1);
    d.Seconds(1.0f);
    play.Shot(shot + "6-end");
    // Every place shows its new car and the wheel turns.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(FerrisPlay::Place(i)->GetChild(0)->activeInHierarchy()) << "place " << i;
    EXPECT_TRUE(level->ferrisWheel->GetComponent<Animator>()->enabled());

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 6);
}

INSTANTIATE_TEST_SUITE_P(Screens, FerrisPlaythrough,
                         ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
