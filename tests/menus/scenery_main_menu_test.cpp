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

TEST(SceneryMap, ThePrefabCarriesItsOwnCloudsAndCarsAcrossTheWholeMap) {
    MenuRun run;
    run.d.LoadSceneFile(RT_TEST_DIR "/fixtures/mainmenu_map_scenery.json");
    auto* clouds = MenuRun::Object("MenuScenery")->GetComponent<CloudAnimation>();
    auto* cars = MenuRun::Object("MenuScenery")->GetComponent<CarsAnimationScript>();
    ObjectRef farRight = clouds->clouds[2];  // already in the sky at x 50
    float minCarX = 100, maxCarX = -100;
    int drives = 0;
    std::string last;
    for (int f = 0; f < 150 * 60; ++f) {
        run.d.Step();
        GameObject* car = cars->cars[cars->randNum].get();
        std::string now = car->name + cars->animationClipToPlay;
        if (now != last && cars->animationClipToPlay.find("drive") != std::string::npos) ++drives;
        last = now;
        if (cars->animationClipToPlay.find("drive") != std::string::npos) {
            minCarX = std::min(minCarX, car->position().x);
            maxCarX = std::max(maxCarX, car->position().x);
            // On the road, whose middle runs between y -1.3 and -3.8 on the map.
            ASSERT_GT(car->position().y, -4.2f);
            ASSERT_LT(car->position().y, -1.3f);
        }
    }
    EXPECT_LT(minCarX, 0);    // from off the left edge...
    EXPECT_GT(maxCarX, 60);   // ...to the turning circle by the sea
    EXPECT_GE(drives, 3);
    EXPECT_FALSE(static_cast<bool>(farRight));  // drifted right to the end box and went
    EXPECT_GE(clouds->clouds.size(), 10u);       // and new ones keep coming from the left
}
