#pragma once
// Device services: vibration, screen awake, internet reachability, package id, web links, quit.
#include <optional>
#include <string>
#include <vector>

namespace rt {

class Device {
public:
    static void Vibrate();
    static int VibrationCount();
    static void KeepScreenOn(bool on);
    static bool ScreenKeptOn();

    // A real check (a network interface with a default route), unless forced.
    static bool InternetReachable();
    static void ForceReachability(std::optional<bool> reachable);

    static std::string PackageIdentifier();
    static void SetPackageIdentifier(const std::string& id);

    // Opens the address in the browser (not in headless runs); every address is recorded.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& OpenedURLs();

    static void Quit();
    static bool QuitRequested();

    static inline bool headless = false;
    static void Reset();
};

}  // namespace rt
