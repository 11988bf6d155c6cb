// The rubble gathering level's own rules: which piece the empty arm takes and where it goes in
// the truck, what the empty and the loaded arm each ignore, the camera controller during the
// automatic moves, and the order of the ending. And the same level driven by another scene.
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "shell/game_manager.h"
#include "shell/camera_controller_independent_script.h"
#include "tests/levels/rubble_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
struct RubbleTest : ::testing::Test {
    void SetUp() override {
        d.LoadScene(RubblePlay::kScene);
        level = play.level();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(play.WaitForSteering());
    }
    GameObject* Load() const { return level->crane->GetChild(0)->GetChild(0); }
    bool ControllerOn() const {
        return World::FindPath("Main Camera")->GetComponent<CameraControllerIndependentScript>()->enabled();
    }
    bool ArmTouches(GameObject* o) const { return ColliderBounds(o).Intersects(play.ArmBounds()); }
    FreshRunState fresh;
    Driver d;
    RubblePlay play{d};
    RubbleGatheringScript* level = nullptr;
};
}  // namespace

TEST_F(RubbleTest, APieceGoesToItsOwnPlaceInTheTruckWithItsOwnPicture) {
    // The last piece of the list first: its picture in the arm, and its slot in the truck.
    ObjectRef piece = level->fallenTrees[2];
    ObjectRef slot = level->rubbleInTruck[2];
    std::string picture = level->rubbleSprite[2].path;
    ASSERT_TRUE(play.SteerOnto(piece.get()));
    EXPECT_FALSE(ControllerOn());
    ASSERT_TRUE(d.Until([&] { return level->moveCrane; }, 10));
    EXPECT_TRUE(ControllerOn());
    EXPECT_FALSE(piece->activeSelf());
    EXPECT_TRUE(Load()->activeSelf());
    EXPECT_EQ(Load()->GetComponent<SpriteRenderer>()->sprite.path, picture);
    EXPECT_EQ(level->index, 2);
    EXPECT_EQ(level->fallenTrees.size(), 2u);
    EXPECT_EQ(level->rubbleSprite.size(), 2u);
    EXPECT_TRUE(level->truckIndicator->activeSelf());
    ASSERT_TRUE(play.SteerOnto(play.Bed()));
    EXPECT_FALSE(level->truckIndicator->activeSelf());
    ASSERT_TRUE(d.Until([&] { return level->rubbleInTruck.size() == 2; }, 10));
    EXPECT_TRUE(slot->activeSelf());
    EXPECT_FALSE(level->rubbleInTruck[0]->activeSelf());
    EXPECT_FALSE(level->rubbleInTruck[1]->activeSelf());
    EXPECT_FALSE(Load()->activeSelf());
    // The two lists left stay paired: the next piece still goes to its own slot.
    EXPECT_EQ(level->rubbleSprite[1].path, "rubble/piece-2.svg");
    EXPECT_EQ(level->rubbleInTruck[1]->name, "Slot2");
}

TEST_F(RubbleTest, AnArmOverTwoPiecesTakesTheOneEarlierInTheList) {
    ObjectRef first = level->fallenTrees[0], second = level->fallenTrees[1];
    second->SetPosition(first->position() + Vec3(0.3f, 0, 0));
    ASSERT_TRUE(play.SteerOnto(first.get()));
    ASSERT_TRUE(d.Until([&] { return level->moveCrane; }, 10));
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(level->index, 0);
}

TEST_F(RubbleTest, TheEmptyArmIgnoresTheTruckAndTheLoadedArmIgnoresThePieces) {
    // Empty, into the truck's bed: nothing happens and steering goes on.
    ASSERT_FALSE(play.SteerOnto(play.Bed(), 8));
    EXPECT_TRUE(ArmTouches(play.Bed()));
    EXPECT_TRUE(level->moveCrane);
    EXPECT_EQ(level->rubbleInTruck.size(), 3u);
    // Loaded, with another piece right in the arm: nothing happens either.
    ASSERT_TRUE(play.SteerOnto(level->fallenTrees[0].get()));
    ASSERT_TRUE(d.Until([&] { return level->moveCrane && !level->pickRubble; }, 10));
    GameObject* other = level->fallenTrees[0].get();
    Vec2 arm = play.ArmBounds().Center();
    other->SetPosition(Vec3(arm.x, arm.y, 0));
    d.Step(10);
    EXPECT_TRUE(ArmTouches(other));
    EXPECT_TRUE(level->moveCrane);
    EXPECT_TRUE(other->activeSelf());
    EXPECT_EQ(level->fallenTrees.size(), 2u);
}

TEST_F(RubbleTest, WhilePausedNoContactIsTestedAndTheMachineStandsStill) {
    // The settings popup pauses the game and stops time.
    GameManager::gamePaused = true;
    Time::timeScale = 0;
    GameObject* piece = level->fallenTrees[0].get();
    Vec2 arm = play.ArmBounds().Center();
    piece->SetPosition(Vec3(arm.x, arm.y, 0));
    Vec3 at = level->crane->position();
    d.PressWidget(RubblePlay::kLeft);
    d.Step(20);
    EXPECT_TRUE(level->moveCrane);
    EXPECT_TRUE(piece->activeSelf());
    EXPECT_EQ(level->crane->position(), at);
    d.ReleaseWidget();
    GameManager::gamePaused = false;
    Time::timeScale = 1;
    d.Step(2);
    EXPECT_FALSE(level->moveCrane);  // the contact is seen again at once
}

TEST_F(RubbleTest, ArrowsPressedDuringAnAutomaticMoveAreIgnored) {
    ASSERT_TRUE(play.SteerOnto(level->fallenTrees[0].get()));
    Vec3 at = level->crane->position();
    d.PressWidget(RubblePlay::kUp);
    d.Step(5);
    EXPECT_FALSE(level->tempButton);
    EXPECT_FLOAT_EQ(World::FindPath(RubblePlay::kUp)->localScale().x, 1);
    d.ReleaseWidget();
    // The machine went on with its own move to the piece, not up.
    EXPECT_LE(level->crane->position().y, at.y + 1e-4f);
}

TEST_F(RubbleTest, AfterTheLastPieceTheMachineLeavesThenThePanelsThenTheCheer) {
    float panelX = level->arrowController->localPosition().x;
    ASSERT_TRUE(play.GatherPieces());
    ASSERT_TRUE(d.Until([&] { return !level->gameStart; }, 5));
    bool leftFirst = false;
    ASSERT_TRUE(d.Until([&] {
        if (level->cheerTextObject->localScale().x > 0) return true;
        // Until the machine is away the panels stay in.
        if (level->crane->position().x < level->leaveX)
            leftFirst = leftFirst || level->arrowController->localPosition().x != panelX;
        return false;
    }, 10));
    EXPECT_FALSE(leftFirst);
    EXPECT_FLOAT_EQ(level->crane->position().x, level->leaveX);
    EXPECT_FLOAT_EQ(level->arrowController->localPosition().x, panelX + 300);
    EXPECT_FALSE(World::FindPath("Main Camera")->GetComponent<CameraControllerIndependentScript>()->enabled());
}

// Another scene plays the same level with two other pieces, another truck and other pictures,
// its own distances and its own text.
TEST(RubbleInAnotherScene, IsPlayedToItsNextButtonWithItsOwnPiecesTruckAndPictures) {
    FreshRunState fresh;
    Driver d;
    d.LoadSceneFile(RT_TEST_DIR "/fixtures/rubble_other.json");
    RubblePlay play(d);
    RubbleGatheringScript* level = play.level();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(play.WaitForSteering());
    EXPECT_FLOAT_EQ(level->truck->position().x, -5);
    EXPECT_EQ(World::FindPath("Canvas/TaskTexts/TextObject")->GetComponentInChildren<Text>(true)->text, "Clean up the beach!");
    ASSERT_TRUE(play.SteerOnto(level->fallenTrees[1].get()));
    ASSERT_TRUE(d.Until([&] { return level->moveCrane; }, 10));
    EXPECT_EQ(level->crane->GetChild(0)->GetChild(0)->GetComponent<SpriteRenderer>()->sprite.path, "factory/rock-tall.svg");
    ASSERT_TRUE(play.SteerOnto(play.Bed()));
    ASSERT_TRUE(d.Until([&] { return World::FindPath("Skip/Rock2")->activeSelf(); }, 10));
    ASSERT_TRUE(play.PlayToTheNextButton());
    EXPECT_TRUE(World::FindPath("Skip/Rock1")->activeSelf());
    EXPECT_FLOAT_EQ(level->crane->position().x, 20);
}
