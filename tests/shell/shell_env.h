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
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"

class ShellAssets {
public:
    // `fixtures` are file names below tests/fixtures/; each is listed under its "scene" name.
    explicit ShellAssets(const std::vector<std::string>& fixtures) {
        namespace fs = std::filesystem;
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                ("rt_shell_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(root_ / "scenes");
        const fs::path assets = RT_ASSET_DIR;
        for (const char* dir : {"sprites", "sounds", "prefabs", "animations"})
            if (fs::exists(assets / dir)) fs::create_directory_symlink(assets / dir, root_ / dir);
        fs::create_symlink(assets / "scenes" / "loading.json", root_ / "scenes" / "loading.json");
        for (const std::string& f : fixtures)
            fs::create_symlink(fs::path(RT_TEST_DIR) / "fixtures" / f, root_ / "scenes" / f);
    }
    ~ShellAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        rt::SceneLoader::SetAssetRoot(RT_ASSET_DIR);
    }
    std::string root() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

// A fresh run of the app: run-wide state back to its start values, engine started headless.
inline rt::EngineOptions ShellOptions(const ShellAssets& assets) {
    GameManager::ResetState();
    LoadingScene::SceneNumber = 0;
    rt::Log::Clear();
    rt::EngineOptions o;
    o.assetRoot = assets.root();
    return o;
}
