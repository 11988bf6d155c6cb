// The fish bowl through input alone on a 16:9 screen, a 4:3 tablet and a 19.5:9 phone: one run
// cleans and restocks the bowl and opens the selection by the next button; another leaves by the
// back button half-way.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "tests/minigames/fish_bowl_play.h"
#include "tests/minigames/minigame_env.h"

using namespace rt;

namespace {

constexpr const char* kSelection = "18. Minigame Selection Scene";

// The members are built in this order and depend on it: the driver's options take the asset
// folder's root, and `play` works through the driver. They are destroyed in reverse, so the folder
// outlives the engine that reads from it.
class FishBowlPlaythrough : public ::testing::TestWithParam<ScreenShape> {
protected:
    MinigameAssets assets;
    Driver d{FreshMinigameRun(assets, GetParam().width, GetParam().height)};
    FishBowlPlay play{d};
    // The shape's name is part of each picture's name, so the runs on different screens do not
    // overwrite one another's shots.
    std::string shot = std::string("fishbowl-") + GetParam().name + "-";
};

// What waits at the side of the bowl for the child stands whole inside the view.
void ExpectInView(const GameObject* o) {
    // Only the width is checked, as it is what changes with the screen's shape. With the camera at
    // x = 0 and a half width of 8, the collider must lie between -8 and 8.
    Camera* cam = Camera::main();
    const float half = cam->HalfWidth(), x = cam->gameObject()->position().x;
    Bounds b = ColliderBounds(o);
    EXPECT_GE(b.min.x, x - half) << o->Path();
    EXPECT_LE(b.max.x, x + half) << o->Path();
}

std::string SpriteOf(const ObjectRef& o) { return o->GetComponent<SpriteRenderer>()->sprite.path; }

}  // namespace

TEST_P(FishBowlPlaythrough, CleansAndRestocksTheBowlThenTheNextButtonOpensTheSelection) {
    d.LoadScene(FishBowlPlay::kScene);
    Minigame2Script* m = play.level();
    ASSERT_NE(m, nullptr);
    d.Seconds(1.5f);
    play.Shot(shot + "1-text");
    // A stage is ready when its flag is set and `stop` is clear; the flag alone does not mean that
    // input is taken again.
    ASSERT_TRUE(d.Until([&] { return m->useNet && !m->stop; }, 20));
    d.Seconds(0.5f);
    play.Shot(shot + "2-net");
    ExpectInView(m->net.get());
    ExpectInView(m->basketCollider.get());
    // The count is fixed before the first catch. With three fish, the catch played out below is
    // number 0 and the loop does 1 and 2.
    const size_t fishCount = m->fishes.size();

    // These are the steps of CatchOne written out, with pauses between them for the pictures.
    ASSERT_TRUE(play.DragOnto(m->net.get(), m->waterBowlCollider.get()));
    d.Seconds(1.2f);
    play.Shot(shot + "3-catching");
    ASSERT_TRUE(d.Until([&] { return m->putFish && !m->stop; }, 20));
    play.Shot(shot + "4-fish-in-net");
    ASSERT_TRUE(play.DragOnto(m->net.get(), m->basketCollider.get()));
    d.Seconds(1.2f);
    play.Shot(shot + "5-dropping");
    for (size_t i = 1; i < fishCount; ++i) ASSERT_TRUE(play.CatchOne()) << "fish " << i;
    ASSERT_TRUE(d.Until([&] { return m->closeDoor && !m->stop; }, 20));
    for (const ObjectRef& f : m->fishes) EXPECT_FALSE(f->activeSelf());
    play.Shot(shot + "6-door");

    // TapDoor returns `stop` as it stands right after the tap, so true means that the door took
    // the tap and the minigame locked input.
    ASSERT_TRUE(play.TapDoor(m->doorClose.get()));
    d.Seconds(0.3f);
    play.Shot(shot + "7-draining");
    ASSERT_TRUE(d.Until([&] { return m->openDoor && !m->stop; }, 10));
    // The water already has its clean picture while the bowl is empty, before the pipe fills it.
    EXPECT_EQ(SpriteOf(m->water), "minigame2/water-clean.svg");
    play.Shot(shot + "8-empty");
    ASSERT_TRUE(play.TapDoor(m->doorOpen.get()));
    ASSERT_TRUE(d.Until([&] { return m->usePipe && !m->stop; }, 10));
    play.Shot(shot + "9-pipe");
    ExpectInView(m->waterPipe.get());

    ASSERT_TRUE(play.DragOnto(m->waterPipe.get(), m->waterBowlCollider.get()));
    d.Seconds(1.5f);
    play.Shot(shot + "10-filling");
    ASSERT_TRUE(d.Until([&] { return m->putFishBack && !m->stop; }, 20));
    EXPECT_FLOAT_EQ(m->WaterHeight(), m->maxY);
    play.Shot(shot + "11-new-fish");
    // The front fish is the one Restock drags first, so it has to be within reach at this point.
    ExpectInView(m->newFishes.front().get());
    ASSERT_TRUE(play.Restock());
    ASSERT_TRUE(play.WaitForNextButton());
    d.Seconds(0.5f);
    play.Shot(shot + "12-end");
    for (const ObjectRef& f : m->tempFishes) EXPECT_TRUE(f->activeSelf());
    // With the bowl finished the early way out is hidden, and the next button is what leads on.
    EXPECT_FALSE(m->backButtonBefore->gameObject()->activeSelf());

    d.TapWidget("Canvas/NextButton");
    EXPECT_TRUE(d.Until([&] { return d.SceneName() == kSelection; }, 12));
}

TEST_P(FishBowlPlaythrough, TheBackButtonLeavesForTheSelectionHalfWay) {
    d.LoadScene(FishBowlPlay::kScene);
    Minigame2Script* m = play.level();
    // CatchAll ends with the door waiting for a tap, so the tap on it below would count if leaving
    // did not block it.
    ASSERT_TRUE(play.CatchAll());
    d.TapWidget("Canvas/BackButton");
    // Nothing more is taken once the child has asked to leave.
    d.Tap(FishBowlPlay::Centre(m->doorClose.get()));
    // The stage is still the one CatchAll ended in, and the closed door is still there: the tap
    // changed nothing.
    EXPECT_TRUE(m->closeDoor);
    EXPECT_TRUE(m->doorClose->activeSelf());
    EXPECT_TRUE(d.Until([&] { return d.SceneName() == kSelection; }, 12));
}

INSTANTIATE_TEST_SUITE_P(Screens, FishBowlPlaythrough, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
