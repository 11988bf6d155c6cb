// The house's whole chain, input only, like a child: from the map with the park finished, the
// house is tapped and its five levels are played in turn, each next button going through the
// loading screen; back on the map the house shows repaired and the lighthouse opens.
// With RT_SHOTS=DIR the map is saved before and after (house-journey-1-map.png, ...-2-back.png).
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

TEST(JourneyHouse, FromTheMapThroughTheFiveHouseLevelsAndBackToTheRepairedHouse) {
    ResetRunState();
    Driver d;  // the real assets, stored settings in memory
    Device::ForceReachability(false);  // no advert and no rate-us popup on the way
    Settings::SetInts({{"FirstTime", 1}, {"CurrentLevel", 3}, {"LevelPlayed", 2}});

    d.LoadScene(kMap);
    ASSERT_TRUE(WaitForTheFreeMap(d));
    ASSERT_TRUE(World::FindPath("Map/House")->GetComponent<Collider2D>()->enabled());
    Shot("house-journey-1-map");
    ASSERT_TRUE(OpenPlace(d, "Map/House", HouseDemolitionPlay::kScene));
    ASSERT_TRUE(PlayChain(d, HouseChain()));

    // The map shows the house repaired and opens the lighthouse.
    ASSERT_TRUE(d.Until([] { return SpriteAt("Map/House")->sprite.path == "map/house-repaired.svg"; }, 4));
    ASSERT_TRUE(d.Until([&] { return !Map()->stopped(); }, 8));
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 4);
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 0);
    EXPECT_FALSE(World::FindPath("Map/Lighthouse/Lock")->activeSelf());
    EXPECT_TRUE(World::FindPath("Map/Lighthouse")->GetComponent<Collider2D>()->enabled());
    EXPECT_EQ(SpriteAt("Map/AmusementPark")->sprite.path, "map/amusement-park-repaired.svg");
    d.Seconds(0.5f);
    Shot("house-journey-2-back");
}
