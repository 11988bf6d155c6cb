// The house demolition level's own rules: nothing but the arrows acts while the crane works,
// the hook takes the tree earlier in the list, the crane motor runs through a lift, and the bombs
// go one at a time onto the spots in list order.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/scene/world.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"
#include "tests/levels/house_demolition_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
struct HouseDemolitionTest : ::testing::Test {
    void SetUp() override {
        d.LoadScene(HouseDemolitionPlay::kScene);
        level = play.level();
        ASSERT_NE(level, nullptr);
    }
    void ToTheBombs() {
        ASSERT_TRUE(play.WaitForCrane());
        ASSERT_TRUE(play.LiftTrees());
        ASSERT_TRUE(play.WaitForBomb(40));
    }
    AudioSource* Loop() const { return SoundManager::instance->loopSource.get(); }
    bool SpotsShown() const {
        for (const ObjectRef& s : level->bombsArea)
            if (!s->activeSelf()) return false;
        return !level->bombsArea.empty();
    }
    FreshRunState fresh;
    Driver d;
    HouseDemolitionPlay play{d};
    HouseDemolitionScript* level = nullptr;
};
}  // namespace

TEST_F(HouseDemolitionTest, DuringTheCraneTaskOnlyTheArrowsActAndTheSuggestedOnePulses) {
    ASSERT_TRUE(play.WaitForCrane());
    // A press on the first bomb, on the detonator and on a tree picks nothing.
    for (GameObject* o : {level->bombs.front().get(), level->tnt.get(), level->fallenTrees.front().get()}) {
        d.Tap(o->position().xy());
        EXPECT_FALSE(level->selectedItem);
        EXPECT_TRUE(level->moveCrane);
    }
    // The nearest tree lies right of the crane: the right arrow pulses until it is held, and
    // over the tree the down arrow takes over.
    d.Step(2);
    auto pulsing = [](const char* path) { return World::FindPath(path)->GetComponent<Animator>()->enabled(); };
    EXPECT_TRUE(pulsing(HouseDemolitionPlay::kRight));
    EXPECT_FALSE(pulsing(HouseDemolitionPlay::kLeft));
    d.PressWidget(HouseDemolitionPlay::kRight);
    d.Step(2);
    EXPECT_FALSE(pulsing(HouseDemolitionPlay::kRight));
    d.ReleaseWidget();
    ASSERT_TRUE(play.SteerToX(ColliderBounds(level->fallenTrees[2].get()).Center().x));
    d.Step(2);
    EXPECT_TRUE(pulsing(HouseDemolitionPlay::kDown));
    EXPECT_FALSE(pulsing(HouseDemolitionPlay::kRight));
}

TEST_F(HouseDemolitionTest, TheMotorRunsThroughALiftAndSteeringWaitsUntilTheCraneIsBack) {
    ASSERT_TRUE(play.WaitForCrane());
    ObjectRef tree = level->fallenTrees.front();
    ASSERT_TRUE(play.SteerToX(ColliderBounds(tree.get()).Center().x));
    d.PressWidget(HouseDemolitionPlay::kDown);
    ASSERT_TRUE(d.Until([&] { return !level->moveCrane; }, 10));
    // Still held: the motor goes on while the crane carries the tree up.
    GameObject* crane = level->crane.get();
    ASSERT_TRUE(d.Until([&] { return crane->position().y > 10; }, 5));
    EXPECT_TRUE(Loop()->isPlaying());
    ASSERT_TRUE(d.Until([&] { return !tree->activeSelf(); }, 5));
    EXPECT_FALSE(Loop()->isPlaying());
    // Back at y 6 the held button steers again, down toward the next tree.
    ASSERT_TRUE(d.Until([&] { return level->moveCrane; }, 5));
    EXPECT_FLOAT_EQ(level->cranePosition.y, HouseDemolitionScript::kBackY);
    d.Step(10);
    EXPECT_LT(crane->position().y, HouseDemolitionScript::kBackY);
    d.ReleaseWidget();
}

TEST_F(HouseDemolitionTest, AHookOverTwoTreesTakesTheOneEarlierInTheList) {
    ASSERT_TRUE(play.WaitForCrane());
    // The second tree lies on the first one.
    ObjectRef first = level->fallenTrees[0], second = level->fallenTrees[1];
    second->SetPosition(first->position());
    ASSERT_TRUE(play.SteerToX(ColliderBounds(first.get()).Center().x));
    d.PressWidget(HouseDemolitionPlay::kDown);
    ASSERT_TRUE(d.Until([&] { return !level->moveCrane; }, 10));
    d.ReleaseWidget();
    ASSERT_TRUE(d.Until([&] { return level->fallenTrees.size() == 2; }, 10));
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(level->fallenTrees.front(), second);
}

TEST_F(HouseDemolitionTest, AfterTheLastTreeTheArrowsAreDeadAndThePanelsLeaveBeforeTheCheer) {
    ASSERT_TRUE(play.WaitForCrane());
    float panelX = level->arrowController->localPosition().x;
    ASSERT_TRUE(play.LiftTrees());
    EXPECT_FALSE(level->gameStart);
    Vec3 crane = level->crane->position();
    d.PressWidget(HouseDemolitionPlay::kUp);
    d.Step(10);
    EXPECT_EQ(level->crane->position(), crane);
    EXPECT_FALSE(level->tempButton);
    d.ReleaseWidget();
    ASSERT_TRUE(d.Until([&] { return level->cheerTextObject->localScale().x > 0; }, 5));
    EXPECT_FLOAT_EQ(level->arrowController->localPosition().x, panelX + 300);
}

TEST_F(HouseDemolitionTest, ABombLetGoBeforeASpotGoesBackAndCanBeTakenAgain) {
    ToTheBombs();
    GameObject* bomb = level->bombs.front().get();
    Vec3 start = bomb->position();
    EXPECT_TRUE(level->bombIndicator->activeSelf());
    d.PointerDown(start.xy());
    ASSERT_EQ(level->selectedItem, bomb);
    EXPECT_TRUE(SpotsShown());
    EXPECT_FALSE(level->bombIndicator->activeSelf());
    d.PointerMove(start.xy() + Vec2{-1.5f, 2.5f});  // over the sky, clear of every spot
    d.PointerUp();
    EXPECT_EQ(bomb->position(), start);
    EXPECT_FALSE(level->selectedItem);
    EXPECT_FALSE(level->stop);
    EXPECT_TRUE(bomb->GetComponent<Animator>()->enabled());
    for (const ObjectRef& s : level->bombsArea) EXPECT_FALSE(s->activeSelf());
    EXPECT_TRUE(level->bombIndicator->activeSelf());
    d.PointerDown(start.xy());
    EXPECT_EQ(level->selectedItem, bomb);
    d.PointerUp();
}

TEST_F(HouseDemolitionTest, OnlyTheFirstBombThatHasArrivedCanBeTaken) {
    ToTheBombs();
    // The second bomb waits off to the side; a press on it takes nothing.
    GameObject* second = level->bombs[1].get();
    d.Tap(second->position().xy());
    EXPECT_FALSE(level->selectedItem);
    // While the first bomb goes onto its spot and the second moves in, it cannot be taken.
    GameObject* first = level->bombs.front().get();
    d.Drag(first->position().xy(), level->bombsArea.front()->position().xy());
    ASSERT_TRUE(d.Until([&] { return level->bombs.size() == 2 && second->position().x < 10; }, 5));
    ASSERT_TRUE(level->stop);
    d.Tap(second->position().xy());
    EXPECT_FALSE(level->selectedItem);
    ASSERT_TRUE(play.WaitForBomb());
    EXPECT_FLOAT_EQ(second->position().x, HouseDemolitionScript::kWaitX);
    d.PointerDown(second->position().xy());
    EXPECT_EQ(level->selectedItem, second);
    d.PointerUp();
}

TEST_F(HouseDemolitionTest, ABombOverTwoSpotsTakesTheEarlierAndThatSpotIsNotOfferedAgain) {
    ToTheBombs();
    ObjectRef first = level->bombsArea[0], second = level->bombsArea[1];
    second->SetPosition(first->position() + Vec3(0.4f, 0, 0));  // the two spots overlap
    GameObject* bomb = level->bombs.front().get();
    d.Drag(bomb->position().xy(), first->position().xy() + Vec2{0.2f, 0});
    ASSERT_TRUE(d.Until([&] { return level->bombsArea.size() == 2; }, 5));
    EXPECT_EQ(level->bombsArea.front(), second);
    EXPECT_NEAR(bomb->position().x, first->position().x, 1e-4f);
    ASSERT_TRUE(play.WaitForBomb());
    d.PointerDown(level->bombs.front()->position().xy());
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    d.PointerUp();
}

TEST_F(HouseDemolitionTest, WhilePausedNoPressIsHandled) {
    ToTheBombs();
    GameManager::gamePaused = true;
    d.PointerDown(level->bombs.front()->position().xy());
    EXPECT_FALSE(level->selectedItem);
    d.PointerUp();
    GameManager::gamePaused = false;
}

TEST_F(HouseDemolitionTest, TheBlastLeavesOnlyTheRubbleAndTheDetonatorDrivesOff) {
    ToTheBombs();
    ASSERT_TRUE(play.PlaceBombs());
    ASSERT_TRUE(play.WaitForDetonator());
    EXPECT_TRUE(level->tntIndicator->activeSelf());
    // A press beside the plunger does nothing; on it, the house goes.
    d.Tap(level->tnt->position().xy() + Vec2{-3, 0});
    EXPECT_TRUE(level->explodeBombs);
    ASSERT_TRUE(play.Detonate());
    ASSERT_TRUE(d.Until([&] { return !level->house->activeSelf(); }, 2));
    EXPECT_TRUE(level->houseRubble->activeSelf());
    for (const ObjectRef& e : level->explosionAnimation) EXPECT_TRUE(e->activeSelf());
    // A second tap does not blow anything up again.
    d.Tap(ColliderBounds(level->tnt->GetChild(0)).Center());
    ASSERT_TRUE(d.Until([&] { return level->tnt->position().x == HouseDemolitionScript::kTntGoneX; }, 6));
    for (const ObjectRef& e : level->explosionAnimation) EXPECT_FALSE(e->activeSelf());
}
