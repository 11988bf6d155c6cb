// From a fresh install: the map, the factory level played to its end, and back to the map,
// which shows the factory repaired and opens the amusement park. Input only, like a child.
// With RT_SHOTS=DIR the map is saved before and after (map-1-fresh.png, map-2-back.png).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/physics/collider_2d.h"
#include "menus/selection_script.h"
#include "selection_env.h"
#include "shell/screen_fader.h"
#include "tests/levels/factory_play.h"
#include "tests/menus/map_journey.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
float CameraX() { return World::FindPath("Main Camera")->position().x; }
}  // namespace
using journey::Shot;
using journey::SpriteAt;

// Run with the driver's pointer, and with finger events alone through SDL's queue (a phone).
class JourneyMap : public ::testing::TestWithParam<bool> {};

TEST_P(JourneyMap, FreshInstallMapFactoryLevelAndBackToTheRepairedFactory) {
    ResetRunState();
    EngineOptions options;  // the real assets, stored settings in memory: every key reads 0
    options.touchOnly = GetParam();
    Driver d(options);
    Device::ForceReachability(false);  // no advert and no rate-us popup on the way

    // The map opens: only the factory is open, and the camera glides over the whole map.
    d.LoadScene("2. Selection Scene");
    EXPECT_EQ(Settings::GetInt("FirstTime"), 1);
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 1);
    float furthest = CameraX();
    for (int i = 0; i < 200; ++i) {
        d.Step();
        furthest = std::max(furthest, CameraX());
    }
    EXPECT_NEAR(furthest, 57.6f, 0.01f);
    EXPECT_NEAR(CameraX(), 9.6f, 0.01f);
    Shot("map-1-fresh");
    EXPECT_FALSE(World::FindPath("Map/AmusementPark")->GetComponent<Collider2D>()->enabled());

    // The child taps the factory.
    d.Tap({9.6f, 1.0f});
    EXPECT_EQ(Settings::GetInt("LevelPlayed"), 1);
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 3));
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == FactoryPlay::kScene; }, 5));

    // The factory level, played to its end.
    FactoryPlay play(d);
    ASSERT_TRUE(play.PlayToTheNextButton());
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 1);

    // The next button leads back to the map through the loading screen.
    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "2. Selection Scene"; }, 5));
    d.Step();  // the map's first frame
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 0);

    // Once the screen has cleared the factory turns repaired, then the camera goes on to the
    // amusement park and opens it.
    ASSERT_TRUE(d.Until([] { return SpriteAt("Map/Factory")->sprite.path == "map/factory-repaired.svg"; }, 2.5f));
    EXPECT_LE(ScreenFader::instance->a, 0.0f);
    d.Seconds(1.6f);
    EXPECT_NEAR(CameraX(), 26.4f, 0.01f);
    ASSERT_TRUE(d.Until([&] { return !World::FindPath("Main Camera")->GetComponent<SelectionScript>()->stopped(); }, 3));
    EXPECT_FALSE(World::FindPath("Map/AmusementPark/Lock")->activeSelf());
    EXPECT_TRUE(World::FindPath("Map/AmusementPark")->GetComponent<Collider2D>()->enabled());
    EXPECT_EQ(SpriteAt("Map/AmusementPark")->color, Color(1, 1, 1, 1));
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 2);
    d.Seconds(1.0f);
    Shot("map-2-back");
    // The whole map is free again: a drag back to the factory shows it still repaired.
    d.Drag({-5.0f + CameraX(), 0}, {12.0f + CameraX(), 0}, 20);
    EXPECT_LT(CameraX(), 26.4f);
    EXPECT_EQ(SpriteAt("Map/Factory")->sprite.path, "map/factory-repaired.svg");
}

INSTANTIATE_TEST_SUITE_P(Input, JourneyMap, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TouchOnly" : "Pointer"; });
