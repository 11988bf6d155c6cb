#pragma once
// The frame loop. Each frame, in order:
//  1. input is sampled;
//  2. physics steps at a fixed 0.02 s of scaled time (FixedUpdate, then the module hooks);
//  3. pending starts, then the frame update of every enabled script in scene order;
//  4. timed routines and delayed calls, then tweens;
//  5. late update;
//  6. destroys, then a requested scene load;
//  7. drawing, when a module wants this frame drawn.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/math.h"

namespace rt {

struct EngineOptions {
    bool headless = true;
    float fixedFrameTime = 1.0f / 60.0f;  // headless frame time
    std::string assetRoot;                // empty: the built-in default
    std::string settingsPath;             // empty: in memory
    unsigned seed = 1;
    int screenWidth = 1280, screenHeight = 720;
    bool fullscreen = false;
    bool mute = false;
    std::optional<bool> reachability;     // forced internet reachability; unset: a real check
};

// An engine module (drawing, audio, physics...) registers itself once with RT_ENGINE_MODULE in
// one of its .cpp files; Engine::Init starts the modules by ascending order.
struct EngineModule {
    const char* name;
    int order;
    void (*init)(const EngineOptions&);
    void (*shutdown)();
};

struct EngineModuleRegistrar {
    explicit EngineModuleRegistrar(EngineModule m);
};

#define RT_ENGINE_MODULE(id, order, initFn, shutdownFn) \
    static const ::rt::EngineModuleRegistrar rtModule_##id({#id, order, initFn, shutdownFn})

class Engine {
public:
    // Hooks that the engine modules (physics, audio, drawing) fill in.
    struct Hooks {
        std::vector<std::function<void(float)>> physicsStep;  // after FixedUpdate, per step
        std::vector<std::function<void()>> beforeFrame;       // before input (platform events)
        std::vector<std::function<void()>> afterInput;        // after step 1 (widget presses)
        std::vector<std::function<void()>> afterFrame;        // after step 6 (audio, fx)
        std::function<void()> draw;                           // step 7
        std::function<bool()> wantsDraw;                      // headless: only when needed
        // The screen point of a widget's centre, for the driver; false when not a widget.
        std::function<bool(const GameObject*, Vec2&)> widgetScreenPoint;
        // Draws the current state now and writes it to a PNG file; false on failure.
        std::function<bool(const std::string&)> screenshotNow;
    };
    static Hooks& hooks();

    static void Init(const EngineOptions& options);
    static void Shutdown();
    static const EngineOptions& options();

    // Runs one frame of `realSeconds` (headless runs pass the fixed frame time).
    static void Frame(float realSeconds);
    static void Frames(int count);         // fixed frame time each
    static void RunSeconds(float seconds);  // fixed frame time frames until `seconds` passed
    static double physicsAccumulator();
};

}  // namespace rt
