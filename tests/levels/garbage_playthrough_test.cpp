// The shore's garbage cleaning level, played on the rubble gathering level with its own pieces,
// truck and pictures: every piece into the garbage truck through the arrow buttons alone, then
// the next button leads on to the lighthouse through the loading screen, on a 16:9 screen, a
// 4:3 tablet and a 19.5:9 phone.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "shell/loading_scene.h"
#include "tests/levels/rubble_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
constexpr const char* kGarbageScene = "13. Light Garbage Cleaning Scene";
}

class GarbagePlaythrough : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(GarbagePlaythrough, EveryPieceInTheGarbageTruckThenTheNextButtonLeadsToTheLighthouse) {
    ResetRunState();
    Driver d(OnScreen(GetParam()));
    d.LoadScene(kGarbageScene);
    RubblePlay play(d);
    RubbleGatheringScript* l = play.level();
    ASSERT_NE(l, nullptr);
    const std::string shot = std::string("garbage-") + GetParam().name + "-";
    d.Seconds(3.5f);
    play.Shot(shot + "1-text");

    ASSERT_TRUE(play.WaitForSteering());
    play.Shot(shot + "2-steer");
    std::vector<ObjectRef> pieces = l->fallenTrees, slots = l->rubbleInTruck;
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_TRUE(play.GatherPieces(1));
    play.Shot(shot + "3-first-in-truck");
    // The machine stays in view while it is steered to the far pieces and back.
    GameObject* cam = World::FindPath("Main Camera");
    float half = cam->GetComponent<Camera>()->HalfWidth();
    bool inView = true;
    while (!l->fallenTrees.empty()) {
        ASSERT_TRUE(play.WaitForSteering());
        size_t before = l->rubbleInTruck.size();
        ASSERT_TRUE(play.SteerOnto(l->fallenTrees.back().get()));
        float x = l->crane->position().x;
        inView = inView && x >= cam->position().x - half && x <= cam->position().x + half;
        ASSERT_TRUE(d.Until([&] { return l->moveCrane && !l->pickRubble; }, 20));
        ASSERT_TRUE(play.SteerOnto(play.Bed()));
        ASSERT_TRUE(d.Until([&] { return l->rubbleInTruck.size() < before; }, 20));
    }
    EXPECT_TRUE(inView);

    ASSERT_TRUE(play.WaitForNextButton());
    play.Shot(shot + "4-end");
    // The shore is clean and the truck full before the next button comes.
    for (const ObjectRef& slot : slots) EXPECT_TRUE(slot->activeInHierarchy()) << slot->name;
    for (const ObjectRef& piece : pieces) EXPECT_FALSE(piece->activeInHierarchy()) << piece->name;
    float truckX = l->truck->position().x;
    EXPECT_GE(truckX - 1.8f, cam->position().x - half);
    EXPECT_LE(truckX + 1.8f, cam->position().x + half);

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 13);
}

INSTANTIATE_TEST_SUITE_P(Screens, GarbagePlaythrough, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
