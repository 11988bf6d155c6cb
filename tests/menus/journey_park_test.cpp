// The amusement park's whole chain, input only, like a child: from the map with the factory
// finished, the park is tapped and its four levels are played in turn, each next button going
// through the loading screen; back on the map the park shows repaired and the house opens.
// With RT_SHOTS=DIR the map is saved before and after (park-journey-1-map.png, ...-2-back.png).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "menus/selection_script.h"
#include "tests/menus/map_chains.h"
#include "tests/support/fresh_run.h"

using namespace rt;

using namespace journey;

TEST(JourneyPark, FromTheMapThroughTheFourParkLevelsAndBackToTheRepairedPark) {
    ResetRunState();
    Driver d;  // the real assets, stored settings in memory
    Device::ForceReachability(false);  // no advert and no rate-us popup on the way
    Settings::SetInts({{"FirstTime", 1}, {"CurrentLevel", 2}, {"LevelPlayed", 1}});

    // The map: the park is open; the child taps it once the map is free.
    d.LoadScene(kMap);
    ASSERT_TRUE(WaitForTheFreeMap(d));
    ASSERT_TRUE(World::FindPath("Map/AmusementPark")->GetComponent<Collider2D>()->enabled());
    Shot("park-journey-1-map");
    ASSERT_TRUE(OpenPlace(d, "Map/AmusementPark", LawnPlay::kScene));
    EXPECT_EQ(Settings::GetInt("LevelPlayed"), 2);
    ASSERT_TRUE(PlayChain(d, ParkChain()));

    // The map shows the park repaired and opens the house.
    ASSERT_TRUE(d.Until([] { return SpriteAt("Map/AmusementPark")->sprite.path == "map/amusement-park-repaired.svg"; }, 4));
    ASSERT_TRUE(d.Until([&] { return !Map()->stopped(); }, 8));
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 3);
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 0);
    EXPECT_FALSE(World::FindPath("Map/House/Lock")->activeSelf());
    EXPECT_TRUE(World::FindPath("Map/House")->GetComponent<Collider2D>()->enabled());
    EXPECT_EQ(SpriteAt("Map/Factory")->sprite.path, "map/factory-repaired.svg");
    d.Seconds(0.5f);
    Shot("park-journey-2-back");
}
