// The lighthouse level through input alone on a 16:9 screen, a 4:3 tablet and a 19.5:9 phone:
// the trees lifted away by the crane, the cement made in the popup, and the cracks filled one
// after another; the level then ends and its next button opens the map.
#include <gtest/gtest.h>

#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/levels/lighthouse_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

class LighthousePlaythrough : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(LighthousePlaythrough, TreesCementAndCracksThenTheNextButtonOpensTheMap) {
    ResetRunState();
    Driver d(OnScreen(GetParam()));
    d.LoadScene(LighthousePlay::kScene);
    LighthousePlay play(d);
    LightHouseScript* l = play.level();
    ASSERT_NE(l, nullptr);
    const std::string shot = std::string("lighthouse-") + GetParam().name + "-";
    d.Seconds(1.5f);
    play.Shot(shot + "1-text");

    // Task 1: the crane stays in view while it is steered along the shore.
    ASSERT_TRUE(play.WaitForSteering());
    play.Shot(shot + "2-crane");
    GameObject* cam = World::FindPath("Main Camera");
    float half = cam->GetComponent<Camera>()->HalfWidth();
    std::vector<ObjectRef> trees = l->fallenTrees;
    bool inView = true;
    while (!l->fallenTrees.empty()) {
        ASSERT_TRUE(play.WaitForSteering());
        size_t before = l->fallenTrees.size();
        ASSERT_TRUE(play.SteerOnto(l->fallenTrees.back().get()));
        float x = l->crane->position().x;
        inView = inView && x >= cam->position().x - half && x <= cam->position().x + half;
        ASSERT_TRUE(d.Until([&] { return l->fallenTrees.size() < before; }, 20));
    }
    EXPECT_TRUE(inView);
    for (const ObjectRef& t : trees) EXPECT_FALSE(t->activeInHierarchy()) << t->name;
    ASSERT_TRUE(d.Until([&] { return l->cheerTextObject->localScale().x == 1; }, 20));
    play.Shot(shot + "3-trees-cleared");

    // Task 2: every heap and the water into the mixer.
    ASSERT_TRUE(d.Until([&] { return l->useShovel && !l->stop; }, 40));
    play.Shot(shot + "4-cement-popup");
    ASSERT_TRUE(play.MakeCement());
    EXPECT_TRUE(l->itemsToPut.empty());
    ASSERT_TRUE(d.Until([&] { return l->useCementTool && !l->stop; }, 40));
    EXPECT_FALSE(l->cementMakingPopUp->activeInHierarchy());
    play.Shot(shot + "5-cracks");

    // Task 3: each crack fills only while it is rubbed; the others wait untouched.
    std::vector<ObjectRef> cracks = l->crackArea;
    for (size_t n = 0; n < cracks.size(); ++n) {
        ASSERT_TRUE(play.FillCrack(n == 0)) << "crack " << n;
        for (size_t i = 0; i < cracks.size(); ++i)
            EXPECT_FLOAT_EQ(play.PatchAlpha(cracks[i]), i <= n ? 1.0f : 0.0f) << "crack " << i << " after " << n;
    }
    ASSERT_TRUE(d.Until([&] { return l->cheerTextObject->localScale().x == 1; }, 20));
    play.Shot(shot + "6-cracks-filled");

    ASSERT_TRUE(play.WaitForNextButton());
    play.Shot(shot + "7-end");
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 1);
    // The view shows the mended wall when the next button comes.
    EXPECT_NEAR(cam->position().x, 0, 0.01f);
    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, LighthousePlaythrough, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
