#pragma once
// A fresh run of the app on the real main menu: run-wide state back to its start values,
// in-memory settings, the recording advertising service, reachability forced.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/driver.h"
#include "engine/input/pointer.h"
#include "engine/platform/advertising.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "menus/main_menu_script.h"
#include "menus/rate_us_script.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/support/fresh_run.h"

inline constexpr const char* kMainMenu = "1. Main Menu Scene";

struct MenuRun {
    rt::Driver d;
    explicit MenuRun(bool online = true, int consent = 1, int screenWidth = 1280, int screenHeight = 720)
        : d(Options(screenWidth, screenHeight)) {
        rt::Device::ForceReachability(online);
        if (consent) rt::Settings::SetInt("Consent", consent);
    }
    static rt::EngineOptions Options(int screenWidth, int screenHeight) {
        ResetRunState();
        rt::EngineOptions o;
        o.screenWidth = screenWidth;
        o.screenHeight = screenHeight;
        return o;
    }

    static rt::RecordingAdvertising& Ads() {
        return dynamic_cast<rt::RecordingAdvertising&>(rt::AdvertisingService::Get());
    }
    static rt::GameObject* Object(const std::string& path) {
        rt::GameObject* o = rt::World::FindPath(path);
        if (!o) throw std::runtime_error("no object '" + path + "'");
        return o;
    }
    static rt::Button* ButtonAt(const std::string& path) { return Object(path)->GetComponent<rt::Button>(); }
    static MainMenuScript* Menu() { return Object("Main Camera")->GetComponent<MainMenuScript>(); }
    static float AlphaOf(const std::string& path) { return Object(path)->GetComponent<rt::Image>()->color.a; }

    // The five menu buttons, as the scene names them.
    static const std::vector<std::string>& MenuButtons() {
        static const std::vector<std::string> paths = {"Canvas/PlayButton", "Canvas/RateButton",
                                                       "Settings/SettingButton", "Canvas/PrivacyButton",
                                                       "Canvas/ExitButton"};
        return paths;
    }

    // Loads the main menu and runs its first frame.
    void OpenMainMenu() { d.LoadScene(kMainMenu); }
    // Runs until the intro is over (the buttons respond).
    void FinishIntro() {
        if (!d.Until([] { return Menu()->buttonsActive(); }, 10))
            throw std::runtime_error("the main menu intro never ended");
    }
};
