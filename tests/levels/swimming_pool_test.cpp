// The swimming pool level's rules that a straight playthrough does not show: the pit's looks
// press by press and the dig button while a dig runs, and the pool or a thing let go short of
// its target or over another thing's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_2d.h"
#include "engine/render/sprite_renderer.h"
#include "tests/levels/swimming_pool_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {

// Each test starts with the level scene loaded on the first playthrough screen. Members are built
// in the order written, which matters: the fresh run state comes before the driver, and play needs
// the driver. The plain test digs press by press and watches the level's lists shrink.
// PoolShortDrop adds a parameter and drags one item to a wrong spot for each row of kShortDrops,
// then checks that it is home and can be picked up again.
class PoolTest : public ::testing::Test {
protected:
    FreshRunState fresh;
    Driver d{OnScreen(kPlaythroughScreens[0])};
    SwimmingPoolPlay play{d};

    void SetUp() override { d.LoadScene(SwimmingPoolPlay::kScene); }
    SwimmingPoolDiggingScript* level() const { return play.level(); }
};

}  // namespace

TEST_F(PoolTest, EachPressDigsOneBucketAndTheButtonWaitsWhileADigRuns) {
    SpriteRenderer* pit = level()->digSite->GetComponent<SpriteRenderer>();
    EXPECT_FALSE(pit->enabled()) << "the pit shows before any digging";
    const std::vector<std::string> looks = {"pool/pit-1.svg", "pool/pit-2.svg", "pool/pit-3.svg"};
    // One machine position is used up by each dig, so the list's size serves below as the count of
    // digs left. It must equal the number of looks, or the indexes and counts in the loop would
    // not line up.
    ASSERT_EQ(level()->machinePosition.size(), looks.size());
    for (size_t dig = 0; dig < looks.size(); ++dig) {
        ASSERT_TRUE(d.Until([&] { return play.DigButtonLive(); }, 20)) << "dig " << dig;
        d.TapWidget(SwimmingPoolPlay::kDigButton);
        d.Seconds(0.2f);
        d.TapWidget(SwimmingPoolPlay::kDigButton);  // a second press while the first dig runs
        // The pit's look is read only after the dirt has grown to nearly full size and 0.6 s more
        // have passed; read earlier, it could still be the look before.
        ASSERT_TRUE(d.Until([&] { return level()->dirt->localScale().x > 0.99f; }, 5));
        d.Seconds(0.6f);
        EXPECT_TRUE(pit->enabled());
        EXPECT_EQ(pit->sprite.path, looks[dig]) << "dig " << dig;
        // With three looks this is 2, 1 and then 0.
        const size_t left = looks.size() - dig - 1;
        ASSERT_TRUE(d.Until([&] { return level()->machinePosition.size() == left; }, 20));
        EXPECT_FLOAT_EQ(level()->dirtSiteTemp[dig]->localScale().x, 1) << "heap " << dig;
        // Had the press made during the dig been kept for later, it would get the chance to start
        // another dig in this pause and the list would shrink again.
        d.Seconds(0.1f);
        EXPECT_EQ(level()->machinePosition.size(), left) << "the extra press dug again";
    }
    ASSERT_TRUE(d.Until([&] { return level()->taskCount == 1; }, 30));
    EXPECT_TRUE(level()->digSiteSprite.empty());
}

struct ShortDrop {
    const char* name;
    bool pool;       // the pool, else the first thing
    int placeIndex;  // -1: let go in the sky; else held over this thing's place
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from PoolTest.
class PoolShortDrop : public PoolTest, public ::testing::WithParamInterface<ShortDrop> {};

TEST_P(PoolShortDrop, ItGoesBackAndCanBeTakenAgain) {
    const ShortDrop& c = GetParam();
    ASSERT_TRUE(play.Dig());
    ASSERT_TRUE(play.WaitForPool());
    // A copy, so the indexes below keep their meaning even if the level changes its own list
    // during play.
    std::vector<ObjectRef> places = level()->itemsOnGround;
    if (!c.pool) {
        ASSERT_TRUE(play.PutThePoolIn() && play.FillThePool() && play.WaitForThing());
    }
    SwimmingPoolDiggingScript* l = level();
    GameObject* o = c.pool ? l->pool.get() : l->itemsToPut.front().get();
    // Home is the object's position, while the drag starts at the centre of its collider; the two
    // need not be the same point.
    const Vec3 home = o->position();
    Vec2 from = ColliderBounds(o).Center();
    Vec2 to = c.placeIndex < 0 ? Vec2(1.5f, 3.5f) : ColliderBounds(places[c.placeIndex].get()).Center();
    d.PointerDown(from);
    ASSERT_EQ(l->selectedItem.get(), o);
    if (c.pool) EXPECT_TRUE(l->poolIndicator->activeSelf());
    else EXPECT_TRUE(places[0]->GetComponent<SpriteRenderer>()->enabled()) << "the outline shows while held";
    // Up first, then across: the way never crosses its own target.
    Vec2 corner(from.x, 3.5f);
    // The float divisor matters: i / 12 in whole numbers would be 0 until the last step. Here i =
    // 6 is halfway up and i = 12 is the corner itself.
    for (int i = 1; i <= 12; ++i) d.PointerMove(from + (corner - from) * (i / 12.0f));
    for (int i = 1; i <= 24; ++i) d.PointerMove(corner + (to - corner) * (i / 24.0f));
    d.Seconds(0.2f);
    // Checked before letting go, because a place that wrongly accepted the item would have ended
    // the hold by now.
    EXPECT_EQ(l->selectedItem.get(), o) << "something took it";
    d.PointerUp();
    d.Seconds(0.1f);
    // An exact comparison: the item must return to its starting point, not just near it.
    EXPECT_EQ(o->position(), home);
    EXPECT_FALSE(l->stop);
    EXPECT_FALSE(l->poolIndicator->activeSelf());
    EXPECT_FALSE(places[0]->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_TRUE(l->waitingIndicator->activeSelf()) << "it is shown again as the next thing to take";
    if (c.pool) EXPECT_TRUE(l->digSite->activeSelf());
    else EXPECT_EQ(l->itemsToPut.size(), places.size());

    d.PointerDown(ColliderBounds(o).Center());
    EXPECT_EQ(l->selectedItem.get(), o);
    d.PointerUp();
}

// Place 0 is the first thing's own target, as its outline shows while that thing is held, so only
// places 1 and 2 serve as wrong ones.
const ShortDrop kShortDrops[] = {
    {"PoolLetGoInTheSky", true, -1},
    {"ThingLetGoInTheSky", false, -1},
    {"ThingOverTheSecondPlace", false, 1},
    {"ThingOverTheLastPlace", false, 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, PoolShortDrop, ::testing::ValuesIn(kShortDrops),
                         [](const auto& info) { return std::string(info.param.name); });
