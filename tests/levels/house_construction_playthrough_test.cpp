// The house construction level from its start to the next button, through input alone, on a
// 16:9 screen, a 4:3 tablet and a 19.5:9 phone.
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "shell/loading_scene.h"
#include "tests/levels/house_construction_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

// Each run takes one screen shape, loads the level and drives it stage by stage through
// HouseConstructionPlay, saving pictures under a prefix that holds the shape's name. The helpers
// wait on the level's own flags, so the calls must keep this order: mix, pour, steer, finish. The
// end state is then read straight from the script's fields before the next button is tapped.
class HouseConstructionPlaythrough : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(HouseConstructionPlaythrough, CementPouredBaseSetThenTheNextButtonOpensTheDecorationLevel) {
    ResetRunState();
    Driver d(OnScreen(GetParam()));
    d.LoadScene(HouseConstructionPlay::kScene);
    HouseConstructionPlay play(d);
    ASSERT_NE(play.level(), nullptr);
    const std::string shot = std::string("construction-") + GetParam().name + "-";
    d.Seconds(2);
    play.Shot(shot + "1-intro");

    ASSERT_TRUE(play.WaitForMixer());
    play.Shot(shot + "2-mixer");
    play.TapMixer();
    ASSERT_TRUE(play.WaitForShovel(false));
    play.Shot(shot + "3-popup");
    ASSERT_TRUE(play.ShovelEveryPile());
    ASSERT_TRUE(play.PourWater());
    d.Seconds(1.5f);
    play.Shot(shot + "4-cheer");

    ASSERT_TRUE(play.WaitForMixer());
    EXPECT_FALSE(play.level()->cementMakingPopUp->activeSelf());
    play.Shot(shot + "5-pour-tap");
    // Fails unless the level has set pourCement, and returns once taskCount is 2, so the crane is
    // awaited only after the pour.
    ASSERT_TRUE(play.PourTheCement());

    ASSERT_TRUE(play.WaitForCrane());
    play.Shot(shot + "6-crane");
    ASSERT_TRUE(play.SetTheBase());
    ASSERT_TRUE(play.WaitForNextButton());
    play.Shot(shot + "7-end");

    // The base stands on the full cement layer, the crane is gone and no hint is left.
    HouseConstructionScript* l = play.level();
    Bounds base = ColliderBounds(l->newBase.get());
    Bounds cement = ColliderBounds(l->cement.get());
    // No parent means the base has been let go and no longer hangs from the crane.
    EXPECT_EQ(l->newBase->parent(), nullptr);
    EXPECT_NEAR(base.min.y, cement.max.y, 0.05f);
    EXPECT_FLOAT_EQ(l->cement->GetComponent<SpriteRenderer>()->DrawnSize().x, l->cementWidth);
    EXPECT_GT(l->crane->position().y, 9.9f);
    EXPECT_NEAR(l->cementMixer->rotation(), 0, 0.01f);
    for (const ObjectRef& hint : {l->cementIndicator, l->newBaseIndicator, l->cementMixerIndicator, l->toolIndicator})
        EXPECT_FALSE(hint->activeInHierarchy()) << hint->name;
    // PourTheCement returned at 2, so the count has gone up once more since then.
    EXPECT_EQ(l->taskCount, 3);

    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    // This is the number in front of the finished level's scene name, 10, not the 11 of the
    // decoration scene.
    EXPECT_EQ(LoadingScene::SceneNumber, 10);
}

INSTANTIATE_TEST_SUITE_P(Screens, HouseConstructionPlaythrough, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
