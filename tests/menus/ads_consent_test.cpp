// The consent popup of the main menu and the advertising service's initialisation.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "main_menu_env.h"
#include "shell/ads_script.h"

#include "gate_answer.h"

using namespace rt;

namespace {
const char* kAccept = "Ads/ConsentPopup/Panel/AcceptButton";
AdsScript* Ads() { return MenuRun::Object("Ads")->GetComponent<AdsScript>(); }
bool PopupOpen() { return MenuRun::Object("Ads/ConsentPopup")->activeInHierarchy(); }
float ExitPopupVolume() { return MenuRun::Object("ExitPopup")->GetComponent<AudioSource>()->volume; }
// Everything the popup says on screen just now.
std::string ShownWords() {
    std::string words;
    for (Text* t : MenuRun::Object("Ads/ConsentPopup")->GetComponentsInChildren<Text>())
        words += t->text + " ";
    return words;
}
}  // namespace

TEST(AdsConsent, FirstVisitStopsTimeUntilAcceptedThenEffectsPlayAtHalfVolume) {
    MenuRun run(/*online=*/true, /*consent=*/0);
    Settings::SetInt("ConsentSet", 7);
    run.OpenMainMenu();
    EXPECT_EQ(MenuRun::Ads().Count("Initialize"), 1);
    EXPECT_EQ(Settings::GetInt("ConsentSet"), 0);
    EXPECT_TRUE(GameManager::mobAdsInitialized);
    for (const std::string& p : MenuRun::MenuButtons()) EXPECT_FALSE(MenuRun::Object(p)->activeSelf()) << p;

    run.d.Seconds(0.95f);
    EXPECT_FALSE(PopupOpen());
    run.d.Seconds(0.35f);  // it waits for the fader to clear (1.25 s)
    ASSERT_TRUE(PopupOpen());
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_FALSE(MenuRun::Object("Ads/ConsentPopup/Panel/WebsiteButton")->activeSelf());
    EXPECT_FALSE(MenuRun::Object("ExitPopup")->activeSelf());
    EXPECT_FLOAT_EQ(ExitPopupVolume(), 0);
    EXPECT_FLOAT_EQ(MenuRun::Object("BGMusic")->GetComponent<AudioSource>()->volume, 1);
    EXPECT_FLOAT_EQ(MenuRun::Object("SoundManager/EffectChannel")->GetComponent<AudioSource>()->volume, 1);

    // The intro stands still behind the popup, however long it stays up.
    Vec3 truck = MenuRun::Object("Truck")->position();
    float play = MenuRun::Object("Canvas/PlayButton")->localPosition().y;
    run.d.Seconds(5);
    EXPECT_EQ(MenuRun::Object("Truck")->position(), truck);
    EXPECT_FLOAT_EQ(MenuRun::Object("Canvas/PlayButton")->localPosition().y, play);
    EXPECT_FALSE(MenuRun::Menu()->buttonsActive());

    run.d.TapWidget(kAccept);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(Settings::GetInt("Consent"), 1);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(MenuRun::Object("ExitPopup")->activeSelf());
    for (const std::string& p : MenuRun::MenuButtons()) EXPECT_TRUE(MenuRun::Object(p)->activeSelf()) << p;
    EXPECT_FLOAT_EQ(ExitPopupVolume(), 0.5f);
    EXPECT_FLOAT_EQ(MenuRun::Object("BGMusic")->GetComponent<AudioSource>()->volume, 1);
    // The intro picks up where it stopped and ends 0.75 s of play time later.
    run.FinishIntro();
    EXPECT_NEAR(MenuRun::Object("Truck")->position().x, -7.13f, 0.5f);

    // Next visit: no popup.
    run.d.LoadScene(kMainMenu);
    run.d.Seconds(2);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_EQ(MenuRun::Ads().Count("Initialize"), 2);  // once per visit while online
}

TEST(AdsConsent, AButtonHiddenBeforeThePopupStaysHiddenAfterIt) {
    MenuRun run(true, 0);
    SceneManager::LoadScene(kMainMenu);
    ASSERT_TRUE(SceneManager::ApplyPendingLoad());
    MenuRun::Object("Canvas/RateButton")->SetActive(false);  // before the scene's first frame
    run.d.Step();
    run.d.Seconds(1.35f);
    ASSERT_TRUE(PopupOpen());
    run.d.TapWidget(kAccept);
    EXPECT_FALSE(MenuRun::Object("Canvas/RateButton")->activeSelf());
    EXPECT_TRUE(MenuRun::Object("Canvas/PlayButton")->activeSelf());
    EXPECT_TRUE(MenuRun::Object("Canvas/ExitButton")->activeSelf());

    // The privacy button opens it again: this time with the website button, and again the rate
    // button that was hidden stays hidden.
    run.FinishIntro();
    run.d.TapWidget("Canvas/PrivacyButton");
    ASSERT_TRUE(PopupOpen());
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_TRUE(MenuRun::Object("Ads/ConsentPopup/Panel/WebsiteButton")->activeInHierarchy());
    EXPECT_FALSE(MenuRun::Object("ExitPopup")->activeSelf());
    for (const std::string& p : MenuRun::MenuButtons()) EXPECT_FALSE(MenuRun::Object(p)->activeSelf()) << p;
    run.d.TapWidget("Ads/ConsentPopup/Panel/WebsiteButton");
    gate::AnswerRight(run.d);
    ASSERT_EQ(Device::OpenedURLs().size(), 1u);
    EXPECT_EQ(Device::OpenedURLs()[0], Ads()->websiteLink);
    run.d.TapWidget(kAccept);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(MenuRun::Object("Canvas/RateButton")->activeSelf());
    EXPECT_TRUE(MenuRun::Object("Canvas/PrivacyButton")->activeSelf());
}

TEST(AdsConsent, ItsWordsNameOnlyTheButtonsItShows) {
    MenuRun run(true, 0);
    run.OpenMainMenu();
    auto check = [](const char* opening) {
        SCOPED_TRACE(opening);
        const std::string words = ShownWords();
        const bool website = MenuRun::Object("Ads/ConsentPopup/Panel/WebsiteButton")->activeInHierarchy();
        EXPECT_NE(words.find("tick"), std::string::npos) << words;
        EXPECT_TRUE(MenuRun::Object(kAccept)->activeInHierarchy());
        EXPECT_EQ(words.find("privacy") != std::string::npos, website) << words;
        if (!website) {
            EXPECT_EQ(words.find("globe"), std::string::npos) << words;
        }
    };
    ASSERT_TRUE(run.d.Until(PopupOpen, 2));
    check("by itself, without the website button");
    run.d.TapWidget(kAccept);
    run.FinishIntro();
    run.d.TapWidget("Canvas/PrivacyButton");
    ASSERT_TRUE(PopupOpen());
    check("by the privacy button, with the website button");
}

TEST(AdsConsent, WithSoundSwitchedOffAcceptingKeepsEffectsSilent) {
    MenuRun run(true, 0);
    GameManager::soundState = false;
    run.OpenMainMenu();
    run.d.Seconds(1.35f);
    run.d.TapWidget(kAccept);
    EXPECT_FLOAT_EQ(ExitPopupVolume(), 0);
}

TEST(AdsOffline, NoInitialisationAndNoBannerUntilTheMenuIsVisitedOnline) {
    MenuRun run(/*online=*/false, /*consent=*/0);
    run.OpenMainMenu();
    EXPECT_EQ(MenuRun::Ads().Count("Initialize"), 0);
    EXPECT_FALSE(GameManager::mobAdsInitialized);
    run.d.Seconds(1.35f);
    EXPECT_TRUE(PopupOpen());  // consent is asked all the same
    run.d.TapWidget(kAccept);

    // A scene that shows the banner, the loading screen, and the scene again: nothing shows.
    const std::string banner = RT_TEST_DIR "/fixtures/mainmenu_banner_scene.json";
    run.d.LoadSceneFile(banner);
    run.d.LoadScene("LoadingScene");
    Device::ForceReachability(true);  // back online, but the service was never initialised
    run.d.LoadSceneFile(banner);
    EXPECT_EQ(MenuRun::Ads().Count("ShowBanner"), 0);
    EXPECT_FALSE(MenuRun::Ads().bannerShown);
    EXPECT_FALSE(GameManager::showAds);
    EXPECT_GE(MenuRun::Ads().Count("HideBanner"), 1);  // the loading screen keeps it hidden

    // The menu online: initialised; it hides the banner, the next banner scene shows it and
    // arms an interstitial.
    run.d.LoadScene(kMainMenu);
    EXPECT_EQ(MenuRun::Ads().Count("Initialize"), 1);
    EXPECT_TRUE(GameManager::isBannerHide);
    run.d.LoadSceneFile(banner);
    EXPECT_TRUE(MenuRun::Ads().bannerShown);
    EXPECT_FALSE(GameManager::isBannerHide);
    EXPECT_TRUE(GameManager::showAds);
    // A scene without the banner hides it and arms nothing; offline the banner scene arms nothing.
    run.d.LoadSceneFile(RT_TEST_DIR "/fixtures/mainmenu_no_banner_scene.json");
    EXPECT_FALSE(MenuRun::Ads().bannerShown);
    EXPECT_FALSE(GameManager::showAds);
    Device::ForceReachability(false);
    run.d.LoadSceneFile(banner);
    EXPECT_TRUE(MenuRun::Ads().bannerShown);
    EXPECT_FALSE(GameManager::showAds);
}
