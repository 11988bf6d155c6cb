// From the app's own start with fresh settings: the consent popup, the menu, the loading screen,
// the map, the factory played to its end, and back to the map, which opens the second place.
// Everything through input, the way a child and a grown-up would.
#include <gtest/gtest.h>

#include "engine/physics/collider_2d.h"
#include "engine/render/sprite_renderer.h"
#include "main_menu_env.h"
#include "menus/selection_script.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/scene_catalogue.h"
#include "tests/levels/factory_play.h"

using namespace rt;

namespace {
const char* kMap = "2. Selection Scene";
bool Shown(const std::string& path) {
    GameObject* o = World::FindPath(path);
    return o && o->activeInHierarchy();
}
}  // namespace

TEST(JourneyApp, FreshStartConsentMenuMapFactoryAndTheSecondPlaceOpens) {
    MenuRun run(/*online=*/true, /*consent=*/0);
    Driver& d = run.d;
    EXPECT_TRUE(Settings::All().empty());

    // The app starts in scene 0, the main menu; the consent popup comes up and holds the intro.
    d.LoadScene(SceneCatalogue::NameOf(0));
    ASSERT_EQ(d.SceneName(), kMainMenu);
    ASSERT_TRUE(d.Until([] { return Shown("Ads/ConsentPopup"); }, 2));
    d.TapWidget("Canvas/PlayButton");  // hidden behind the popup: nothing happens
    d.TapWidget("Ads/ConsentPopup/Panel/AcceptButton");
    EXPECT_EQ(Settings::GetInt("Consent"), 1);
    EXPECT_EQ(MenuRun::Ads().Count("Initialize"), 1);

    // Play once the buttons respond; the loading screen, then the map.
    ASSERT_TRUE(d.Until([] { return MenuRun::ButtonAt("Canvas/PlayButton")->Interactable(); }, 3));
    d.TapWidget("Canvas/PlayButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 3));
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == kMap; }, 5));
    d.Step();  // the map's first frame
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 1);
    EXPECT_TRUE(Shown("BGMusic"));  // the menu's music came along

    // The map glides over the whole map once, then the factory can be tapped.
    auto* map = World::FindPath("Main Camera")->GetComponent<SelectionScript>();
    ASSERT_TRUE(d.Until([&] { return !map->stopped(); }, 6));
    d.Tap(World::FindPath("Map/Factory")->position().xy() + Vec2(0, 2));
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 3));
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == FactoryPlay::kScene; }, 5));

    FactoryPlay play(d);
    ASSERT_TRUE(play.PlayToTheNextButton());
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 1);
    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == kMap; }, 5));

    // Back on the map: the factory turns repaired and the amusement park opens. This is the
    // run's third counted start, so the rate-us popup comes, once the showing is over: "later".
    map = World::FindPath("Main Camera")->GetComponent<SelectionScript>();
    ASSERT_TRUE(d.Until([&] { return !map->stopped() || Shown("RateUs/Panel"); }, 6));
    EXPECT_FALSE(Shown("RateUs/Panel")) << "the popup covered the showing";
    EXPECT_TRUE(Shown("Canvas/HomeButton"));
    ASSERT_TRUE(d.Until([] { return Shown("RateUs/Panel"); }, 3)) << "the rate-us popup never came";
    EXPECT_TRUE(GameManager::gamePaused);
    EXPECT_FALSE(Shown("Canvas/HomeButton"));
    d.TapWidget("RateUs/Panel/LaterButton");
    EXPECT_FALSE(Shown("RateUs/Panel"));
    EXPECT_TRUE(Shown("Canvas/HomeButton"));
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 2);
    EXPECT_EQ(World::FindPath("Map/Factory")->GetComponent<SpriteRenderer>()->sprite.path, "map/factory-repaired.svg");
    EXPECT_TRUE(World::FindPath("Map/AmusementPark")->GetComponent<Collider2D>()->enabled());
    EXPECT_FALSE(World::FindPath("Map/AmusementPark/Lock")->activeSelf());
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 0);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(GameManager::gamePaused);
    EXPECT_EQ(MenuRun::Ads().Count("ShowInterstitial"), 0);  // two paced changes: none due yet
}
