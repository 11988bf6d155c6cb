#pragma once
// A temporary assets folder for tests: the real sprites, sounds, prefabs and animations, and a
// scenes folder holding only the real scenes a test names beside its small fixture scenes, so that
// scene changes by number land somewhere small. The asset root goes back to the real one after.
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/scene/scene_loader.h"

class TestAssets {
public:
    // `scenes`: files below assets/scenes; `fixtures`: files below tests/fixtures.
    TestAssets(const std::string& prefix, const std::vector<std::string>& scenes,
               const std::vector<std::string>& fixtures) {
        namespace fs = std::filesystem;
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                (prefix + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(root_ / "scenes");
        const fs::path assets = RT_ASSET_DIR;
        for (const char* dir : {"sprites", "sounds", "prefabs", "animations", "voice"})
            if (fs::exists(assets / dir)) fs::create_directory_symlink(assets / dir, root_ / dir);
        for (const std::string& s : scenes) fs::create_symlink(assets / "scenes" / s, root_ / "scenes" / s);
        for (const std::string& f : fixtures)
            fs::create_symlink(fs::path(RT_TEST_DIR) / "fixtures" / f, root_ / "scenes" / f);
    }
    ~TestAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        rt::SceneLoader::SetAssetRoot(RT_ASSET_DIR);
    }
    TestAssets(const TestAssets&) = delete;
    TestAssets& operator=(const TestAssets&) = delete;
    std::string root() const { return root_.string(); }

private:
    std::filesystem::path root_;
};
