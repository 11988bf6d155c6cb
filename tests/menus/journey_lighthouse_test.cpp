// The lighthouse's chain, input only, like a child: from the map with the house finished, the
// lighthouse is tapped, the shore's garbage is cleared and the lighthouse is mended to its next
// button; back on the map the lighthouse, the last place, shows repaired and is stored so.
// With RT_SHOTS=DIR the map is saved after (lighthouse-journey-back.png).
#include <gtest/gtest.h>

#include "engine/physics/collider_2d.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "tests/levels/lighthouse_play.h"
#include "tests/levels/rubble_play.h"
#include "tests/menus/map_journey.h"
#include "tests/support/fresh_run.h"

using namespace rt;
using namespace journey;

TEST(JourneyLighthouse, FromTheMapThroughTheShoreAndTheLighthouseBackToTheRepairedLighthouse) {
    ResetRunState();
    Driver d;
    Device::ForceReachability(false);  // no advert and no rate-us popup on the way
    Settings::SetInts({{"FirstTime", 1}, {"CurrentLevel", 4}, {"LevelPlayed", 3}});
    const char* map = "2. Selection Scene";

    d.LoadScene(map);
    ASSERT_TRUE(d.Until([&] { return !Map()->stopped(); }, 10));
    TapOnTheMap(d, World::FindPath("Map/Lighthouse"));
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "13. Light Garbage Cleaning Scene"; }, 10));
    {
        RubblePlay shore(d);
        ASSERT_TRUE(shore.PlayToTheNextButton()) << "garbage";
    }
    ASSERT_TRUE(NextButtonTo(d, LighthousePlay::kScene));
    {
        LighthousePlay lighthouse(d);
        ASSERT_TRUE(lighthouse.PlayToTheNextButton()) << "lighthouse";
    }
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 1);
    ASSERT_TRUE(NextButtonTo(d, map));

    ASSERT_TRUE(d.Until([] { return SpriteAt("Map/Lighthouse")->sprite.path == "map/lighthouse-repaired.svg"; }, 6));
    EXPECT_EQ(Settings::GetInt("LastLevelRepaired"), 1);
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 0);
    EXPECT_EQ(SpriteAt("Map/House")->sprite.path, "map/house-repaired.svg");
    d.Seconds(1);
    Shot("lighthouse-journey-back");
}
