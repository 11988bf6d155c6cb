// The main menu's own scenery keeps moving: clouds leave at the end box, cars take turns.
#include <gtest/gtest.h>

#include <set>

#include "main_menu_env.h"
#include "menus/cars_animation_script.h"
#include "menus/cloud_animation.h"

using namespace rt;

TEST(SceneryMainMenu, CloudsDriftOutAtTheBoxAndTheCarsTakeTurns) {
    MenuRun run;
    run.OpenMainMenu();
    auto* clouds = MenuRun::Object("Main Camera")->GetComponent<CloudAnimation>();
    auto* cars = MenuRun::Object("Main Camera")->GetComponent<CarsAnimationScript>();
    ASSERT_GE(clouds->clouds.size(), 3u);  // the two already in the sky and the first new one
    ObjectRef firstInSky = clouds->clouds[0];
    std::set<std::string> carsSeen;
    float boxX = MenuRun::Object("CloudEnd")->position().x;
    for (int f = 0; f < 90 * 60; ++f) {
        run.d.Step();
        carsSeen.insert(cars->cars[cars->randNum]->name + "/" + cars->animationClipToPlay);
        for (ObjectRef& c : clouds->clouds) ASSERT_GT(c->position().x, boxX - 0.01f);
    }
    EXPECT_FALSE(static_cast<bool>(firstInSky));  // it reached the box and went
    EXPECT_LE(clouds->clouds.size(), 12u);
    EXPECT_GE(carsSeen.size(), 4u);
}
