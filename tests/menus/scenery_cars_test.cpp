// Scenery cars: one random car plays one of its animations; its end picks the next.
#include <gtest/gtest.h>

#include <set>

#include "engine/driver.h"
#include "engine/fx/animator.h"
#include "engine/scene/world.h"
#include "menus/car_info_script.h"
#include "menus/cars_animation_script.h"

using namespace rt;

namespace {
const std::string kCarScene = RT_TEST_DIR "/fixtures/mainmenu_cars.json";
CarsAnimationScript* Cars() { return World::FindPath("Main Camera")->GetComponent<CarsAnimationScript>(); }
Animator* AnimatorOf(const std::string& path) { return World::FindPath(path)->GetComponent<Animator>(); }
}  // namespace

TEST(SceneryCars, EachEndPicksAnotherRandomCarAndAnimation) {
    Driver d;
    d.LoadSceneFile(kCarScene);
    std::set<std::string> played;
    std::string lastCar;
    int turns = 0;
    for (int f = 0; f < 120 * 60; ++f) {
        CarsAnimationScript* cars = Cars();
        std::string car = cars->cars[cars->randNum]->name;
        std::string clip = cars->animationClipToPlay;
        // The car that plays is running the chosen animation; the others wait parked, off screen.
        EXPECT_EQ(AnimatorOf("Cars/" + car)->currentState(), clip);
        for (const char* other : {"Red", "Blue"})
            if (car != other) EXPECT_LE(World::FindPath(std::string("Cars/") + other)->position().x, -12.9f);
        if (car + clip != lastCar) {
            played.insert(car + ":" + clip);
            lastCar = car + clip;
            ++turns;
        }
        d.Step();
    }
    EXPECT_EQ(played, (std::set<std::string>{"Red:menu-car-drive-right", "Red:menu-car-wait",
                                             "Blue:menu-car-drive-left"}));
    EXPECT_GT(turns, 8);
}

TEST(SceneryCars, ASingleCarWithASingleAnimationRepeatsIt) {
    Driver d;
    d.LoadSceneFile(kCarScene);
    CarsAnimationScript* cars = Cars();
    cars->cars.resize(1);  // Red only
    World::FindPath("Cars/Red")->GetComponent<CarInfoScript>()->carAnimationClipToPlay = {"menu-car-drive-right"};
    cars->NextAnimation();
    d.Step();
    GameObject* red = World::FindPath("Cars/Red");
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(AnimatorOf("Cars/Red")->currentState(), "menu-car-drive-right");
        EXPECT_LT(red->position().x, -12.8f) << "round " << round;  // from the start again
        d.Seconds(4.5f);
        EXPECT_NEAR(red->position().x, 0, 0.1f) << "round " << round;  // half-way across
        // It reaches the right edge and starts over.
        ASSERT_TRUE(d.Until([&] { return red->position().x > 14.4f; }, 5));
        ASSERT_TRUE(d.Until([&] { return red->position().x < -14.4f; }, 0.2f));
    }
}
