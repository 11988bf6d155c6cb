// repairtown: the game in a window, or headless for tests, screenshots and replays.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/asset_folder.h"
#include "app/monkey.h"
#include "app/replay.h"
#include "engine/audio/audio.h"
#include "engine/audio/voice.h"
#include "engine/driver.h"
#include "engine/platform/byte_source.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "shell/placeholder_advertising.h"
#include "shell/scene_catalogue.h"

namespace {

// What Parse hands to main: `engine` goes to the Driver, the other fields steer main itself. An
// empty path means that input or output was not asked for. Negative `seconds` means no limit in a
// window and 10 s headless; zero is a real limit.
struct Options {
    rt::EngineOptions engine;
    std::string scene = "1. Main Menu Scene";
    std::string sceneFile;
    float seconds = -1;
    std::string replay, screenshot, screenshotDir, dumpState, wave;
    float screenshotEvery = 0;
    bool checkContent = false;
    bool spokenTexts = false;
    // Cleared by --settings and --monkey. While it is true, Parse fills in the preference folder's
    // file, unless content is being checked.
    bool defaultSettings = true;
    long monkey = -1;  // the monkey's seed; random play headless, settings in memory
};

const char* kUsage =
    "usage: repairtown [options]\n"
    "  --headless              no window; fixed frame time of 1/60 s\n"
    "  --window WxH            window size (default 1280x720)\n"
    "  --fullscreen            full screen window\n"
    "  --insets L,T,R,B        a phone's safe area: pixels hidden at each edge (drawn black)\n"
    "  --scene N|NAME          start in scene number N (0-17) or the named scene\n"
    "  --scene-file PATH       start in the scene of this file\n"
    "  --seconds S             stop after S seconds (headless default 10)\n"
    "  --settings FILE         stored settings file (default: the preference folder)\n"
    "  --online | --offline    force internet reachability\n"
    "  --seed N                seed of the random source\n"
    "  --mute                  no sound\n"
    "  --touch-only            only finger events: the mouse and keyboard are ignored\n"
    "  --replay FILE           play back timed pointer, key and widget events\n"
    "  --screenshot FILE       PNG of the last frame\n"
    "  --screenshot-every S DIR  a PNG every S seconds into DIR\n"
    "  --dump-state FILE       stored settings and every object as JSON at the end\n"
    "  --wave FILE             write what was played to a WAV file\n"
    "  --assets DIR            assets folder\n"
    "  --check-content         load every scene and prefab file and report faults\n"
    "  --spoken-texts          print every spoken text and its voice line as JSON (tools/voice_lines.sh)\n"
    "  --monkey SEED           random play for --seconds; reports a stuck game and how to replay it\n";

// Exits with status 2 and never returns, so callers need no error path after it. Status 1 is left
// for runs that started and then failed.
[[noreturn]] void BadArgs(const std::string& why) {
    std::fprintf(stderr, "repairtown: %s\n%s", why.c_str(), kUsage);
    std::exit(2);
}

// The whole text must be a number: "1.5s" leaves `end` at the "s" and is refused. Writing !(v >=
// 0) instead of v < 0 also refuses NaN, for which every comparison is false.
float ParseFloat(const std::string& flag, const std::string& text) {
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= 0)) BadArgs(flag + " needs a number of zero or more, not '" + text + "'");
    return v;
}

// Reads the options from left to right, so a repeated option overrides the earlier one. Defaults
// that depend on several options are settled after the loop, which is why --settings and --monkey
// may come in either order.
Options Parse(int argc, char** argv) {
    Options o;
    o.engine.headless = false;
    // Takes `i` by reference and moves it onto the value, so that the loop does not read the value
    // as an option. A value that itself begins with dashes is taken as it stands.
    auto need = [&](int& i, const std::string& flag) -> std::string {
        if (i + 1 >= argc) BadArgs(flag + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") o.engine.headless = true;
        else if (a == "--fullscreen") o.engine.fullscreen = true;
        else if (a == "--mute") o.engine.mute = true;
        else if (a == "--touch-only") o.engine.touchOnly = true;
        else if (a == "--online") o.engine.reachability = true;
        else if (a == "--offline") o.engine.reachability = false;
        else if (a == "--check-content") o.checkContent = true;
        else if (a == "--spoken-texts") o.spokenTexts = o.checkContent = true;
        else if (a == "--window") {
            std::string v = need(i, a);
            int w = 0, h = 0;
            char x = 0;
            // For "1280x720" the three conversions give 1280, 'x' and 720; a missing height gives
            // fewer than three and is refused.
            if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 160 || h < 120 || w > 8192 || h > 8192)
                BadArgs("--window needs WxH, for example 1280x720");
            o.engine.screenWidth = w;
            o.engine.screenHeight = h;
        } else if (a == "--scene") {
            std::string v = need(i, a);
            bool numeric = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
            if (numeric) {
                // At most three digits reach atoi, so it cannot overflow. Longer numbers get the
                // empty name, which is reported just like a number the catalogue does not know.
                std::string name = v.size() < 4 ? SceneCatalogue::NameOf(std::atoi(v.c_str())) : "";
                if (name.empty()) BadArgs("--scene: no scene number " + v + " (0 to 17)");
                o.scene = name;
            } else {
                o.scene = v;
            }
        } else if (a == "--insets") {
            std::string v = need(i, a);
            int* in = o.engine.insets;
            char tail = 0;
            // The fifth conversion has to fail: "90,0,90,40" gives 4, while "90,0,90,40x" also
            // fills `tail`, gives 5 and is refused.
            if (std::sscanf(v.c_str(), "%d,%d,%d,%d%c", &in[0], &in[1], &in[2], &in[3], &tail) != 4 ||
                in[0] < 0 || in[1] < 0 || in[2] < 0 || in[3] < 0 || in[0] > 2000 || in[1] > 2000 ||
                in[2] > 2000 || in[3] > 2000)
                BadArgs("--insets needs L,T,R,B in pixels, for example 90,0,90,40");
        } else if (a == "--scene-file") o.sceneFile = need(i, a);
        else if (a == "--seconds") o.seconds = ParseFloat(a, need(i, a));
        else if (a == "--settings") {
            o.engine.settingsPath = need(i, a);
            o.defaultSettings = false;
        } else if (a == "--seed") {
            std::string v = need(i, a);
            // Nine digits at most, so the largest value, 999999999, fits a 32-bit long. Allowing
            // digits alone also keeps out a sign.
            if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos)
                BadArgs("--seed needs a whole number");
            o.engine.seed = static_cast<unsigned>(std::atol(v.c_str()));
        } else if (a == "--replay") o.replay = need(i, a);
        else if (a == "--screenshot") o.screenshot = need(i, a);
        else if (a == "--screenshot-every") {
            // This option takes two values, the interval and then the folder. ParseFloat lets zero
            // through, so it is refused here: with a zero interval the next shot would never move
            // on and every frame would be written.
            o.screenshotEvery = ParseFloat(a, need(i, a));
            if (o.screenshotEvery <= 0) BadArgs("--screenshot-every needs a positive interval");
            o.screenshotDir = need(i, a);
        } else if (a == "--dump-state") o.dumpState = need(i, a);
        else if (a == "--wave") o.wave = need(i, a);
        else if (a == "--monkey") {
            std::string v = need(i, a);
            if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos)
                BadArgs("--monkey needs a whole number (the seed)");
            o.monkey = std::atol(v.c_str());
        }
        else if (a == "--assets") o.engine.assetRoot = need(i, a);
        else if (a == "--help" || a == "-h") {
            std::printf("%s", kUsage);
            std::exit(0);
        } else BadArgs("unknown option '" + a + "'");
    }
    // Done after the loop so that --monkey wins over whatever else was given, wherever it stood on
    // the command line. Setting headless here also sends main to the branch that runs the monkey.
    if (o.monkey >= 0) {
        if (!o.replay.empty()) BadArgs("--monkey plays by itself: no --replay with it");
        o.engine.headless = true;
        o.defaultSettings = false;  // in memory unless --settings names a file
    }
    // A content check without --settings gets no settings path, which keeps it away from the
    // player's stored settings.
    if (o.defaultSettings && !o.checkContent) o.engine.settingsPath = rt::Settings::DefaultPath();
    if (o.checkContent) o.engine.headless = true;
    // A folder named with --assets is taken as given; the search and its manifest test are
    // skipped.
    if (o.engine.assetRoot.empty()) o.engine.assetRoot = FindAssetFolder(RT_INSTALL_ASSETS, RT_ASSET_DIR);
    return o;
}

// Checks the manifest, then every .json file of the scene, prefab and other registered folders,
// printing each fault to stderr. `files` starts at 1 to count the manifest. Returns the exit
// status: 0 without faults, otherwise 1.
int CheckContent() {
    int faults = 0, files = 1;
    for (const rt::ContentError& e : rt::SceneLoader::CheckManifest()) {
        std::fprintf(stderr, "%s\n", e.what());
        ++faults;
    }
    auto checkFolder = [&](const std::string& folder, const std::function<void(const std::string&)>& check) {
        for (const std::string& file : rt::ByteSource::ListFiles(rt::SceneLoader::AssetPath(folder), ".json")) {
            ++files;
            // The try block is inside the loop so that one broken file does not hide the faults of
            // those after it. Other exceptions get the file name put in front, because their text
            // need not contain it.
            try {
                check(file);
            } catch (const rt::ContentError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                ++faults;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
                ++faults;
            }
        }
    };
    for (const char* folder : {"scenes", "prefabs"}) checkFolder(folder, &rt::SceneLoader::CheckFile);
    for (auto& [folder, check] : rt::SceneLoader::FolderCheckers()) checkFolder(folder, check);
    std::printf("content check: %d files, %d faults\n", files, faults);
    return faults == 0 ? 0 : 1;
}

// The spoken texts of every scene and prefab, each once, with its line's key, its file, the
// line's seconds (0 when it has none) and the shortest time the text stays on screen.
int PrintSpokenTexts() {
    // Keyed by the text itself, which is what makes each text appear once however many scenes use
    // it. The object keeps its keys sorted, so the output order does not depend on the order of
    // the files.
    nlohmann::json texts = nlohmann::json::object();
    int faults = 0;
    for (const char* dir : {"scenes", "prefabs"}) {
        for (const std::string& file : rt::ByteSource::ListFiles(rt::SceneLoader::AssetPath(dir), ".json")) {
            try {
                for (const auto& e : rt::SceneLoader::SpokenTextsOf(file)) {
                    // Looking up a new text inserts a null entry, which is how its first
                    // appearance is recognised below. The key, file and place stay those of the
                    // first appearance; later ones can change just the time shown.
                    nlohmann::json& t = texts[e.spoken.text];
                    float shown = e.spoken.shownSeconds;
                    if (t.is_null()) {
                        t = {{"text", e.spoken.text},
                             {"key", rt::Voice::LineKey(e.spoken.text)},
                             {"file", rt::Voice::LinePath(e.spoken.text)},
                             {"seconds", rt::Voice::LineSeconds(e.spoken.text)},
                             {"shownSeconds", shown},
                             {"where", e.file + ": " + e.objectPath + ": " + e.spoken.field}};
                    } else if (shown > 0 && (t["shownSeconds"].get<float>() <= 0 || shown < t["shownSeconds"].get<float>())) {
                        // Zero or less counts as no known time and never replaces a positive one:
                        // the times 0, 3.5, 2 and 4 in turn leave 2.
                        t["shownSeconds"] = shown;
                    }
                }
            } catch (const rt::ContentError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                ++faults;
            }
        }
    }
    nlohmann::json list = nlohmann::json::array();
    for (auto& [text, t] : texts.items()) list.push_back(t);
    std::printf("%s\n", list.dump(1).c_str());
    return faults == 0 ? 0 : 1;
}

// Writes the active scene's name, the settings and the world's objects as they stand when the run
// ends. A failure is logged but does not change the exit status.
void DumpState(const std::string& path) {
    nlohmann::json doc;
    doc["scene"] = rt::SceneManager::ActiveSceneName();
    doc["settings"] = nlohmann::json::object();
    for (auto& [k, v] : rt::Settings::All()) doc["settings"][k] = v;
    doc["objects"] = nlohmann::json::array();
    rt::World::ForEach([&](rt::GameObject* o) {
        rt::Vec3 p = o->position();
        // Four decimals, so 1.23456 is written as 1.2346 and tiny float differences do not show up
        // when two dumps are compared.
        auto round = [](float v) { return std::round(v * 10000.0f) / 10000.0f; };
        doc["objects"].push_back({{"name", o->name},
                                  {"path", o->Path()},
                                  {"active", o->activeInHierarchy()},
                                  {"position", {round(p.x), round(p.y), round(p.z)}}});
    });
    std::ofstream out(path);
    out << doc.dump(1) << "\n";
    // A file that could not be opened is noticed here too, since a failed stream ignores the write
    // and stays failed.
    if (!out) rt::Log::Error("cannot write " + path);
}

// Draws through a hook that may be unset, in which case nothing is written and the result is
// false. main turns a false result into exit status 1 for --screenshot; the periodic shots ignore
// it.
bool Screenshot(const std::string& path) {
    auto& hook = rt::Engine::hooks().screenshotNow;
    if (!hook) {
        rt::Log::Error("no drawing module: cannot write " + path);
        return false;
    }
    return hook(path);
}

}  // namespace

// Returns 2 for a bad command line or replay file, 1 for a failed check, scene load, final
// screenshot or stuck monkey, and 0 otherwise. The replay file is read before the Driver is built,
// so a bad one ends the program before the engine starts.
int main(int argc, char** argv) {
    Options o = Parse(argc, argv);
    std::vector<ReplayEvent> events;
    if (!o.replay.empty()) {
        try {
            events = LoadReplay(o.replay);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "repairtown: %s\n", e.what());
            return 2;
        }
    }
    rt::Driver driver(o.engine);
    rt::Log::Info("assets from " + o.engine.assetRoot);
    if (!o.engine.headless) rt::AdvertisingService::Install(std::make_unique<PlaceholderAdvertising>());
    // Tested before checkContent, because --spoken-texts sets both flags and would otherwise run
    // the plain check.
    if (o.spokenTexts) return PrintSpokenTexts();
    if (o.checkContent) return CheckContent();
    // Asked for before the scene loads, so that sounds from its very start can be recorded.
    if (!o.wave.empty()) rt::Audio::RecordTo(o.wave);
    try {
        if (!o.sceneFile.empty()) {
            driver.LoadSceneFile(o.sceneFile);
        } else {
            if (rt::SceneLoader::FileForScene(o.scene).empty()) {
                std::fprintf(stderr, "repairtown: no scene named '%s' in %s/manifest.json\n", o.scene.c_str(),
                             rt::SceneLoader::AssetRoot().c_str());
                return 1;
            }
            driver.LoadScene(o.scene);
        }
    } catch (const rt::ContentError& e) {
        std::fprintf(stderr, "repairtown: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "repairtown: %s\n", e.what());
        return 1;
    }

    int rc = 0;
    int shots = 0;
    double nextShot = 0;
    // Runs after each frame in all three ways of playing. The due time starts at 0 and advances by
    // the interval, not from the current time, so lateness does not add up: an interval of 0.5 is
    // due at 0, 0.5, 1.0 and so on. The 1e-9 keeps rounding in the clock from pushing a shot to
    // the next frame.
    auto afterFrame = [&] {
        if (o.screenshotDir.empty() || rt::Time::unscaledTime + 1e-9 < nextShot) return;
        std::error_code ec;
        std::filesystem::create_directories(o.screenshotDir, ec);
        char name[64];
        std::snprintf(name, sizeof name, "/frame-%04d.png", shots++);
        Screenshot(o.screenshotDir + name);
        nextShot += o.screenshotEvery;
    };

    if (o.engine.headless) {
        float seconds = o.seconds >= 0 ? o.seconds : 10.0f;
        // Parse refuses --replay together with --monkey, so no loaded events are dropped here.
        if (o.monkey >= 0) rc = MonkeyMain(driver, o.monkey, seconds, argc, argv, afterFrame);
        else RunWithReplay(driver, events, seconds, afterFrame);
    } else {
        // Real time: one frame per display refresh, frame time measured.
        uint64_t last = SDL_GetPerformanceCounter();
        double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        double elapsed = 0;
        size_t next = 0;
        // `elapsed` adds up the capped frame times, so --seconds limits game time: a stall of two
        // seconds counts as 0.1.
        while (!rt::Device::QuitRequested() && (o.seconds < 0 || elapsed < o.seconds)) {
            uint64_t now = SDL_GetPerformanceCounter();
            float dt = static_cast<float>((now - last) / freq);
            last = now;
            // Caps the step after a stall, such as a dragged window or a slow load, so that the
            // game does not jump ahead in one frame.
            dt = std::min(dt, 0.1f);
            elapsed += dt;
            while (next < events.size() && events[next].t <= elapsed) ++next;  // replays are headless
            rt::Engine::Frame(dt);
            afterFrame();
            uint64_t spent = SDL_GetPerformanceCounter() - now;
            // Sleeps for what is left of 1/60 s. A frame that took 5 ms leaves about 11.67 ms, cut
            // to a delay of 11. When drawing already waited for the display, little or nothing is
            // left and the delay is skipped.
            double left = 1.0 / 60.0 - spent / freq;
            if (left > 0.001) SDL_Delay(static_cast<uint32_t>(left * 1000));
        }
    }
    // Comes after the loop, so it shows the last frame, including the one where the monkey got
    // stuck. A failure sets the status to 1 but does not stop the state dump.
    if (!o.screenshot.empty() && !Screenshot(o.screenshot)) rc = 1;
    if (!o.dumpState.empty()) DumpState(o.dumpState);
    return rc;
}
