/*
 * Requests an app-open advertisement at start; a later call shows it only if it has loaded by
 * then, and otherwise does nothing.
 */
#include "shell/open_app_demo_script.h"

#include "engine/platform/advertising.h"

using namespace rt;

void OpenAppDemoScript::Bind(FieldBinder& b) { b.Method("ShowOpenAppAd", [this] { ShowOpenAppAd(); }); }

void OpenAppDemoScript::Start() { AdvertisingService::Get().LoadAppOpen(); }

void OpenAppDemoScript::ShowOpenAppAd() {
    AdvertisingService& ads = AdvertisingService::Get();
    if (ads.AppOpenLoaded()) ads.ShowAppOpen();
}

RT_REGISTER(OpenAppDemoScript);
