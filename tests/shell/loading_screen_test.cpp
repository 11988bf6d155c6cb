// The loading screen: the bar, the captions, the interstitial at half-way, the banner, the
// truck, and opening the scene of the remembered number.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/animator.h"
#include "engine/platform/advertising.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "shell/loading_scene.h"
#include "shell/screen_fader.h"
#include "shell_env.h"

using namespace rt;

namespace {
// Watches the loading screen from inside its frames: the late update runs after the loading
// screen's frame update and before a requested scene load replaces it.
class LoadingWatcher : public Component {
    RT_COMPONENT(LoadingWatcher)
public:
    struct Frame {
        float fill;
        std::string percentage;
        int interstitials;
        bool sceneRequested;
        bool fadingOut;
        double time;
    };
    static inline std::vector<Frame> frames;
    void LateUpdate() override {
        LoadingScene* loading = World::FindFirst<LoadingScene>();
        if (!loading) return;
        auto& ads = static_cast<RecordingAdvertising&>(AdvertisingService::Get());
        frames.push_back({loading->fill(), loading->percentage(), ads.Count("ShowInterstitial"),
                          SceneManager::HasPendingLoad(),
                          ScreenFader::instance && ScreenFader::instance->FadingDirection == 1, Time::time});
    }
};

RecordingAdvertising& Ads() { return static_cast<RecordingAdvertising&>(AdvertisingService::Get()); }
}  // namespace

class LoadingScreen : public ::testing::Test {
protected:
    ShellAssets assets{{"shell_selection.json"}};
    Driver d{ShellOptions(assets)};
    double openedAt = 0;

    // Opens the loading screen for `sceneNumber` the way a script does, and watches its frames.
    void Open(int sceneNumber) {
        LoadingWatcher::frames.clear();
        LoadingScene::LoadScene(sceneNumber);
        openedAt = Time::time;
        d.Step();  // the load takes effect at the end of this frame
        ASSERT_EQ(d.SceneName(), "LoadingScene");
        d.Step();  // the loading screen's first frame
        World::Create("Watcher")->AddComponent<LoadingWatcher>();
        World::KeepOnLoad(World::FindByName("Watcher"));
    }
    LoadingScene* Loading() { return World::FindFirst<LoadingScene>(); }
    // The wheel animation sits on the truck's first child's first child.
    Animator* Wheels() {
        GameObject* truck = Loading()->truck.get();
        return truck->GetChild(0)->GetChild(0)->GetComponent<Animator>();
    }
};

TEST_F(LoadingScreen, BarFillsInAbout3_33SecondsThenOpensTheSceneOfTheNumber) {
    Open(1);
    EXPECT_LT(Loading()->fill(), 0.01f);
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "2. Selection Scene"; }, 5.0f));
    auto& frames = LoadingWatcher::frames;
    ASSERT_FALSE(frames.empty());
    const auto& last = frames.back();
    EXPECT_TRUE(last.sceneRequested);
    EXPECT_TRUE(last.fadingOut);
    EXPECT_EQ(last.fill, 1.0f);
    EXPECT_EQ(last.percentage, "Loading: 100%");
    EXPECT_NEAR(last.time - openedAt, 3.35, 0.04);
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        EXPECT_FALSE(frames[i].sceneRequested) << "frame " << i;
        EXPECT_FALSE(frames[i].fadingOut) << "frame " << i;
        EXPECT_LE(frames[i].fill, frames[i + 1].fill);
        EXPECT_EQ(frames[i].percentage,
                  "Loading: " + std::to_string(std::lround(frames[i].fill * 100)) + "%");
    }
    EXPECT_EQ(frames[frames.size() / 2].percentage.rfind("Loading: ", 0), 0u);
    std::vector<std::string> lines;
    for (const auto& line : Log::Lines())
        if (line.find("Loading The Desired Scene") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], ".....................Loading The Desired Scene..................... 1");
    EXPECT_EQ(Ads().Count("ShowInterstitial"), 0);
    // The opened scene starts with its own fader, covered and clearing.
    ASSERT_TRUE(ScreenFader::instance);
    EXPECT_EQ(ScreenFader::instance->FadingDirection, -1);
}

struct AdCase {
    const char* name;
    bool showAds, showAdsOnHome;
};

class LoadingScreenAds : public LoadingScreen, public ::testing::WithParamInterface<AdCase> {};

TEST_P(LoadingScreenAds, OneInterstitialOnTheFirstFrameAtHalfWay) {
    GameManager::showAds = GetParam().showAds;
    GameManager::showAdsOnHome = GetParam().showAdsOnHome;
    Open(1);
    EXPECT_FALSE(Loading()->loadingTextObject->activeSelf());
    EXPECT_TRUE(Loading()->adsTextObject->activeSelf());
    d.Until([&] { return d.SceneName() != "LoadingScene"; }, 5.0f);
    auto& frames = LoadingWatcher::frames;
    size_t at = 0;
    while (at < frames.size() && frames[at].interstitials == 0) ++at;
    ASSERT_LT(at, frames.size());
    EXPECT_GE(frames[at].fill * 100, 50.0f);
    ASSERT_GT(at, 0u);
    EXPECT_LT(frames[at - 1].fill * 100, 50.0f);
    EXPECT_EQ(frames.back().interstitials, 1);
    EXPECT_EQ(Ads().Count("ShowInterstitial"), 1);
    EXPECT_FALSE(GameManager::showAds);
    EXPECT_FALSE(GameManager::showAdsOnHome);
}

INSTANTIATE_TEST_SUITE_P(Shell, LoadingScreenAds,
                         ::testing::Values(AdCase{"PacedChange", true, false},
                                           AdCase{"HomeButton", false, true}, AdCase{"Both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadingScreen, NoAdDueShowsTheLoadingCaption) {
    Open(1);
    EXPECT_TRUE(Loading()->loadingTextObject->activeSelf());
    EXPECT_FALSE(Loading()->adsTextObject->activeSelf());
}

TEST_F(LoadingScreen, NumberOutsideTheCatalogueLeavesTheAppOnTheLoadingScreen) {
    for (int number : {18, -1, 1000}) {
        Log::Clear();
        Open(number);
        d.Seconds(6.0f);
        ASSERT_EQ(d.SceneName(), "LoadingScene") << number;
        EXPECT_TRUE(Loading()->barFilled);
        EXPECT_EQ(Loading()->fill(), 1.0f);
        EXPECT_EQ(Loading()->percentage(), "Loading: 100%");
        EXPECT_FALSE(SceneManager::HasPendingLoad());
        int logged = 0;
        for (const auto& line : Log::Lines())
            logged += line == ".....................Loading The Desired Scene..................... " +
                                  std::to_string(number);
        EXPECT_EQ(logged, 1) << number;
    }
}

TEST(LoadingScreenFallback, ASceneThisBuildDoesNotHoldOpensTheMainMenuInstead) {
    ShellAssets assets{{"shell_main_menu.json"}};
    Driver d{ShellOptions(assets)};
    LoadingScene::LoadScene(6);  // a scene number of the catalogue with no scene file here
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "1. Main Menu Scene"; }, 6));
    bool named = false;
    for (const auto& line : Log::Lines()) named |= line.find("\"7. Amusement Rollercoaster Scene\"") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(LoadingScreen, BannerIsHiddenUntilTheServiceIsInitialisedAndShownAgainWhenHidden) {
    Open(1);
    EXPECT_EQ(Ads().Count("HideBanner"), 1);
    EXPECT_EQ(Ads().Count("ShowBanner"), 0);

    GameManager::mobAdsInitialized = true;
    GameManager::isBannerHide = true;
    Open(1);
    EXPECT_EQ(Ads().Count("ShowBanner"), 1);
    EXPECT_FALSE(GameManager::isBannerHide);

    Open(1);  // initialised and not hidden: leaves the banner alone
    EXPECT_EQ(Ads().Count("ShowBanner"), 1);
    EXPECT_EQ(Ads().Count("HideBanner"), 1);
}

TEST_F(LoadingScreen, TruckDrivesAtOneUnitPerSecondAndStopsAt1_59) {
    Open(18);  // stays on the loading screen, so the truck can be watched to its stop
    GameObject* truck = Loading()->truck.get();
    ASSERT_NE(truck, nullptr);
    float startX = truck->position().x;
    float y = truck->position().y;
    ASSERT_LT(startX, LoadingScene::kTruckStopX);
    ASSERT_NE(Wheels(), nullptr);
    EXPECT_TRUE(Wheels()->enabled());
    GameObject* wheel = Wheels()->gameObject()->GetChild(0);
    d.Seconds(1.0f);
    EXPECT_NEAR(truck->position().x - startX, 1.0f, 0.03f);
    EXPECT_FLOAT_EQ(truck->position().y, y);
    EXPECT_NE(wheel->localRotation(), 0.0f);  // the wheels turn while it drives
    d.Seconds(3.0f);
    EXPECT_FLOAT_EQ(truck->position().x, LoadingScene::kTruckStopX);
    EXPECT_FALSE(Wheels()->enabled());
    EXPECT_FLOAT_EQ(wheel->localRotation(), 0.0f);  // back at its first frame
}

TEST_F(LoadingScreen, TruckRightOfItsStopDoesNotDriveBack) {
    LoadingScene::LoadScene(18);
    d.Step();
    GameObject* truck = Loading()->truck.get();
    truck->SetPosition({3.0f, -2.32f, 0});  // placed right of the stop before the screen starts
    d.Step();  // the screen's first frame
    EXPECT_FALSE(Wheels()->enabled());
    d.Seconds(1.0f);
    EXPECT_FLOAT_EQ(truck->position().x, 3.0f);
}
