#pragma once
// Buttons that forward straight to the advertising service, and one that opens a scene by name.
#include <string>

#include "engine/scene/component.h"

class AdsCallingScript2 : public rt::Component {
    RT_COMPONENT(AdsCallingScript2)
public:
    std::string sceneName;  // the scene that the bound ChangeScene opens

    void Bind(rt::FieldBinder& b) override;

    void ShowBanner();
    void HideBanner();
    void ShowCustomBanner();
    void HideCustomBanner();
    void ShowInterstitialAd();
    void ShowRewardedAd();
    void ShowRewawrdedInterstitialAd();
    void ShowAppOpenAd();
    void ShowNativeAd();
    void HideNativeAd();
    // Opens the named scene directly (no loading screen).
    void ChangeScene(const std::string& name);
};
