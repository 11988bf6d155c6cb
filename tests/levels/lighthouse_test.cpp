// The lighthouse level's own rules: which tree the hook takes, the crane while paused, the
// movement record that makes a rub count (every second frame of steady movement, nothing while
// still or pressed against the end of the range), the loop sound of the rubbing tool, and the
// release rule of the cement tool.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "shell/sound_manager.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "shell/game_manager.h"
#include "tests/levels/lighthouse_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
struct LighthouseTest : ::testing::Test {
    void SetUp() override {
        d.LoadScene(LighthousePlay::kScene);
        level = play.level();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(play.WaitForSteering());
    }
    // Plays on to the cracks, the tool loaded and put down on the first crack.
    void ToTheFirstCrack() {
        ASSERT_TRUE(play.LiftTrees());
        ASSERT_TRUE(play.MakeCement());
        ASSERT_TRUE(d.Until([&] { return level->useCementTool && !level->stop; }, 40));
        play.DragOnto(play.Tool(), play.ToolBlade(), level->cementBucket.get());
        ASSERT_TRUE(d.Until([&] { return level->applyCement && !level->stop; }, 20));
        play.DragOnto(play.Tool(), play.ToolBlade(), level->crackArea.front().get());
        ASSERT_TRUE(d.Until([&] { return level->moveTool && !level->stop; }, 20));
    }
    FreshRunState fresh;
    Driver d;
    LighthousePlay play{d};
    LightHouseScript* level = nullptr;
};
}  // namespace

TEST_F(LighthouseTest, AHookOverTwoTreesTakesTheOneEarlierInTheList) {
    ObjectRef first = level->fallenTrees[0], second = level->fallenTrees[1];
    second->SetPosition(first->position() + Vec3(0.3f, 0, 0));
    ASSERT_TRUE(play.SteerOnto(first.get()));
    ASSERT_TRUE(d.Until([&] { return level->moveCrane; }, 10));
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(level->fallenTrees.front(), second);
}

TEST_F(LighthouseTest, WhilePausedTheCraneNeitherMovesNorHooksATree) {
    GameManager::gamePaused = true;
    Time::timeScale = 0;
    GameObject* tree = level->fallenTrees[0].get();
    Vec2 hook = LighthousePlay::Centre(play.Hook());
    tree->SetPosition(Vec3(hook.x, hook.y, 0));
    Vec3 at = level->crane->position();
    d.PressWidget(LighthousePlay::kRight);
    d.Step(20);
    EXPECT_TRUE(level->moveCrane);
    EXPECT_EQ(level->crane->position(), at);
    d.ReleaseWidget();
    GameManager::gamePaused = false;
    Time::timeScale = 1;
    d.Step(2);
    EXPECT_FALSE(level->moveCrane);  // the tree under the hook is taken at once
}

namespace {
// Pointer moves after pressing the tool on its crack, from the top of its range.
struct RubCase {
    const char* name;
    float stepPerFrame;  // pointer movement each frame (negative: down)
    int frames;
    float alpha;         // the patch's alpha after them
};
const RubCase kRubCases[] = {
    {"HeldStill", 0, 60, 0},
    {"PressedAgainstTheTop", 0.05f, 60, 0},  // the tool is at the top: only the pointer moves
    {"SteadyDown", -0.02f, 40, 0.20f},       // a fresh record on every other frame
    {"SlowerThanTheSoundThreshold", -0.005f, 40, 0.20f},
};
struct LighthouseRub : LighthouseTest, ::testing::WithParamInterface<RubCase> {};
}  // namespace

TEST_P(LighthouseRub, OnlySteadyMovementWithinTheRangeFillsTheCrack) {
    ToTheFirstCrack();
    const RubCase& c = GetParam();
    ObjectRef crack = level->crackArea.front();
    Vec2 grip = LighthousePlay::At(play.Tool());
    d.PointerDown(grip);
    for (int f = 1; f <= c.frames; ++f) d.PointerMove({grip.x, grip.y + c.stepPerFrame * f});
    EXPECT_NEAR(play.PatchAlpha(crack), c.alpha, 1e-4f);
    EXPECT_EQ(play.Tool()->position().x, grip.x);  // the tool keeps to its crack
    EXPECT_GE(play.Tool()->position().y, level->cementToolMinY[0]);
    EXPECT_LE(play.Tool()->position().y, level->cementToolMaxY[0]);
    d.PointerUp();
}

INSTANTIATE_TEST_SUITE_P(Cases, LighthouseRub, ::testing::ValuesIn(kRubCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LighthouseTest, ACrackIsFilledByTheHundredthCountedRubAndTheNextNeedsTheBucketAgain) {
    ToTheFirstCrack();
    ObjectRef crack = level->crackArea.front();
    int counted = 0;
    ASSERT_TRUE(play.Rub([&] {
        counted = static_cast<int>(std::lround(play.PatchAlpha(crack) / LightHouseScript::kRubAlpha));
        return counted >= 99;
    }, 10));
    EXPECT_TRUE(level->moveTool);
    EXPECT_EQ(level->crackArea.size(), 3u);
    ASSERT_TRUE(play.Rub([&] { return !level->moveTool; }, 2));
    EXPECT_FLOAT_EQ(play.PatchAlpha(crack), 1);
    ASSERT_TRUE(d.Until([&] { return !level->stop; }, 10));
    EXPECT_EQ(level->crackArea.size(), 2u);
    EXPECT_FALSE(level->applyCement);
    EXPECT_EQ(play.Tool()->GetChild(0)->localScale().x, 0);  // the dab is used up, never turned inside out
}

TEST_F(LighthouseTest, TheRubbingSoundLoopsWhileTheToolMovesAndStopsWhenItIsHeldStill) {
    ToTheFirstCrack();
    Vec2 grip = LighthousePlay::At(play.Tool());
    d.PointerDown(grip);
    for (int f = 1; f <= 6; ++f) d.PointerMove({grip.x, grip.y - 0.05f * f});
    EXPECT_TRUE(SoundManager::instance->loopSource->isPlaying());
    for (int f = 0; f < 3; ++f) d.PointerMove({grip.x, grip.y - 0.3f});
    EXPECT_FALSE(SoundManager::instance->loopSource->isPlaying());
    for (int f = 1; f <= 4; ++f) d.PointerMove({grip.x, grip.y - 0.3f + 0.05f * f});
    EXPECT_TRUE(SoundManager::instance->loopSource->isPlaying());
    // A release stops it, and the next rub starts it again straight away.
    d.PointerUp();
    EXPECT_FALSE(SoundManager::instance->loopSource->isPlaying());
    grip = LighthousePlay::At(play.Tool());
    d.PointerDown(grip);
    for (int f = 1; f <= 4; ++f) d.PointerMove({grip.x, grip.y - 0.05f * f});
    EXPECT_TRUE(SoundManager::instance->loopSource->isPlaying());
    d.PointerUp();
}

TEST_F(LighthouseTest, TheLoadedToolDroppedOnNoCrackGoesBackAndTheCrackHintsHide) {
    ASSERT_TRUE(play.LiftTrees());
    ASSERT_TRUE(play.MakeCement());
    ASSERT_TRUE(d.Until([&] { return level->useCementTool && !level->stop; }, 40));
    GameObject* bucketHint = level->cementBucket->GetChild(1);
    // Unloaded, let go short of the bucket: back, and the bucket's hint is hidden.
    Vec3 rest = play.Tool()->position();
    d.Drag(LighthousePlay::At(play.Tool()), LighthousePlay::At(play.Tool()) + Vec2{0, 2.5f});
    EXPECT_EQ(play.Tool()->position(), rest);
    EXPECT_FALSE(bucketHint->activeSelf());
    EXPECT_FALSE(level->stop);
    // Loaded: pressed, the crack hints show; let go on the sky, they hide and the tool is back.
    play.DragOnto(play.Tool(), play.ToolBlade(), level->cementBucket.get());
    ASSERT_TRUE(d.Until([&] { return level->applyCement && !level->stop; }, 20));
    rest = play.Tool()->position();
    d.PointerDown(LighthousePlay::At(play.Tool()));
    for (const ObjectRef& crack : level->crackArea) EXPECT_TRUE(crack->GetChild(1)->activeSelf());
    d.PointerMove(LighthousePlay::At(play.Tool()) + Vec2{0, 3.5f});
    d.PointerUp();
    EXPECT_EQ(play.Tool()->position(), rest);
    for (const ObjectRef& crack : level->crackArea) EXPECT_FALSE(crack->GetChild(1)->activeSelf());
    EXPECT_TRUE(level->applyCement);
    EXPECT_FALSE(level->moveTool);
    EXPECT_FALSE(level->stop);
}

TEST_F(LighthouseTest, WhilePausedARubbingToolKeepsItsSoundAndFillsNothing) {
    ToTheFirstCrack();
    ObjectRef crack = level->crackArea.front();
    Vec2 grip = LighthousePlay::At(play.Tool());
    d.PointerDown(grip);
    for (int f = 1; f <= 6; ++f) d.PointerMove({grip.x, grip.y - 0.05f * f});
    ASSERT_TRUE(SoundManager::instance->loopSource->isPlaying());
    float alpha = play.PatchAlpha(crack);
    GameManager::gamePaused = true;
    Time::timeScale = 0;
    for (int f = 1; f <= 20; ++f) d.PointerMove({grip.x, grip.y - 0.3f - 0.02f * f});
    EXPECT_TRUE(SoundManager::instance->loopSource->isPlaying());
    EXPECT_EQ(play.PatchAlpha(crack), alpha);
    GameManager::gamePaused = false;
    Time::timeScale = 1;
    d.PointerUp();
}

TEST_F(LighthouseTest, EveryThingToTouchIsAtLeast140CanvasUnitsEachWay) {
    // At the usual camera a world unit is 100 canvas units. (The popup opens for its own task.)
    level->cementMakingPopUp->SetActive(true);
    for (const ObjectRef* o : {&level->shovel, &level->waterCan, &level->cementTool}) {
        SCOPED_TRACE((*o)->name);
        Vec2 size = ColliderBounds(o->get()).Size();
        EXPECT_GE(size.x, 1.4f);
        EXPECT_GE(size.y, 1.4f);
    }
}

TEST_F(LighthouseTest, TheWateringCanGoesBackToWhereItWasTakenBeforeItLeavesThePopup) {
    ASSERT_TRUE(play.LiftTrees());
    ASSERT_TRUE(d.Until([&] { return level->useShovel && !level->stop; }, 40));
    while (!level->itemsToPut.empty()) {
        size_t before = level->itemsToPut.size();
        GameObject* shovel = level->shovel.get();
        play.DragOnto(shovel, shovel->GetChild(0), level->itemsToPut.front().get());
        ASSERT_TRUE(d.Until([&] { return level->pourItem && !level->stop; }, 20));
        play.DragOnto(shovel, shovel->GetChild(0), play.Mouth());
        ASSERT_TRUE(d.Until([&] { return level->itemsToPut.size() < before && !level->stop; }, 20));
    }
    ASSERT_TRUE(d.Until([&] { return level->useWaterCan && !level->stop; }, 20));
    GameObject* can = level->waterCan.get();
    Vec3 taken = can->position();
    play.DragOnto(can, can, play.Mouth());
    ASSERT_TRUE(level->stop);
    bool backWhereTaken = false;
    ASSERT_TRUE(d.Until([&] {
        Vec3 p = can->position();
        // During the pouring sequence, after the can had left the spot for the mixer.
        backWhereTaken = backWhereTaken || (level->stop && std::abs(p.x - taken.x) < 1e-3f && std::abs(p.y - taken.y) < 1e-3f);
        return !level->useWaterCan;
    }, 20));
    EXPECT_TRUE(backWhereTaken);
    EXPECT_FLOAT_EQ(can->localPosition().x, 20);  // then out of the popup
}
