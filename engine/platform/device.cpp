#include "engine/platform/device.h"

#include <SDL2/SDL.h>

#include <sstream>

#include "engine/platform/android_calls.h"
#include "engine/platform/byte_source.h"
#include "engine/platform/log.h"

namespace rt {

namespace {
struct State {
    int vibrations = 0;
    bool screenOn = false;
    std::optional<bool> forced;
    std::string package = RT_PACKAGE_ID;
    std::vector<std::string> urls;
    bool quit = false;
};
State& S() {
    static State s;
    return s;
}

// A default route in the kernel's routing table means some network is reachable. A phone build
// asks its own connectivity service here instead.
bool HasDefaultRoute() {
    std::string table, problem;
    if (!ByteSource::Read("/proc/net/route", table, problem, size_t{1} << 20)) return false;
    std::istringstream routes(table);
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string iface, destination;
        fields >> iface >> destination;
        if (destination == "00000000" && iface != "lo") return true;
    }
    return false;
}
}  // namespace

void Device::Vibrate() {
    S().vibrations++;
    if (!headless && AndroidCalls::Available()) AndroidCalls::Vibrate(40);  // a short buzz
}
int Device::VibrationCount() { return S().vibrations; }

// On a phone SDL turns these into the window's keep-screen-on flag; the back key arrives as
// SDLK_AC_BACK (the drawing module reads it as "Escape") and web addresses open in the browser.
void Device::KeepScreenOn(bool on) {
    S().screenOn = on;
    if (!headless) {
        if (on)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}
bool Device::ScreenKeptOn() { return S().screenOn; }

bool Device::InternetReachable() {
    if (S().forced) return *S().forced;
    if (AndroidCalls::Available()) return AndroidCalls::InternetReachable();  // /proc/net is closed there
    return HasDefaultRoute();
}
void Device::ForceReachability(std::optional<bool> reachable) { S().forced = reachable; }

std::string Device::PackageIdentifier() { return S().package; }
void Device::SetPackageIdentifier(const std::string& id) { S().package = id; }

void Device::OpenURL(const std::string& url) {
    S().urls.push_back(url);
    Log::Info("open address " + url);
    if (!headless && SDL_OpenURL(url.c_str()) != 0)
        Log::Warn("cannot open " + url + ": " + SDL_GetError());
}
const std::vector<std::string>& Device::OpenedURLs() { return S().urls; }

void Device::Quit() { S().quit = true; }
bool Device::QuitRequested() { return S().quit; }

void Device::Reset() {
    State& s = S();
    s.vibrations = 0;
    s.screenOn = false;
    s.forced.reset();
    s.urls.clear();
    s.quit = false;
}

}  // namespace rt
