#pragma once
// The advertising service behind the game's advertising hooks. A store build plugs a real
// provider in behind this interface; tests use the recording one; the desktop default is a
// clearly marked placeholder that needs no network.
#include <memory>
#include <string>
#include <vector>

namespace rt {

class AdvertisingService {
public:
    virtual ~AdvertisingService() = default;
    virtual void Initialize() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowCustomBanner() = 0;
    virtual void HideCustomBanner() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewarded() = 0;
    virtual void ShowRewardedInterstitial() = 0;
    virtual void LoadAppOpen() = 0;
    virtual bool AppOpenLoaded() const = 0;
    virtual void ShowAppOpen() = 0;
    virtual void ShowNative() = 0;
    virtual void HideNative() = 0;

    // The service in use (a recording service until one is installed).
    static AdvertisingService& Get();
    static void Install(std::unique_ptr<AdvertisingService> service);
};

// Records every call by name ("Initialize", "ShowBanner", ...), for tests.
class RecordingAdvertising : public AdvertisingService {
public:
    std::vector<std::string> calls;
    bool bannerShown = false;
    bool appOpenLoaded = false;
    void Initialize() override { calls.push_back("Initialize"); }
    void ShowBanner() override {
        calls.push_back("ShowBanner");
        bannerShown = true;
    }
    void HideBanner() override {
        calls.push_back("HideBanner");
        bannerShown = false;
    }
    void ShowCustomBanner() override { calls.push_back("ShowCustomBanner"); }
    void HideCustomBanner() override { calls.push_back("HideCustomBanner"); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void ShowRewarded() override { calls.push_back("ShowRewarded"); }
    void ShowRewardedInterstitial() override { calls.push_back("ShowRewardedInterstitial"); }
    void LoadAppOpen() override {
        calls.push_back("LoadAppOpen");
        appOpenLoaded = true;
    }
    bool AppOpenLoaded() const override { return appOpenLoaded; }
    void ShowAppOpen() override { calls.push_back("ShowAppOpen"); }
    void ShowNative() override { calls.push_back("ShowNative"); }
    void HideNative() override { calls.push_back("HideNative"); }
    int Count(const std::string& call) const {
        int n = 0;
        for (auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }
};

}  // namespace rt
