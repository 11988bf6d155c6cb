#pragma once
// Test assets for the map and the settings popup: the real sprites, sounds, prefabs and
// animations, and a scenes folder with the real map and loading screen beside small fixture
// scenes (tests/fixtures/menus_*.json), so that scene changes by number land somewhere small.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/driver.h"
#include "tests/support/fresh_run.h"
#include "tests/support/test_assets.h"
#include "engine/input/pointer.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"
#include "menus/rate_us_script.h"
#include "shell/loading_scene.h"

class MenusAssets : public TestAssets {
public:
    // `scenes`: real scene files below assets/scenes; `fixtures`: files below tests/fixtures.
    MenusAssets(const std::vector<std::string>& scenes, const std::vector<std::string>& fixtures)
        : TestAssets("rt_menus_", scenes, fixtures) {}
};

// A fresh run of the app: run-wide state back to its start values, in-memory settings.
inline rt::EngineOptions FreshRun(const MenusAssets& assets) {
    ResetRunState();
    rt::EngineOptions o;
    o.assetRoot = assets.root();
    return o;
}

// Stored settings as a test wants them before the scene opens. The device is offline (the engine
// start forgets a forced reachability), so that no rate-us popup pauses a scene by surprise.
inline void WriteKeys(const std::map<std::string, int>& keys) {
    rt::Device::ForceReachability(false);
    rt::Settings::OpenInMemory();
    for (auto& [k, v] : keys) rt::Settings::SetInt(k, v);
}
