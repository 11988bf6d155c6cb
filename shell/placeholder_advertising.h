#pragma once
// The desktop stand-in for an advertising provider. It needs no network and shows nothing but
// clearly marked placeholder cards and strips on top of the game, so that a developer sees when
// and where the game asks for an advertisement:
//   banner / custom banner   a strip at the bottom / top of the screen;
//   native                   a small card at the right edge;
//   interstitial, rewarded, rewarded interstitial, app-open
//                            a full-screen card that closes when tapped or after a few seconds.
// The windowed app installs it; tests keep the recording service.
#include <string>

#include "engine/platform/advertising.h"
#include "engine/scene/handle.h"

class PlaceholderAdvertising : public rt::AdvertisingService {
public:
    static constexpr float kCardSeconds = 3.0f;  // real seconds a full-screen card stays up

    void Initialize() override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowCustomBanner() override;
    void HideCustomBanner() override;
    void ShowInterstitial() override;
    void ShowRewarded() override;
    void ShowRewardedInterstitial() override;
    void LoadAppOpen() override;
    bool AppOpenLoaded() const override { return appOpenLoaded_; }
    void ShowAppOpen() override;
    void ShowNative() override;
    void HideNative() override;

    bool initialized() const { return initialized_; }
    // The placeholder layer (a canvas kept across scene loads), made on first use.
    static rt::GameObject* Layer();
    static constexpr const char* kLayerName = "AdPlaceholder";

private:
    static void SetShown(const char* part, bool shown);
    static void ShowCard(const std::string& kind);
    bool initialized_ = false;
    bool appOpenLoaded_ = false;
};
