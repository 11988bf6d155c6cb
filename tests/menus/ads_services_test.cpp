// The advertising buttons and the desktop placeholder service.
#include <gtest/gtest.h>

#include "engine/platform/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "main_menu_env.h"
#include "shell/ads_calling_script2.h"
#include "shell/open_app_demo_script.h"
#include "shell/placeholder_advertising.h"

using namespace rt;

// The first two tests press ad components and read the calls recorded by the service behind
// MenuRun::Ads(); the last installs PlaceholderAdvertising instead and looks at the widgets under
// its layer. In the table test the record is cleared before each row and compared as a whole list,
// so an extra call fails just as a missing one does. Scene changes and component starts need a
// step of the driver before their effect can be checked.
TEST(AdsButtons, EachButtonMethodForwardsToItsServiceOperation) {
    MenuRun run;
    run.d.LoadSceneFile(RT_TEST_DIR "/fixtures/mainmenu_no_banner_scene.json");
    GameObject* holder = World::Create("AdButtons");
    auto* buttons = holder->AddComponent<AdsCallingScript2>();
    const std::vector<std::pair<const char*, const char*>> table = {
        {"ShowBanner", "ShowBanner"},
        {"HideBanner", "HideBanner"},
        {"ShowCustomBanner", "ShowCustomBanner"},
        {"HideCustomBanner", "HideCustomBanner"},
        {"ShowInterstitialAd", "ShowInterstitial"},
        {"ShowRewardedAd", "ShowRewarded"},
        {"ShowRewawrdedInterstitialAd", "ShowRewardedInterstitial"},
        {"ShowAppOpenAd", "ShowAppOpen"},
        {"ShowNativeAd", "ShowNative"},
        {"HideNativeAd", "HideNative"},
    };
    for (auto& [method, operation] : table) {
        MenuRun::Ads().calls.clear();
        ASSERT_TRUE(buttons->CallMethod(method)) << method;
        EXPECT_EQ(MenuRun::Ads().calls, std::vector<std::string>{operation}) << method;
    }
    // ChangeScene opens the named scene directly; an unknown name is reported and ignored.
    buttons->sceneName = "No Such Scene";
    buttons->CallMethod("ChangeScene");
    run.d.Step();
    EXPECT_EQ(run.d.SceneName(), "No Banner Fixture");
    EXPECT_TRUE(Log::Contains("no scene named 'No Such Scene'"));
    buttons->ChangeScene("LoadingScene");
    run.d.Step();
    EXPECT_EQ(run.d.SceneName(), "LoadingScene");
}

// Adding the component does not start it. The first step does, and that is when the load is
// requested, so the same show call is ignored before the step and forwarded after it.
TEST(AdsButtons, AppOpenIsLoadedWhenTheSceneStartsAndShownOnlyOnceLoaded) {
    MenuRun run;
    GameObject* holder = World::Create("AppOpen");
    auto* demo = holder->AddComponent<OpenAppDemoScript>();
    demo->ShowOpenAppAd();  // not started yet: nothing is loaded
    EXPECT_EQ(MenuRun::Ads().Count("ShowAppOpen"), 0);
    run.d.Step();
    EXPECT_EQ(MenuRun::Ads().Count("LoadAppOpen"), 1);
    ASSERT_TRUE(demo->CallMethod("ShowOpenAppAd"));
    EXPECT_EQ(MenuRun::Ads().Count("ShowAppOpen"), 1);
}

TEST(PlaceholderAds, StripsAndCardsAreClearlyMarkedAndNeedNoNetwork) {
    MenuRun run(/*online=*/false);
    // The service is handed over by unique_ptr, and Get() must come after Install so that the
    // reference is to the placeholder.
    AdvertisingService::Install(std::make_unique<PlaceholderAdvertising>());
    AdvertisingService& ads = AdvertisingService::Get();
    run.d.LoadSceneFile(RT_TEST_DIR "/fixtures/mainmenu_no_banner_scene.json");
    ads.Initialize();
    // A part that cannot be found counts as not shown, so this can be asked before anything has
    // been displayed.
    auto shown = [](const char* part) {
        GameObject* o = PlaceholderAdvertising::Layer()->Find(part);
        return o && o->activeInHierarchy();
    };
    // Unlike shown, this follows the path without checking it, so use it only for parts known to
    // exist.
    auto text = [](const char* path) { return PlaceholderAdvertising::Layer()->Find(path)->GetComponent<Text>()->text; };
    EXPECT_FALSE(shown("Banner"));
    ads.ShowBanner();
    EXPECT_TRUE(shown("Banner"));
    EXPECT_NE(text("Banner/Text").find("placeholder"), std::string::npos);
    ads.ShowCustomBanner();
    ads.ShowNative();
    EXPECT_TRUE(shown("CustomBanner"));
    EXPECT_TRUE(shown("Native"));
    // The strips do not take touches from the game under them.
    Vec2 bottom{static_cast<float>(Screen::width) / 2, Screen::height - 20.0f};
    // The point is 20 pixels above the bottom edge in the middle: on a 1280 by 720 screen, (640,
    // 700).
    EXPECT_FALSE(UI::IsPointerOverWidget(bottom));

    // They stay across scene loads until hidden.
    run.d.LoadSceneFile(RT_TEST_DIR "/fixtures/mainmenu_banner_scene.json");
    // The layer is looked up again on each call, so this sees what is there after the load.
    EXPECT_TRUE(shown("Banner"));
    ads.HideBanner();
    ads.HideCustomBanner();
    ads.HideNative();
    EXPECT_FALSE(shown("Banner"));
    EXPECT_FALSE(shown("CustomBanner"));
    EXPECT_FALSE(shown("Native"));

    // A full-screen card closes by itself after a few real seconds, paused game or not...
    Time::timeScale = 0;
    // With the time scale at 0 no game time passes, so only real time can close the card.
    ads.ShowInterstitial();
    EXPECT_TRUE(shown("Card"));
    EXPECT_EQ(text("Card/Frame/Kind"), "interstitial");
    EXPECT_NE(text("Card/Frame/Title").find("placeholder"), std::string::npos);
    // The two waits bracket the limit: still up 0.2 s before kCardSeconds, gone 0.1 s after it.
    run.d.Seconds(PlaceholderAdvertising::kCardSeconds - 0.2f);
    EXPECT_TRUE(shown("Card"));
    run.d.Seconds(0.3f);
    EXPECT_FALSE(shown("Card"));
    // Put back before the next part, which would otherwise run with time stopped.
    Time::timeScale = 1;
    // ... or when tapped.
    ads.ShowRewarded();
    run.d.TapWidget("AdPlaceholder/Card/Close");
    EXPECT_FALSE(shown("Card"));
    // App-open: shown once per load.
    ads.ShowAppOpen();
    // Nothing has been loaded yet, so the request shows no card.
    EXPECT_FALSE(shown("Card"));
    ads.LoadAppOpen();
    EXPECT_TRUE(ads.AppOpenLoaded());
    ads.ShowAppOpen();
    EXPECT_TRUE(shown("Card"));
    // Showing uses up the loaded ad; another LoadAppOpen is needed before the next one.
    EXPECT_FALSE(ads.AppOpenLoaded());
}
