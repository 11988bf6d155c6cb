// The swimming pool level from its start to the next button, through input alone, on a 16:9
// screen, a 4:3 tablet and a 19.5:9 phone.
#include <gtest/gtest.h>

#include "engine/platform/settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/levels/swimming_pool_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

// One parameterised test plays the level once for each entry of kPlaythroughScreens. The run state
// is reset before the driver is built and the scene loaded. The play steps then follow in a fixed
// order, each asserted, because the next step acts on what the last one left and would only fail
// confusingly without it. The end state is read straight from the level script's fields.
class SwimmingPoolPlaythrough : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(SwimmingPoolPlaythrough, DugFilledFurnishedThenTheNextButtonOpensTheMap) {
    ResetRunState();
    Driver d(OnScreen(GetParam()));
    d.LoadScene(SwimmingPoolPlay::kScene);
    SwimmingPoolPlay play(d);
    ASSERT_NE(play.level(), nullptr);
    // The screen's name in the prefix keeps the same stage on different screens apart.
    const std::string shot = std::string("pool-") + GetParam().name + "-";
    d.Seconds(3);
    play.Shot(shot + "1-intro");

    ASSERT_TRUE(d.Until([&] { return play.DigButtonLive(); }, 20));
    play.Shot(shot + "2-dig-button");
    ASSERT_TRUE(play.Dig());
    ASSERT_TRUE(play.WaitForPool());
    play.Shot(shot + "3-pool");
    ASSERT_TRUE(play.PutThePoolIn());
    play.Shot(shot + "4-motor");
    ASSERT_TRUE(play.FillThePool());
    ASSERT_TRUE(play.WaitForThing());
    play.Shot(shot + "5-thing");
    // Read with the pool full but the things still to be placed, so the 1 expected at the end must
    // have been written after this point.
    EXPECT_EQ(Settings::GetInt(StoredKeys::LevelComplete), 0) << "written before the end";
    ASSERT_TRUE(play.PutTheThings());
    ASSERT_TRUE(play.WaitForNextButton());
    play.Shot(shot + "6-end");

    // The pool stands full in its pit with its things around it; the digger, the heaps and the
    // motor have gone.
    SwimmingPoolDiggingScript* l = play.level();
    // Only x and y are compared, so the pool may keep a depth of its own.
    EXPECT_NEAR(l->pool->position().x, l->poolOnGround->position().x, 1e-3f);
    EXPECT_NEAR(l->pool->position().y, l->poolOnGround->position().y, 1e-3f);
    EXPECT_FLOAT_EQ(l->poolWater->localScale().y, 1);
    EXPECT_GT(l->machine->position().x, 20);
    EXPECT_GT(l->motor->position().x, 12);
    for (const ObjectRef& heap : l->dirtSiteTemp) EXPECT_LT(heap->position().y, -9) << heap->name;
    GameObject* places = World::FindPath("ThingPlaces");
    for (size_t i = 0; i < places->childCount(); ++i) {
        auto* s = places->GetChild(i)->GetComponent<SpriteRenderer>();
        EXPECT_TRUE(s->enabled());
        EXPECT_EQ(s->color, Color(1, 1, 1, 1));
    }
    EXPECT_FALSE(l->waitingIndicator->activeSelf());
    EXPECT_EQ(l->taskCount, 3);
    EXPECT_EQ(Settings::GetInt(StoredKeys::LevelComplete), 1);

    d.TapWidget("Canvas/NextButton");
    // The scene change is not expected at once, so the name is polled for up to 5 seconds.
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
}

// The screen names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, SwimmingPoolPlaythrough, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
