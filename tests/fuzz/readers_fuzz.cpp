// libFuzzer target of the content, settings and replay readers. One program; the reader is
// chosen with --reader=scene|prefab|animation|bank|settings|replay. A reader may refuse an
// input only with its own error (ContentError, or the replay's runtime_error); any other
// exception, a crash or a sanitizer report is a fault.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "app/replay.h"
#include "engine/audio/synth.h"
#include "engine/driver.h"
#include "engine/fx/animation_clip.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/scene/scene_loader.h"

namespace fs = std::filesystem;

namespace {
std::string reader;
fs::path root;  // an assets folder of the fuzzer's own: the real assets, and files it writes
// Created in LLVMFuzzerInitialize and shared by all inputs of the process.
rt::Driver* driver = nullptr;  // kept to the end: the engine's own statics go first at exit

// Truncating leaves no tail of a longer earlier input. The stream is a temporary, closed at the
// end of the statement, so the reader that opens the file next finds all the bytes.
void Write(const fs::path& file, const uint8_t* data, size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
}

void Cleanup() {
    // With an error code remove_all reports failure without throwing filesystem errors, which
    // matters in an exit handler. It removes links without following them, so the real assets
    // stay.
    std::error_code ec;
    fs::remove_all(root, ec);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        std::string a = (*argv)[i];
        // A match at position 0 means that the argument starts with the 9 characters of
        // "--reader=".
        if (a.rfind("--reader=", 0) == 0) reader = a.substr(9);
    }
    if (reader != "scene" && reader != "prefab" && reader != "animation" && reader != "bank" &&
        reader != "settings" && reader != "replay") {
        std::fprintf(stderr, "readers_fuzz: give --reader=scene|prefab|animation|bank|settings|replay\n");
        std::exit(2);
    }
    // Set before the driver exists, because the audio and video libraries read these when they
    // start; the run then needs no sound device or display.
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The process id keeps parallel runs apart. Clearing the folder first removes what an earlier
    // process with the same id may have left.
    root = fs::temp_directory_path() / ("rt-fuzz-" + reader + "-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path assets = RT_ASSET_DIR;
    // These folders are linked whole, since no input is written into them.
    for (const char* dir : {"sprites", "sounds", "fonts", "scenes"}) fs::create_directory_symlink(assets / dir, root / dir);
    fs::create_symlink(assets / "manifest.json", root / "manifest.json");
    // Inputs are written into these two, so they are real folders with a link per file. With the
    // folder itself linked, fuzz_input.json would land among the real assets.
    for (const char* dir : {"prefabs", "animations"}) {
        fs::create_directories(root / dir);
        for (auto& e : fs::directory_iterator(assets / dir)) fs::create_symlink(e.path(), root / dir / e.path().filename());
    }
    // root was constructed before this registration, so at exit Cleanup runs while the path still
    // exists.
    std::atexit(Cleanup);
    rt::Log::echo = false;
    rt::EngineOptions o;
    o.assetRoot = root.string();
    o.mute = true;
    driver = new rt::Driver(o);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One process reads a great many inputs, so the log is emptied for each.
    rt::Log::Clear();
    try {
        if (reader == "scene") {
            Write(root / "fuzz_scene.json", data, size);
            rt::SceneLoader::CheckFile((root / "fuzz_scene.json").string());
        } else if (reader == "prefab") {
            // Read as a prefab placed by a scene, placed with overrides, and on its own.
            Write(root / "prefabs" / "fuzz_input.json", data, size);
            // The first scene places the prefab with an extra child and once plain; the second
            // overrides a child and its Button, which many inputs will not have.
            static const std::string scenes[] = {
                R"({"objects": [{"prefab": "fuzz_input", "name": "Placed", "position": [1, 2], "children": [{"name": "Extra"}]},
                               {"prefab": "fuzz_input"}]})",
                R"({"objects": [{"prefab": "fuzz_input", "overrides": {"Child": {"active": false,
                    "components": {"Button": {"interactable": false}}}}}]})"};
            for (const std::string& scene : scenes) {
                Write(root / "fuzz_scene.json", reinterpret_cast<const uint8_t*>(scene.data()), scene.size());
                // Caught here so that a refusal in one scene does not skip the other scene and the
                // reading on its own.
                try {
                    rt::SceneLoader::CheckFile((root / "fuzz_scene.json").string());
                } catch (const rt::ContentError&) {
                }
            }
            rt::SceneLoader::CheckFile((root / "prefabs" / "fuzz_input.json").string());
        } else if (reader == "animation") {
            Write(root / "animations" / "fuzz_input.json", data, size);
            rt::AnimationLibrary::CheckFile((root / "animations" / "fuzz_input.json").string());
        } else if (reader == "bank") {
            // Read from memory. Passing the size keeps zero bytes inside the text.
            rt::synth::ParseBankText(std::string(reinterpret_cast<const char*>(data), size), "bank.json");
        } else if (reader == "settings") {
            const fs::path file = root / "settings.json";
            Write(file, data, size);
            rt::Settings::Open(file.string());
            // Asks for each value as an integer, whatever its type in the file, to exercise the
            // conversion too.
            for (auto& [key, value] : rt::Settings::All()) rt::Settings::GetInt(key);
            std::error_code ec;
            // Removes the set-aside copies of broken settings, which would otherwise pile up in
            // the folder.
            for (auto& e : fs::directory_iterator(root, ec))
                if (e.path().filename().string().rfind("settings.json.broken-", 0) == 0) fs::remove(e.path(), ec);
        } else if (reader == "replay") {
            Write(root / "replay.json", data, size);
            LoadReplay((root / "replay.json").string());
        }
    } catch (const rt::ContentError&) {
    } catch (const std::runtime_error& e) {
        // Rethrown as it is, so it leaves this function and libFuzzer reports the input.
        if (reader != "replay") throw;
    }
    return 0;
}
