/*
 * Makes advertising calls and a scene change available to buttons by name. Each ad method is a
 * single call on the shared service, with no state kept here and no result handed back.
 * ChangeScene is the one that checks before it acts.
 */
#include "shell/ads_calling_script2.h"

#include "engine/platform/advertising.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"

using namespace rt;

void AdsCallingScript2::Bind(FieldBinder& b) {
    b.Field("sceneName", sceneName);
    // The string is the name a method is bound under, so it can stay the same when the C++ method
    // is renamed.
    b.Method("ShowBanner", [this] { ShowBanner(); });
    b.Method("HideBanner", [this] { HideBanner(); });
    b.Method("ShowCustomBanner", [this] { ShowCustomBanner(); });
    b.Method("HideCustomBanner", [this] { HideCustomBanner(); });
    b.Method("ShowInterstitialAd", [this] { ShowInterstitialAd(); });
    b.Method("ShowRewardedAd", [this] { ShowRewardedAd(); });
    b.Method("ShowRewawrdedInterstitialAd", [this] { ShowRewawrdedInterstitialAd(); });
    b.Method("ShowAppOpenAd", [this] { ShowAppOpenAd(); });
    b.Method("ShowNativeAd", [this] { ShowNativeAd(); });
    b.Method("HideNativeAd", [this] { HideNativeAd(); });
    // The bound call takes no argument, so it passes sceneName as it stands at the moment of the
    // press; code can call ChangeScene with another name.
    b.Method("ChangeScene", [this] { ChangeScene(sceneName); });
}

void AdsCallingScript2::ShowBanner() { AdvertisingService::Get().ShowBanner(); }
void AdsCallingScript2::HideBanner() { AdvertisingService::Get().HideBanner(); }
void AdsCallingScript2::ShowCustomBanner() { AdvertisingService::Get().ShowCustomBanner(); }
void AdsCallingScript2::HideCustomBanner() { AdvertisingService::Get().HideCustomBanner(); }
void AdsCallingScript2::ShowInterstitialAd() { AdvertisingService::Get().ShowInterstitial(); }
void AdsCallingScript2::ShowRewardedAd() { AdvertisingService::Get().ShowRewarded(); }
void AdsCallingScript2::ShowRewawrdedInterstitialAd() { AdvertisingService::Get().ShowRewardedInterstitial(); }
void AdsCallingScript2::ShowAppOpenAd() { AdvertisingService::Get().ShowAppOpen(); }
void AdsCallingScript2::ShowNativeAd() { AdvertisingService::Get().ShowNative(); }
void AdsCallingScript2::HideNativeAd() { AdvertisingService::Get().HideNative(); }

void AdsCallingScript2::ChangeScene(const std::string& name) {
    // A name with no scene file behind it, such as a misspelt one, ends in a warning and the
    // current scene stays open.
    if (SceneLoader::FileForScene(name).empty()) {
        Log::Warn("AdsCallingScript2: no scene named '" + name + "'");
        return;
    }
    SceneManager::LoadScene(name);
}

RT_REGISTER(AdsCallingScript2);
