// The fish bowl's rules that a playthrough does not show: the net scoops from the fish's side,
// the pipe stays in its range and snaps back, a release leaves the hints in front, draining and
// filling go step by step to exactly empty and full, and a bowl whose new fish cannot all come
// back is refused with the field named.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "tests/minigames/fish_bowl_play.h"
#include "tests/minigames/minigame_env.h"

using namespace rt;

namespace {

// Each test gets its own assets, engine run and freshly loaded scene. `m` belongs to that scene,
// so it is good only until another one is loaded.
class FishBowlRules : public ::testing::Test {
protected:
    MinigameAssets assets;
    Driver d{FreshMinigameRun(assets)};
    FishBowlPlay play{d};
    Minigame2Script* m = nullptr;

    void SetUp() override {
        // A failed ASSERT in SetUp makes googletest skip the test's body, which is why the tests
        // use `m` without checking it.
        d.LoadScene(FishBowlPlay::kScene);
        m = play.level();
        ASSERT_NE(m, nullptr);
    }
    static std::string LayerOf(const GameObject* o) { return o->GetComponent<SpriteRenderer>()->drawLayer; }
};

}  // namespace

TEST_F(FishBowlRules, TheNetIsMirroredForAFishLeftOfTheMiddle) {
    ASSERT_TRUE(d.Until([&] { return m->useNet && !m->stop; }, 20));
    // The loop runs over a copy because each catch runs game code, which may change `fishes` while
    // the loop is under way.
    for (const ObjectRef& fish : std::vector<ObjectRef>(m->fishes)) {
        // A fish at x = -2 gives -1, so the net is expected at -0.7; a fish at exactly 0 counts as
        // left too.
        const float side = fish->position().x > 0 ? 1.0f : -1.0f;
        ASSERT_TRUE(play.DragOnto(m->net.get(), m->waterBowlCollider.get()));
        // Waiting on the size without its sign lets a net turned the wrong way reach the check
        // below, which names the fish, rather than end in a timeout.
        ASSERT_TRUE(d.Until([&] { return std::abs(m->net->localScale().x) == 0.7f; }, 3));
        EXPECT_EQ(m->net->localScale().x, 0.7f * side) << fish->name;
        ASSERT_TRUE(d.Until([&] { return m->putFish && !m->stop; }, 20));
        EXPECT_EQ(m->net->localScale().x, 1.0f);
        ASSERT_TRUE(play.DragOnto(m->net.get(), m->basketCollider.get()));
    }
}

TEST_F(FishBowlRules, ThePipeStaysInItsRangeWhileDraggedAndSnapsBackWhenLetGoAway) {
    ASSERT_TRUE(play.CatchAll() && play.Drain());
    GameObject* pipe = m->waterPipe.get();
    // The start position is read only once the child may act, so it is the pipe's resting place
    // and the press below can be taken.
    ASSERT_TRUE(play.WaitForTurn());
    const Vec3 start = pipe->position();
    d.PointerDown(FishBowlPlay::Centre(pipe));
    ASSERT_EQ(m->selectedItem.get(), pipe);
    // World points to the right of the middle, high, low and nearly level. The pointer goes to
    // them freely, while the pipe must stay between its limits on both axes after each move.
    const Vec2 far[] = {{20, 9}, {20, -9}, {9, 3}, {9.5f, 0.2f}};
    for (Vec2 p : far) {
        d.PointerMove(p);
        EXPECT_GE(pipe->position().x, m->wpMinX);
        EXPECT_LE(pipe->position().x, m->wpMaxX);
        EXPECT_GE(pipe->position().y, m->wpMinY);
        EXPECT_LE(pipe->position().y, m->wpMaxY);
    }
    d.PointerUp();
    // Letting go away from the bowl returns the pipe exactly, and the stage stays open for another
    // try.
    EXPECT_EQ(pipe->position(), start);
    EXPECT_TRUE(m->usePipe);
    EXPECT_FALSE(m->stop);
}

TEST_F(FishBowlRules, AReleaseLeavesTheNetsHintInFrontAndPutsTheNetBack) {
    ASSERT_TRUE(d.Until([&] { return m->useNet && !m->stop; }, 20));
    GameObject* n = m->net.get();
    const Vec3 start = n->position();
    d.PointerDown(FishBowlPlay::Centre(n));
    // Half a unit is enough to count as dragging, but the net is let go before the minigame takes
    // it.
    d.PointerMove(FishBowlPlay::Centre(n) + Vec2{0.5f, -0.5f});
    EXPECT_EQ(LayerOf(n), LevelScript::kDragLayer);
    EXPECT_TRUE(m->bowlIndicator->activeSelf());
    d.PointerUp();
    EXPECT_EQ(n->position(), start);
    EXPECT_EQ(LayerOf(n), LevelScript::kDefaultLayer);
    EXPECT_EQ(LayerOf(m->netIndicator.get()), LevelScript::kDragLayer);
    EXPECT_FALSE(m->bowlIndicator->activeSelf());
    // The hint's layer is right at once on release, but whether it shows is checked only after a
    // further frame.
    d.Step();
    EXPECT_TRUE(m->netIndicator->activeSelf());  // waiting for the child again
}

TEST_F(FishBowlRules, DrainingAndFillingGoStepByStepToExactlyEmptyAndFull) {
    ASSERT_TRUE(play.CatchAll());
    const float full = m->maxY;
    // With a level of 0 the loop below would not run at all and the checks on draining would prove
    // nothing.
    ASSERT_GT(full, 0);
    ASSERT_TRUE(play.TapDoor(m->doorClose.get()));
    int frames = 0;
    float last = full;
    // The cap of 600 frames turns a drain that never ends into a failed check below instead of a
    // hang.
    while (m->WaterHeight() > 0 && frames < 600) {
        d.Step();
        ++frames;
        // The level may stand still between steps but must never rise. For a full level of 3,
        // about 30 steps are needed; the bound below allows one fewer, as the division may round
        // down.
        EXPECT_LE(m->WaterHeight(), last);
        EXPECT_GE(last - m->WaterHeight(), 0);
        last = m->WaterHeight();
    }
    // One step of 0.1 per wait of 0.01 s: at least full / 0.1 steps, one a frame at most.
    EXPECT_GE(frames, static_cast<int>(full / Minigame2Script::kLevelStep) - 1);
    EXPECT_EQ(m->WaterHeight(), 0);
    EXPECT_FALSE(m->water->GetComponent<SpriteRenderer>()->enabled());  // an empty bowl draws no water
    // Waiting for the flag alone is enough here, since TapDoor itself waits until `stop` is clear.
    ASSERT_TRUE(d.Until([&] { return m->openDoor; }, 5));
    ASSERT_TRUE(play.TapDoor(m->doorOpen.get()));
    ASSERT_TRUE(play.Fill());
    EXPECT_EQ(m->WaterHeight(), full);
}

TEST(FishBowlContent, ABowlWithFewerNewFishThanFishIsRefusedNamingTheField) {
    MinigameAssets assets;
    Driver d(FreshMinigameRun(assets));
    std::string text;
    {
        std::ifstream in(assets.root() + "/scenes/minigame2.json");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The comma and line break go with the entry so that the list stays valid JSON. The match
    // depends on the scene file's exact indentation and on this entry's name, hence the check
    // before erasing.
    const std::string last = ",\n      \"NewFishes/NewFish3\"";
    ASSERT_NE(text.find(last), std::string::npos);
    text.erase(text.find(last), last.size());
    const std::string file = assets.root() + "/short_fish.json";
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the loader opens it.
    std::ofstream(file) << text;
    try {
        SceneLoader::LoadFile(file);
        // Reached only if loading did not throw. An exception of another type passes the handler
        // below and fails the test as well.
        ADD_FAILURE() << "a bowl with fewer new fish than fish loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.field, "newFishes");
        EXPECT_EQ(e.objectPath, "Main Camera");
    }
}
