#pragma once
// A temporary assets folder for tests: the real sprites, sounds, prefabs, animations and fonts,
// and a scenes folder holding only the real scenes a test names beside its small fixture scenes
// (with a manifest of them), so that scene changes by number land somewhere small. The asset root
// goes back to the real one after.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
        for (const char* dir : {"sprites", "sounds", "prefabs", "animations", "fonts"})
            if (fs::exists(assets / dir)) fs::create_directory_symlink(assets / dir, root_ / dir);
        nlohmann::json manifest = {{"scenes", nlohmann::json::object()}};
        auto add = [&](const fs::path& from, const std::string& file) {
            fs::create_symlink(from, root_ / "scenes" / file);
            nlohmann::json scene = nlohmann::json::parse(std::ifstream(from), nullptr, false);
            if (scene.is_object() && scene.contains("scene") && scene["scene"].is_string())
                manifest["scenes"][scene["scene"].get<std::string>()] = "scenes/" + file;
        };
        for (const std::string& s : scenes) add(assets / "scenes" / s, s);
        for (const std::string& f : fixtures) add(fs::path(RT_TEST_DIR) / "fixtures" / f, f);
        std::ofstream(root_ / "manifest.json") << manifest.dump(1);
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
