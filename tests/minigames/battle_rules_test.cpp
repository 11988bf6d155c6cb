// The rules of the rocket car battle: the shot pause, the empty stock and reloading, the joystick
// at rest, rockets meeting, hits on the player's car before and after the fight is decided, a
// loss that a late win cannot undo, the pause popup, the back key, and computer cars bumping
// into things.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "tests/minigames/battle_play.h"
#include "tests/minigames/minigame_env.h"

using namespace rt;

namespace {

class BattleRules : public ::testing::Test {
protected:
    MinigameAssets assets;
    Driver d{FreshMinigameRun(assets)};
    BattlePlay play{d};

    Minigame1Script& game() { return *BattlePlay::game(); }
    GameObject* car() { return BattlePlay::car(); }

    // The fight under way with the computer cars held still, so that only the player acts.
    void StartWithCarsHeld() {
        d.LoadScene(BattlePlay::kScene);
        ASSERT_TRUE(play.WaitForFight());
        for (ObjectRef& o : game().otherCars) o->GetComponent<AICarScript>()->gameStart = false;
        Audio::ClearPlays();
    }
    // A rocket from a template of the scene, flying from `at` along `degrees`.
    static ObjectRef Launch(const char* templatePath, Vec2 at, float degrees) {
        GameObject* r = World::Instantiate(World::FindPath(templatePath), Vec3(at, 0));
        r->SetRotation(degrees);
        r->SetActive(true);
        return r;
    }
    bool CheerShown() { return game().cheerTextObject->localScale().x > 0; }
};

}  // namespace

TEST_F(BattleRules, ShotPauseEmptyStockAndReloadInReverseOrder) {
    StartWithCarsHeld();
    // The hint moves on from the joystick to the "Shoot" button once the car has moved, and goes
    // with the first shot.
    GameObject* stickHint = d.Find("Canvas/JoystickHint");
    GameObject* shootHint = d.Find("Canvas/ShootHint");
    EXPECT_TRUE(stickHint->activeInHierarchy());
    EXPECT_FALSE(shootHint->activeInHierarchy());
    // Face the right-hand wall, away from every car.
    play.Steer({1, 0}, 0.05f);
    play.LetGoOfStick();
    ASSERT_NEAR(car()->rotation(), 0, 0.5f);
    EXPECT_FALSE(stickHint->activeInHierarchy());
    EXPECT_TRUE(shootHint->activeInHierarchy());

    const int magazine = game().magazine();
    ASSERT_EQ(magazine, 5);
    std::vector<std::string> firedOrder;
    for (int shot = 0; shot < magazine; ++shot) {
        firedOrder.push_back(game().rockets.back()->name);
        d.PressWidget(BattlePlay::kShoot, BattlePlay::kShootFinger);
        EXPECT_LT(d.Find(BattlePlay::kShoot)->localScale().x, 1);  // pressed
        d.ReleaseWidget(BattlePlay::kShootFinger);
        EXPECT_FALSE(shootHint->activeInHierarchy());
        EXPECT_EQ(static_cast<int>(game().rockets.size()), magazine - shot - 1);
        play.TapShoot();  // during the shot pause: nothing, not even a sound
        EXPECT_EQ(static_cast<int>(game().rockets.size()), magazine - shot - 1);
        d.Seconds(game().delayTimeToShoot + 0.05f);
    }
    EXPECT_EQ(Audio::CountPlays("rocket"), magazine);
    EXPECT_EQ(Audio::CountPlays("empty-click"), 0);
    EXPECT_EQ(firedOrder, (std::vector<std::string>{"Rocket5", "Rocket4", "Rocket3", "Rocket2", "Rocket1"}));
    EXPECT_FALSE(d.Find("Canvas/RocketStock/Rocket1")->activeSelf());

    play.TapShoot();  // out of rockets
    EXPECT_EQ(Audio::CountPlays("empty-click"), 1);
    EXPECT_EQ(Audio::CountPlays("rocket"), magazine);

    // The last shot was (delayTimeToShoot + 0.05) s and five frames ago (each tap is a press and
    // a release frame); the first rocket is back delayTimeToReload after it, and one more each
    // delayTimeToReload.
    const float sinceLastShot = game().delayTimeToShoot + 0.05f + 5 / 60.0f;
    d.Seconds(game().delayTimeToReload - sinceLastShot - 0.08f);
    EXPECT_TRUE(game().rockets.empty());
    d.Seconds(0.16f);
    ASSERT_EQ(game().rockets.size(), 1u);
    EXPECT_EQ(game().rockets.back()->name, "Rocket1");
    EXPECT_TRUE(d.Find("Canvas/RocketStock/Rocket1")->activeSelf());
    d.Seconds(game().delayTimeToReload);
    ASSERT_EQ(game().rockets.size(), 2u);
    EXPECT_EQ(game().rockets.back()->name, "Rocket2");
    d.Seconds(3 * game().delayTimeToReload + 0.2f);
    EXPECT_EQ(static_cast<int>(game().rockets.size()), magazine);
    EXPECT_GE(Audio::CountPlays("explosion"), magazine);  // every rocket met the wall
}

TEST_F(BattleRules, JoystickSteersWithinTheRangeAndAtRestKeepsTheHeadingAndStops) {
    StartWithCarsHeld();
    // "Race" only sounds the engine while held; the car moves by the joystick alone.
    auto* engine = car()->GetComponent<AudioSource>();
    const Vec3 start = car()->position();
    d.PressWidget("Canvas/RaceButton", BattlePlay::kShootFinger);
    d.Seconds(0.5f);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_EQ(car()->position(), start);
    d.ReleaseWidget(BattlePlay::kShootFinger);
    EXPECT_FALSE(engine->isPlaying());
    play.Steer({1, 1}, 1);
    d.Seconds(4);
    EXPECT_NEAR(car()->rotation(), 45, 0.5f);
    Vec3 p = car()->position();
    EXPECT_LE(p.x, game().viewMaxX());
    EXPECT_LE(p.y, game().maxY);
    play.Steer({-1, -1}, 1);
    d.Seconds(6);
    p = car()->position();
    EXPECT_GE(p.x, game().viewMinX());
    EXPECT_GE(p.y, game().minY);
    play.Steer({0, 1}, 1);
    d.Seconds(0.3f);
    play.LetGoOfStick();
    d.Step(3);
    EXPECT_NEAR(car()->rotation(), 90, 0.5f);
    EXPECT_EQ(car()->GetComponent<Rigidbody2D>()->velocity(), Vec2(0, 0));
}

TEST_F(BattleRules, TwoRocketsThatMeetBothExplode) {
    d.LoadScene(BattlePlay::kScene);
    d.Seconds(1);  // the instructions: nobody drives yet
    Audio::ClearPlays();
    ObjectRef a = Launch("Templates/PlayerRocket", {-1.2f, -1.8f}, 0);
    ObjectRef b = Launch("Templates/EnemyRocket", {1.6f, -1.8f}, 180);
    ASSERT_TRUE(d.Until([&] { return !a && !b; }, 2));
    EXPECT_EQ(Audio::CountPlays("explosion"), 2);
}

struct HitCase {
    const char* name;
    bool wonBefore;
    bool expectLoss;
};

class RocketAtThePlayersCar : public BattleRules, public ::testing::WithParamInterface<HitCase> {};

TEST_P(RocketAtThePlayersCar, LosesOnlyWhileTheFightIsOn) {
    StartWithCarsHeld();
    if (GetParam().wonBefore)
        while (!game().otherCars.empty()) game().OtherCarsDestroyed(game().otherCars.front().get());
    // The player's own kind of rocket counts as much as a computer car's.
    Launch("Templates/PlayerRocket", car()->position().xy() + Vec2{-2.5f, 0}, 0);
    d.Seconds(1.5f);
    EXPECT_EQ(Audio::CountPlays("explosion"), 1);
    EXPECT_EQ(game().lost(), GetParam().expectLoss);
    EXPECT_EQ(d.Find("Canvas/LosePopUp")->activeSelf(), GetParam().expectLoss);
    EXPECT_EQ(car()->tag, "obstacle");
    if (GetParam().wonBefore) {
        EXPECT_TRUE(CheerShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RocketAtThePlayersCar,
                         ::testing::Values(HitCase{"DuringTheFight", false, true}, HitCase{"AfterTheWin", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleRules, LastCarDestroyedAfterALossBringsNoWin) {
    StartWithCarsHeld();
    game().OwnCarDestroyed();
    while (!game().otherCars.empty()) game().OtherCarsDestroyed(game().otherCars.front().get());
    d.Seconds(8);
    EXPECT_TRUE(game().lost());
    EXPECT_FALSE(CheerShown());
    EXPECT_EQ(Audio::CountPlays("task-done"), 0);
    EXPECT_FALSE(d.Find("Canvas/NextButton")->activeSelf());
    EXPECT_TRUE(d.Find("Canvas/LosePopUp")->activeSelf());
}

TEST_F(BattleRules, ThePausePopupHoldsEveryCar) {
    d.LoadScene(BattlePlay::kScene);
    ASSERT_TRUE(play.WaitForFight());
    d.TapWidget("Settings/SettingButton");
    d.Seconds(0.5f);
    ASSERT_TRUE(GameManager::gamePaused);
    ASSERT_TRUE(game().started());
    Audio::ClearPlays();
    std::vector<std::pair<Vec3, float>> before;
    for (ObjectRef& o : game().otherCars) before.push_back({o->position(), o->rotation()});
    const Vec3 player = car()->position();
    const float heading = car()->rotation();
    const size_t rockets = game().rockets.size();
    // The popup's cover takes the touches; the keyboard still feeds the same axes and buttons.
    d.KeyDown("Down");
    d.KeyDown("Space");
    d.Seconds(2);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(game().otherCars[i]->position(), before[i].first);
        EXPECT_EQ(game().otherCars[i]->rotation(), before[i].second);
    }
    EXPECT_EQ(car()->position(), player);
    EXPECT_EQ(car()->rotation(), heading);
    EXPECT_EQ(game().rockets.size(), rockets);
    EXPECT_EQ(Audio::CountPlays("rocket"), 0);
}

TEST_F(BattleRules, TheBackKeyLeavesForTheSelectionDuringTheFightAndFromTheLosePopup) {
    for (bool lose : {false, true}) {
        SCOPED_TRACE(lose ? "from the lose popup" : "during the fight");
        LoadingScene::SceneNumber = 0;
        StartWithCarsHeld();
        if (lose) {
            game().OwnCarDestroyed();
            ASSERT_TRUE(d.Until([&] { return d.Find("Canvas/LosePopUp")->activeInHierarchy(); }, 2));
        }
        d.KeyDown("Escape");
        d.KeyUp("Escape");
        ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 3));
        EXPECT_EQ(LoadingScene::SceneNumber, Minigame1Script::kSelectionScene);
    }
}

struct BumpCase {
    const char* name;
    const char* blocker;  // put across the path of a driving computer car
    bool picksNewTarget;
};

class ComputerCarBumps : public BattleRules, public ::testing::WithParamInterface<BumpCase> {};

TEST_P(ComputerCarBumps, IntoAWallAWreckOrACarItTurnsAwayIntoThePlayerItDrivesOn) {
    d.LoadScene(BattlePlay::kScene);
    ASSERT_TRUE(play.WaitForFight());
    // Only the blue car drives; the others stand where they are.
    GameObject* blue = d.Find("Cars/EnemyCarBlue");
    auto* ai = blue->GetComponent<AICarScript>();
    for (ObjectRef& o : game().otherCars)
        if (o.get() != blue) o->GetComponent<AICarScript>()->gameStart = false;
    ASSERT_TRUE(d.Until([&] { return ai->moving(); }, 10));
    const Vec3 target = ai->target();
    const float a = blue->rotation() / 57.29578f;
    GameObject* blocker = d.Find(GetParam().blocker);
    if (std::string(GetParam().blocker) == "Cars/EnemyCarPink") game().OtherCarsDestroyed(blocker);  // a wreck
    blocker->SetPosition(blue->position() + Vec3(std::cos(a), std::sin(a), 0) * 1.3f);
    d.Step(4);
    // A new target means a new turn first; the player's car in the way changes nothing.
    EXPECT_EQ(!(ai->target() == target), GetParam().picksNewTarget);
    if (GetParam().picksNewTarget) {
        EXPECT_TRUE(ai->turning());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ComputerCarBumps,
                         ::testing::Values(BumpCase{"TyreStack", "Arena/TyreStack1", true},
                                           BumpCase{"Wreck", "Cars/EnemyCarPink", true},
                                           BumpCase{"ComputerCar", "Cars/EnemyCarPurple", true},
                                           BumpCase{"PlayersCar", "PlayerCar", false}),
                         [](const auto& info) { return std::string(info.param.name); });
