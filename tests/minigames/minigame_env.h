#pragma once
// A test asset folder with the real minigame scenes, the minigame selection, the map and the
// loading screen; a fresh run of the app before each test.
#include <map>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "tests/support/fresh_run.h"
#include "tests/support/test_assets.h"

class MinigameAssets : public TestAssets {
public:
    MinigameAssets()
        : TestAssets("rt_minigames_", {"minigame1.json", "minigame_selection.json", "selection.json", "loading.json"},
                     {}) {}
};

inline rt::EngineOptions FreshMinigameRun(const MinigameAssets& assets, int width = 1280, int height = 720) {
    ResetRunState();
    // Offline, in-memory settings with the first visit of the map behind us.
    rt::Device::ForceReachability(false);
    rt::Settings::OpenInMemory();
    rt::Settings::SetInt("FirstTime", 1);
    rt::EngineOptions o;
    o.assetRoot = assets.root();
    o.screenWidth = width;
    o.screenHeight = height;
    return o;
}
