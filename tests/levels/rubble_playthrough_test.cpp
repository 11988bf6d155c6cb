// The rubble gathering level from the truck's arrival to the next button, through input alone,
// on a 16:9 screen, a 4:3 tablet and a 19.5:9 phone.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "shell/loading_scene.h"
#include "tests/levels/factory_play.h"
#include "tests/levels/rubble_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

class RubblePlaythrough : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(RubblePlaythrough, EveryPieceInTheTruckThenTheNextButtonOpensTheNextLevelThroughTheLoadingScreen) {
    ResetRunState();
    Driver d(OnScreen(GetParam()));
    d.LoadScene(RubblePlay::kScene);
    RubblePlay play(d);
    RubbleGatheringScript* l = play.level();
    ASSERT_NE(l, nullptr);
    auto* watch = World::Create("CameraWatch")->AddComponent<CameraWatch>();
    const std::string shot = std::string("rubble-") + GetParam().name + "-";
    d.Seconds(1);
    play.Shot(shot + "1-truck");
    d.Seconds(2.5f);
    play.Shot(shot + "1b-text");

    ASSERT_TRUE(play.WaitForSteering());
    play.Shot(shot + "2-steer");
    // The machine stays in view while the child steers it, out to the far pieces and back.
    GameObject* cam = World::FindPath("Main Camera");
    float half = cam->GetComponent<Camera>()->HalfWidth();
    bool inView = true;
    ASSERT_TRUE(play.GatherPieces(1));
    play.Shot(shot + "3-first-in-truck");
    while (!l->fallenTrees.empty()) {
        ASSERT_TRUE(play.WaitForSteering());
        rt::GameObject* piece = l->fallenTrees.back().get();
        size_t before = l->rubbleInTruck.size();
        ASSERT_TRUE(play.SteerOnto(piece));
        float x = l->crane->position().x;
        inView = inView && x >= cam->position().x - half && x <= cam->position().x + half;
        ASSERT_TRUE(d.Until([&] { return l->moveCrane && !l->pickRubble; }, 20));
        ASSERT_TRUE(play.SteerOnto(play.Bed()));
        ASSERT_TRUE(d.Until([&] { return l->rubbleInTruck.size() < before; }, 20));
    }
    EXPECT_TRUE(inView);
    int vibrations = Device::VibrationCount();

    ASSERT_TRUE(play.WaitForNextButton());
    play.Shot(shot + "4-end");
    // The truck is shown full before the next button: every piece in it, none left on the plot,
    // the machine gone off to the right.
    for (const char* slot : {"Truck/Slot1", "Truck/Slot2", "Truck/Slot3"})
        EXPECT_TRUE(World::FindPath(slot)->activeInHierarchy()) << slot;
    for (const char* piece : {"Rubble/Piece1", "Rubble/Piece2", "Rubble/Piece3"})
        EXPECT_FALSE(World::FindPath(piece)->activeInHierarchy()) << piece;
    float truckX = l->truck->position().x;
    EXPECT_GE(truckX - 1.8f, cam->position().x - half);
    EXPECT_LE(truckX + 1.8f, cam->position().x + half);
    EXPECT_FLOAT_EQ(l->crane->position().x, l->leaveX);
    EXPECT_EQ(Device::VibrationCount(), vibrations + 1);
    EXPECT_LT(watch->LargestKick(), 0.1f);

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 9);
}

INSTANTIATE_TEST_SUITE_P(Screens, RubblePlaythrough, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
