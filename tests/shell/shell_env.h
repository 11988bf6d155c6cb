#pragma once
// A test asset folder for shell tests: the real sprites, sounds, prefabs and animations, and a
// scenes folder that holds the real loading screen beside small fixture scenes, so that the
// loading screen can open "scenes" by number without the rest of the game.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/driver.h"
#include "tests/support/fresh_run.h"
#include "tests/support/test_assets.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"

class ShellAssets : public TestAssets {
public:
    // `fixtures` are file names below tests/fixtures/; each is listed under its "scene" name.
    explicit ShellAssets(const std::vector<std::string>& fixtures)
        : TestAssets("rt_shell_", {"loading.json"}, fixtures) {}
};

// A fresh run of the app: run-wide state back to its start values, engine started headless.
inline rt::EngineOptions ShellOptions(const ShellAssets& assets) {
    ResetRunState();
    rt::EngineOptions o;
    o.assetRoot = assets.root();
    return o;
}
