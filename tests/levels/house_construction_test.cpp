// The house construction level's rules that a straight playthrough does not show: a tool let go
// short of its target, a tool held over the wrong target, and the second mixer tap after the
// child has scrolled the site.
#include <gtest/gtest.h>

#include "engine/physics/physics_2d.h"
#include "tests/levels/house_construction_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {

// Drags a tool to a point where it must do nothing, lets it go, and checks that the level is as it
// was before. Each table row names a phase to play up to and a spot to hold the tool over; the
// fixture reaches the phase and one shared test body does the drag. A separate test at the end
// scrolls the site between making the cement and pouring it.
enum class Phase { EmptyShovel, FullShovel, WaterCan };
enum class Where { MidAir, Mouth, Pile };

// One row of the table. The name becomes the end of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct ShortDrag {
    const char* name;
    Phase phase;
    Where where;  // where the tool is held, then let go
};

const ShortDrag kShortDrags[] = {
    {"EmptyShovelLetGoInMidAir", Phase::EmptyShovel, Where::MidAir},
    {"EmptyShovelOverTheMouth", Phase::EmptyShovel, Where::Mouth},
    {"FullShovelBackOverThePile", Phase::FullShovel, Where::Pile},
    {"FullShovelLetGoInMidAir", Phase::FullShovel, Where::MidAir},
    {"WaterCanLetGoInMidAir", Phase::WaterCan, Where::MidAir},
};

class ConstructionShortDrag : public ::testing::TestWithParam<ShortDrag> {
protected:
    FreshRunState fresh;
    // Declared before play, which is built from it: members are constructed in the order of their
    // declaration.
    Driver d{OnScreen(kPlaythroughScreens[0])};
    HouseConstructionPlay play{d};

    void SetUp() override { d.LoadScene(HouseConstructionPlay::kScene); }

    // Plays on to the phase: the tool waits for the child.
    bool ReachPhase(Phase phase) {
        if (!play.WaitForMixer()) return false;
        play.TapMixer();
        if (!play.WaitForShovel(false)) return false;
        if (phase == Phase::EmptyShovel) return true;
        play.DragBladeTo(ColliderBounds(play.level()->itemsToPut.front().get()).Center());
        if (!play.WaitForShovel(true)) return false;
        if (phase == Phase::FullShovel) return true;
        play.DragBladeTo(play.Mouth());
        // Of the three piles one has just gone into the mixer. Waiting for the list to drop to 2
        // lets ShovelEveryPile start its own count from the piles that remain.
        if (!play.d.Until([&] { return play.level()->itemsToPut.size() == 2; }, 20)) return false;
        return play.ShovelEveryPile() && d.Until([&] { return play.level()->useWaterCan && !play.level()->stop; }, 20);
    }
};

}  // namespace

TEST_P(ConstructionShortDrag, TheToolGoesBackAndCanBeTakenAgain) {
    const ShortDrag& c = GetParam();
    ASSERT_TRUE(ReachPhase(c.phase));
    HouseConstructionScript* l = play.level();
    GameObject* tool = c.phase == Phase::WaterCan ? l->waterCan.get() : l->shovel.get();
    // In the water can phase the list is already empty and this is null, so a row with Where::Pile
    // needs one of the shovel phases.
    GameObject* pile = l->itemsToPut.empty() ? nullptr : l->itemsToPut.front().get();
    const Vec3 home = tool->position();
    const size_t piles = l->itemsToPut.size();
    const bool full = l->pourItem;

    Vec2 to = c.where == Where::Mouth ? play.Mouth()
              : c.where == Where::Pile ? ColliderBounds(pile).Center()
                                       : Vec2(3.0f, 3.0f);
    // Where the blade (or the can) comes onto the point, the tool is still held: nothing starts.
    Vec2 grab = ColliderBounds(tool).Center();
    // The pointer holds the tool by its centre, but the blade is what has to reach the point. With
    // a blade 1 right of and 0.5 below the centre, a target of (3, 3) puts the pointer at (2,
    // 3.5).
    Vec2 lead = c.phase == Phase::WaterCan ? Vec2(0, 0) : ColliderBounds(tool->GetChild(0)).Center() - grab;
    d.PointerDown(grab);
    ASSERT_EQ(l->selectedItem.get(), tool);
    EXPECT_FALSE(l->toolIndicator->activeSelf()) << "the hint on the tool goes while it is held";
    // Moves by hand instead of through DragTo, which would release at the end; the checks below
    // need the tool still held.
    for (int i = 1; i <= 20; ++i) d.PointerMove(grab + (to - lead - grab) * (i / 20.0f));
    // Gives the level time to react, so that a wrongly started pour would show in the checks.
    d.Seconds(0.3f);
    EXPECT_EQ(l->selectedItem.get(), tool);
    EXPECT_EQ(l->pourItem, full);

    d.PointerUp();
    d.Seconds(0.1f);
    EXPECT_NEAR(tool->position().x, home.x, 1e-4f);
    EXPECT_NEAR(tool->position().y, home.y, 1e-4f);
    EXPECT_FALSE(l->stop);
    EXPECT_EQ(l->itemsToPut.size(), piles);
    EXPECT_FALSE(l->cementMixerIndicator->activeSelf());
    if (pile) {
        EXPECT_FALSE(pile->GetChild(0)->activeSelf()) << "the pile's hint goes with the release";
    }
    EXPECT_TRUE(l->toolIndicator->activeSelf()) << "the tool is shown again as the next thing to take";

    // Being back in place is not enough: a second grab must select the tool again.
    d.PointerDown(ColliderBounds(tool).Center());
    EXPECT_EQ(l->selectedItem.get(), tool);
    d.PointerUp();
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstructionShortDrag, ::testing::ValuesIn(kShortDrags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HouseConstruction, TheSecondMixerTapPoursTheCementFromTheMiddleOfTheSiteAfterAScroll) {
    FreshRunState fresh;
    Driver d(OnScreen(kPlaythroughScreens[0]));
    d.LoadScene(HouseConstructionPlay::kScene);
    HouseConstructionPlay play(d);
    ASSERT_TRUE(play.MakeCement());
    ASSERT_TRUE(play.WaitForMixer());
    HouseConstructionScript* l = play.level();
    // The script sits on the camera's object, so this position tells how far the site is scrolled.
    GameObject* cam = l->gameObject();

    // A swipe across the sky scrolls the site; the mixer stays in view.
    d.PointerDown(Vec2(cam->position().x + 2, 3));
    // The camera's position is read afresh for each move, so the finger travels relative to the
    // view, from 2 to 0.5 right of its middle, even while the site scrolls under it.
    for (int i = 1; i <= 10; ++i) d.PointerMove(Vec2(cam->position().x + 2 - i * 0.15f, 3));
    d.PointerUp();
    d.Seconds(0.2f);
    ASSERT_GT(cam->position().x, 0.5f) << "the site did not scroll";

    play.TapMixer();
    d.Seconds(0.2f);
    EXPECT_FALSE(l->cementMakingPopUp->activeSelf()) << "the second tap opened the close-up again";
    // Once the mixer has tipped this far, the camera must already be back at the middle, which the
    // next two checks confirm.
    ASSERT_TRUE(d.Until([&] { return l->cementMixer->rotation() < -44; }, 5));
    EXPECT_NEAR(cam->position().x, 0, 1e-3f);
    EXPECT_NEAR(cam->position().y, 0, 1e-3f);
    ASSERT_TRUE(d.Until([&] { return l->taskCount == 2; }, 30));
}
