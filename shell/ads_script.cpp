/*
 * Starts advertising from the main menu, applies each scene's banner and ad choices, and runs the
 * menu's consent popup. HideButtonsRemembering and ShowButtonsShownBefore work as a pair around
 * the popup, so the menu comes back as it was. The popup also stops time, which runs again when
 * PrivacyPolicyPopUpButtonPressed closes it.
 */
#include "shell/ads_script.h"


#include <algorithm>

#include "engine/platform/advertising.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "shell/game_manager.h"
#include "shell/scene_change.h"
#include "shell/screen_fader.h"
#include "shell/sound_manager.h"

using namespace rt;

void AdsScript::Bind(FieldBinder& b) {
    b.Field("personalizeObjectPopUp", personalizeObjectPopUp);
    b.Field("UIButtons", UIButtons);
    b.Field("buttonsWhichAreFalse", buttonsWhichAreFalse);
    b.Field("showBannerAd", showBannerAd);
    b.Field("showMobAds", showMobAds);
    b.Field("exitPopUp", exitPopUp);
    b.Field("websiteLink", websiteLink);
    b.Field("websiteButton", websiteButton);
    b.Field("grownUpGate", grownUpGate);
    b.Method("PrivacyPolicyPopUpButtonPressed", [this] { PrivacyPolicyPopUpButtonPressed(); });
    b.Method("PrivacyPolicyButtonPressed", [this] { PrivacyPolicyButtonPressed(); });
    b.Method("WebsiteButtonPressed", [this] { WebsiteButtonPressed(); });
}

void AdsScript::Start() {
    AdvertisingService& ads = AdvertisingService::Get();
    if (SceneManager::ActiveSceneName() == kMainMenuScene) {
        if (Device::InternetReachable()) {
            Settings::SetInt(StoredKeys::ConsentSet, 0);
            ads.Initialize();
            GameManager::mobAdsInitialized = true;
        }
        // Hidden before the consent test, so the buttons are already gone during the wait in
        // ConsentRoutine. When no popup is due they come straight back.
        HideButtonsRemembering();
        if (Settings::GetInt(StoredKeys::Consent) == 0 && GameManager::showPopUp)
            StartRoutine(ConsentRoutine());
        else
            ShowButtonsShownBefore();
    }
    // The flag is shared between scenes, so a scene opened after the menu gets past this line.
    // Until the service has been started, the banner and showAds are left alone.
    if (!GameManager::mobAdsInitialized) return;
    // isBannerHide also carries over from scene to scene, so ShowBanner is called only when an
    // earlier scene hid the banner.
    if (!showBannerAd) {
        ads.HideBanner();
        GameManager::isBannerHide = true;
    } else if (GameManager::isBannerHide) {
        ads.ShowBanner();
        GameManager::isBannerHide = false;
    }
    // Without a connection the answer is false, whatever the scene asks for.
    GameManager::showAds = Device::InternetReachable() ? showMobAds : false;
}

Routine AdsScript::ConsentRoutine() {
    co_await WaitSeconds(1);
    // The popup stops time; a fader still clearing would then stay frozen over it and dim the
    // popup until consent is given, so let it finish clearing first.
    while (ScreenFader::Clearing()) co_await NextFrame();
    if (SceneChange::Begun()) co_return;  // the menu is being left: no pause now
    ApplyEffectVolume(0, true);
    if (GameObject* popup = personalizeObjectPopUp.get()) popup->SetActive(true);
    if (GameObject* web = websiteButton.get()) web->SetActive(false);
    if (GameObject* exit = exitPopUp.get()) exit->SetActive(false);
    Time::timeScale = 0;
}

// Asks about the whole hierarchy, so a popup that is active under an inactive parent does not
// count as open.
bool AdsScript::consentPopUpOpen() const {
    GameObject* popup = personalizeObjectPopUp.get();
    return popup && popup->activeInHierarchy();
}

// Closes the popup whichever way it was opened. The consent stored here keeps Start from asking
// again.
void AdsScript::PrivacyPolicyPopUpButtonPressed() {
    if (GameObject* popup = personalizeObjectPopUp.get()) popup->SetActive(false);
    ShowButtonsShownBefore();
    if (GameObject* exit = exitPopUp.get()) exit->SetActive(true);
    Settings::SetInt(StoredKeys::Consent, 1);
    Time::timeScale = 1;
    // Effects come back at half volume; with the sound switched off they stay silent.
    ApplyEffectVolume(GameManager::soundState ? 0.5f : 0.0f, true);
}

void AdsScript::PrivacyPolicyButtonPressed() {
    if (SceneChange::Begun()) return;  // the menu is being left: no pause now
    HideButtonsRemembering();
    if (GameObject* popup = personalizeObjectPopUp.get()) popup->SetActive(true);
    // Opened on purpose, the popup also offers the website with the privacy policy.
    if (GameObject* web = websiteButton.get()) web->SetActive(true);
    Time::timeScale = 0;
    if (GameObject* exit = exitPopUp.get()) exit->SetActive(false);
}

void AdsScript::WebsiteButtonPressed() {
    if (websiteLink.empty()) {
        Log::Warn("AdsScript: the website button has no address (websiteLink)");
        return;
    }
    // The link is copied into the callback, so opening it does not depend on this object still
    // existing when the gate lets the user through.
    LinkGate::Through(grownUpGate, [link = websiteLink] { Device::OpenURL(link); });
}

void AdsScript::HideButtonsRemembering() {
    // Each opening records afresh which buttons were hidden at that moment.
    buttonsWhichAreFalse.clear();
    for (size_t i = 0; i < UIButtons.size(); ++i) {
        GameObject* button = UIButtons[i].get();
        if (!button) continue;
        // Has to be recorded before the button is switched off, or every button would count as
        // hidden and none would return. With three buttons and the second one hidden, the list
        // holds 1, and only buttons 0 and 2 come back.
        if (!button->activeSelf()) buttonsWhichAreFalse.push_back(static_cast<int>(i));
        button->SetActive(false);
    }
}

void AdsScript::ShowButtonsShownBefore() {
    for (size_t i = 0; i < UIButtons.size(); ++i) {
        GameObject* button = UIButtons[i].get();
        if (!button) continue;
        // The record holds positions in UIButtons, so that list must keep its order between hiding
        // and showing.
        bool wasHidden = std::find(buttonsWhichAreFalse.begin(), buttonsWhichAreFalse.end(),
                                   static_cast<int>(i)) != buttonsWhichAreFalse.end();
        if (!wasHidden) button->SetActive(true);
    }
}

RT_REGISTER(AdsScript);
