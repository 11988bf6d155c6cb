// The lawn level's own rules: the drive button, rows that follow one another, where packets and
// the can go, and the order in which the flowers grow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics_2d.h"
#include "engine/time/clock.h"
#include "engine/ui/widget.h"
#include "shell/game_manager.h"
#include "tests/support/fresh_run.h"
#include "tests/levels/lawn_play.h"

using namespace rt;

namespace {
// The level pointer is looked up after the scene loads. A failed assertion in SetUp makes gtest
// skip the test body, so the tests use `level` without a null check.
struct LawnTest : ::testing::Test {
    void SetUp() override {
        d.LoadScene(LawnPlay::kScene);
        level = play.level();
        ASSERT_NE(level, nullptr);
    }
    GameObject* Mower() const { return level->lawnmower.get(); }
    float Pitch() const { return Mower()->GetComponent<AudioSource>()->pitch; }
    float TyreSpin() const { return Mower()->Find("FrontTyre")->GetComponent<Rigidbody2D>()->angularVelocity(); }
    // Must stay void, because ASSERT_TRUE leaves through a bare return. A failure ends this
    // helper, and the calling test goes on with its next line.
    void ToSowing() {
        ASSERT_TRUE(play.WaitForMowing());
        ASSERT_TRUE(play.Mow());
        ASSERT_TRUE(play.WaitForTool());
    }
    // Members are built in this order and destroyed in reverse: `fresh` exists before the driver
    // and outlives it, and `play` needs a finished `d` to refer to.
    FreshRunState fresh;
    Driver d;
    LawnPlay play{d};
    LawnmowerScript* level = nullptr;
};
}  // namespace

TEST_F(LawnTest, TheDriveButtonDrivesOnlyWhileHeldAfterTheTextAndNotWhilePaused) {
    float startX = Mower()->position().x;
    // Before the task text has gone the button does nothing.
    d.PressWidget(LawnPlay::kDriveButton);
    // A whole second held down shows that the press is refused, not merely slow to act.
    d.Seconds(1);
    d.ReleaseWidget();
    EXPECT_FALSE(level->moveLawnMover);
    EXPECT_FLOAT_EQ(Mower()->position().x, startX);

    ASSERT_TRUE(play.WaitForMowing());
    d.PressWidget(LawnPlay::kDriveButton);
    d.Seconds(0.5f);
    EXPECT_FLOAT_EQ(Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(TyreSpin(), -level->velocity);  // the first row goes left
    float x = Mower()->position().x;
    // Half a second to the left covers half of `speed`: at 4 units a second the mower would be 2
    // units left of startX. The 0.1 leaves room for a frame more or less.
    EXPECT_NEAR(x, startX - 0.5f * level->speed, 0.1f);

    // The button is still held during the pause, so a mower that stands still here does so because
    // of the pause and not because of a release.
    GameManager::gamePaused = true;
    Time::timeScale = 0;
    d.Seconds(0.5f);
    EXPECT_FLOAT_EQ(Mower()->position().x, x);
    GameManager::gamePaused = false;
    Time::timeScale = 1;

    d.ReleaseWidget();
    // Read again after the release, so that whatever was driven up to that moment does not count
    // as rolling on.
    x = Mower()->position().x;
    d.Seconds(0.5f);
    EXPECT_FLOAT_EQ(Mower()->position().x, x);
    EXPECT_FLOAT_EQ(Pitch(), 1);
    EXPECT_FLOAT_EQ(TyreSpin(), 0);
    // `direction` holds the rows still to be mown, and stopping in the middle of a row uses none
    // of them up.
    EXPECT_EQ(level->direction.size(), 3u);

    // Pressed again, the same row goes on.
    d.PressWidget(LawnPlay::kDriveButton);
    d.Seconds(0.3f);
    d.ReleaseWidget();
    EXPECT_LT(Mower()->position().x, x);
    EXPECT_EQ(level->direction.size(), 3u);
}

TEST_F(LawnTest, HeldAcrossARowEndTheMowerTurnsIntoTheNextRowAndEveryCutRowStays) {
    ASSERT_TRUE(play.WaitForMowing());
    ASSERT_EQ(level->lawnMask.size(), 3u);
    // The strips are fetched before any driving, so the checks below can follow the same three
    // objects whatever the level does with its list.
    GameObject* strip1 = level->lawnMask[0].get();
    GameObject* strip2 = level->lawnMask[1].get();
    GameObject* strip3 = level->lawnMask[2].get();
    EXPECT_EQ(strip1->parent(), Mower());
    d.PressWidget(LawnPlay::kDriveButton);
    ASSERT_TRUE(d.Until([&] { return level->direction.size() == 2; }, 10));
    // The mower jumped to the next row's start, faces right and drives on with the button held.
    EXPECT_FLOAT_EQ(Mower()->position().x, level->machineMinX);
    EXPECT_FLOAT_EQ(Mower()->position().y, -3.15f);
    // A negative x scale mirrors the picture, so -0.6 is the same size facing right and 0.6 faces
    // left.
    EXPECT_FLOAT_EQ(Mower()->localScale().x, -0.6f);
    // The finished strip is taken off the mower, as a child would be carried along into the next
    // row. The second strip takes its place as the child.
    EXPECT_EQ(strip1->parent(), nullptr);
    EXPECT_EQ(strip2->parent(), Mower());
    float stripX = strip1->position().x;
    d.Seconds(0.5f);
    // The mower must have gone more than one unit, otherwise the unmoved strip below would prove
    // nothing.
    EXPECT_GT(Mower()->position().x, level->machineMinX + 1);
    EXPECT_FLOAT_EQ(strip1->position().x, stripX);

    ASSERT_TRUE(d.Until([&] { return level->direction.empty(); }, 20));
    d.ReleaseWidget();
    EXPECT_FLOAT_EQ(Mower()->localScale().x, 0.6f);
    // The mower leaves; the last row's strip stays on the lawn.
    float lastX = strip3->position().x;
    // An exact comparison works because the drive off the lawn comes to rest at exactly x = 20.
    ASSERT_TRUE(d.Until([&] { return Mower()->position().x == 20; }, 5));
    EXPECT_FLOAT_EQ(strip3->position().x, lastX);
    EXPECT_EQ(strip3->parent(), nullptr);
    // The release after the end leaves the hidden button alone.
    EXPECT_FLOAT_EQ(level->lawnmowerButton->localScale().x, 0);
    // Another second gives a late animation time to bring the button back, if one had been started
    // by the release.
    d.Seconds(1);
    EXPECT_FLOAT_EQ(level->lawnmowerButton->localScale().x, 0);
}

TEST_F(LawnTest, APacketLetGoAwayFromThePotsGoesBackAndASownPotTakesNoMore) {
    ToSowing();
    GameObject* packet = level->seeds.front().get();
    GameObject* hint = packet->GetChild(0);
    Vec3 rest = packet->position();
    EXPECT_TRUE(hint->activeSelf());
    d.PointerDown(ColliderBounds(packet).Center());
    d.PointerMove(ColliderBounds(packet).Center() + Vec2{3, 1});
    // Picking up a packet swaps the hints: the one on the packet goes out and the pots' hints come
    // on. Letting go swaps them back.
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_TRUE(World::FindPath("Hints/PotHint2")->activeSelf());
    d.PointerUp();
    d.Step();
    EXPECT_EQ(packet->position(), rest);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_FALSE(World::FindPath("Hints/PotHint2")->activeSelf());
    // `stop` blocks picking, so it must be clear again before another packet can be taken.
    EXPECT_FALSE(level->stop);

    ASSERT_TRUE(play.Sow(1));
    ASSERT_TRUE(play.WaitForTool());
    // `plant` lists the pots still open for the present tool, so one sowing leaves two of three.
    EXPECT_EQ(level->plant.size(), 2u);
    // The next packet, held over the sown pot, is not taken there.
    GameObject* second = level->seeds.front().get();
    d.PointerDown(ColliderBounds(second).Center());
    d.PointerMove(ColliderBounds(second).Center() + Vec2{0, 0.3f});
    ASSERT_TRUE(level->selectedItem == ObjectRef(second));
    Vec2 onPot = ColliderBounds(LawnPlay::Pot(1)).Center();
    // The packet goes straight up to the pot at the pot's own x, from y = -3.2 in ten equal moves.
    // With the pot at y = -1.2, the fifth move would be at -2.2. Small moves give the level a drag
    // to test at several places on the way in.
    for (int i = 1; i <= 10; ++i) d.PointerMove(Vec2{onPot.x, -3.2f} + (onPot - Vec2{onPot.x, -3.2f}) * (i / 10.0f));
    d.Step(5);
    EXPECT_TRUE(level->selectedItem == ObjectRef(second));
    d.PointerUp();
}

TEST_F(LawnTest, AWateredPotTakesNoSecondWatering) {
    ToSowing();
    for (int pot : {0, 1, 2}) ASSERT_TRUE(play.Sow(pot));
    ASSERT_TRUE(play.Water(1));
    ASSERT_TRUE(play.WaitForTool());
    // Once all three pots are sown the list is filled again for the can, so one watering brings it
    // from three to two.
    ASSERT_EQ(level->plant.size(), 2u);
    // The can waits beside the middle pot; brought back over it from above, it stays in the hand.
    GameObject* can = level->waterCan.get();
    Vec2 from = ColliderBounds(can).Center();
    Vec2 over = ColliderBounds(LawnPlay::Pot(1)).Center();
    Vec2 above{over.x, from.y};
    d.PointerDown(from);
    ASSERT_TRUE(level->selectedItem == level->waterCan);
    // First sideways at the can's own height, then down onto the pot.
    for (int i = 1; i <= 10; ++i) d.PointerMove(from + (above - from) * (i / 10.0f));
    for (int i = 1; i <= 10; ++i) d.PointerMove(above + (over - above) * (i / 10.0f));
    d.Step(5);
    // Proves that the can really touches the pot; without this the two checks below would also
    // pass for a can that never arrived.
    EXPECT_TRUE(BoundsOverlap(can, LawnPlay::Pot(1)));
    EXPECT_TRUE(level->selectedItem == level->waterCan);
    EXPECT_EQ(level->plant.size(), 2u);
    d.PointerUp();
}

TEST_F(LawnTest, APacketOverTwoPotsGoesToTheOneFirstInTheList) {
    ToSowing();
    // Pot 3 moved beside pot 2, so that a packet between them touches both.
    GameObject* pot2 = LawnPlay::Pot(1);
    GameObject* pot3 = LawnPlay::Pot(2);
    // With pot 2 at x = 0, pot 3 stands at 2 and the packet comes up at 1, equally far from both,
    // so distance cannot decide between them.
    pot3->SetPosition(pot2->position() + Vec3(2.0f, 0, 0));
    GameObject* packet = level->seeds.front().get();
    Vec2 from = ColliderBounds(packet).Center();
    Vec2 between{pot2->position().x + 1.0f, ColliderBounds(pot2).Center().y};
    d.PointerDown(from);
    d.PointerMove({between.x, -3.2f});
    // Stops as soon as the packet is taken from the hand, since the level then moves it itself.
    for (int i = 1; i <= 10 && level->selectedItem; ++i) d.PointerMove(Vec2{between.x, -3.2f} + (between - Vec2{between.x, -3.2f}) * (i / 10.0f));
    d.PointerUp();
    ASSERT_TRUE(BoundsOverlap(packet, pot2));
    ASSERT_TRUE(d.Until([&] { return level->seeds.size() == 2; }, 3));
    EXPECT_FLOAT_EQ(packet->position().x, pot2->position().x);
    ASSERT_EQ(level->plant.size(), 2u);
    // Pot 2 has left the list, which moves pot 3 up to index 1.
    EXPECT_TRUE(level->plant[1] == ObjectRef(pot3));
}

// Not a LawnTest, because each case needs a run and a driver of its own, made and destroyed inside
// the loop.
TEST(LawnGrowth, FlowersGrowPotAfterPotInSceneOrderWhateverOrderTheyWereSownAndWatered) {
    struct Case {
        std::vector<int> sow, water;
    };
    const Case cases[] = {{{0, 1, 2}, {0, 1, 2}}, {{2, 0, 1}, {1, 2, 0}}, {{1, 2, 0}, {2, 1, 0}}};
    for (const Case& c : cases) {
        // Names the failing case by its pot indices, for example "sown 201, watered 120".
        SCOPED_TRACE("sown " + std::to_string(c.sow[0]) + std::to_string(c.sow[1]) + std::to_string(c.sow[2]) +
                     ", watered " + std::to_string(c.water[0]) + std::to_string(c.water[1]) + std::to_string(c.water[2]));
        FreshRunState fresh;
        Driver d;
        d.LoadScene(LawnPlay::kScene);
        LawnPlay play(d);
        ASSERT_TRUE(play.WaitForMowing());
        ASSERT_TRUE(play.Mow());
        for (int pot : c.sow) ASSERT_TRUE(play.Sow(pot));
        for (int pot : c.water) ASSERT_TRUE(play.Water(pot));
        // Every stage that shows, with the time it first shows.
        std::vector<std::pair<std::string, float>> shown;
        // Filled in the expected order: indices 0 to 2 are the first pot's sprout, bud and flower,
        // and 3 is the second pot's sprout.
        std::vector<GameObject*> stages;
        for (int pot = 0; pot < 3; ++pot)
            for (const char* s : {"Sprout", "Bud", "Flower"}) stages.push_back(LawnPlay::Pot(pot)->Find(s));
        float t = 0;
        d.Until([&] {
            // Time is counted as a sixtieth of a second for each call of this check.
            t += 1.0f / 60;
            // A stage is noted once, at its first showing, so one that is hidden later keeps its
            // place and time.
            for (GameObject* s : stages)
                if (s->activeSelf() && std::none_of(shown.begin(), shown.end(), [&](auto& e) { return e.first == s->Path(); }))
                    shown.emplace_back(s->Path(), t);
            return shown.size() == stages.size();
        }, 20);
        // Must be fatal, since the loop below indexes `shown` by the number of stages.
        ASSERT_EQ(shown.size(), stages.size());
        for (size_t i = 0; i < stages.size(); ++i) {
            EXPECT_EQ(shown[i].first, stages[i]->Path());
            if (i > 0) {
                // The one second also holds from one pot's flower to the next pot's sprout. The
                // 0.05 allows three frames.
                EXPECT_NEAR(shown[i].second - shown[i - 1].second, 1.0f, 0.05f);
            }
        }
        // Only the last stage of each pot stays.
        for (int pot = 0; pot < 3; ++pot) {
            EXPECT_FALSE(LawnPlay::Pot(pot)->Find("Sprout")->activeSelf());
            EXPECT_FALSE(LawnPlay::Pot(pot)->Find("Bud")->activeSelf());
            EXPECT_TRUE(LawnPlay::Pot(pot)->Find("Flower")->activeSelf());
        }
        EXPECT_TRUE(play.WaitForNextButton());
    }
}

TEST_F(LawnTest, EveryThingToTouchIsAtLeast140CanvasUnitsEachWay) {
    // At the usual camera a world unit is 100 canvas units.
    for (const char* path : {"Seeds/SeedRed", "Seeds/SeedPink", "Seeds/SeedPurple", "waterCan", "Pots/Pot1", "Pots/Pot2", "Pots/Pot3"}) {
        SCOPED_TRACE(path);
        Vec2 size = ColliderBounds(World::FindPath(path)).Size();
        // 1.4 world units times 100 gives the 140. The button below is a widget, already measured
        // in canvas units, and is compared with 140 directly.
        EXPECT_GE(size.x, 1.4f);
        EXPECT_GE(size.y, 1.4f);
    }
    Vec2 button = World::FindPath(LawnPlay::kDriveButton)->GetComponent<Widget>()->size;
    EXPECT_GE(std::min(button.x, button.y), 140);
}
