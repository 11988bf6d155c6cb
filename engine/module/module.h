#pragma once
// Engine modules (drawing, widgets, audio, physics...) and the hooks of the frame loop they fill
// in. A module registers itself once with RT_ENGINE_MODULE in one of its .cpp files; the engine
// starts the modules by ascending order number and stops them the other way round. Every module
// has its own number, above the numbers of the modules it needs:
//   20 render, 25 ui, 30 physics, 40 audio, 50 ui_input_widgets, 51 ui_touch.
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
    bool touchOnly = false;               // only finger events: mouse and keyboard are ignored
    // A phone's safe area in pixels (cut-outs, rounded corners); drawn black when simulated.
    int insets[4] = {0, 0, 0, 0};         // left, top, right, bottom
    std::optional<bool> reachability;     // forced internet reachability; unset: a real check
};

// What the system tells a running app (on a phone): the drawing module reads these from SDL's
// events and hands them to every module's handler.
enum class AppEvent {
    WillEnterBackground,
    DidEnterBackground,
    DidEnterForeground,
    LowMemory,            // drop what can be made again
    RenderTargetsReset,   // textures were lost: make them again
    RenderDeviceReset,    // the drawing device was lost: make every texture again
};

// Hooks that the modules fill in when they start; emptied when the engine starts and stops.
struct EngineHooks {
    std::vector<std::function<void(float)>> physicsStep;  // after FixedUpdate, per step
    std::vector<std::function<void()>> beforeFrame;       // before input (platform events)
    std::vector<std::function<void()>> afterInput;        // after step 1 (widget presses)
    std::vector<std::function<void()>> afterFrame;        // after step 6 (audio, fx)
    std::vector<std::function<void(AppEvent)>> appEvents; // before input, as they arrive
    std::function<void()> draw;                           // step 7
    std::function<bool()> wantsDraw;                      // headless: only when needed
    // The screen point of a widget's centre, for the driver; false when not a widget.
    std::function<bool(const GameObject*, Vec2&)> widgetScreenPoint;
    // Draws the current state now and writes it to a PNG file; false on failure.
    std::function<bool(const std::string&)> screenshotNow;

    static EngineHooks& Get();
};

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

namespace EngineModules {
// The registered modules by ascending order number. Two modules with one number are a fault of
// the build (their start order would be left to chance): throws std::logic_error naming both.
std::vector<EngineModule> InStartOrder();
std::vector<EngineModule> InStartOrder(std::vector<EngineModule> modules);
}  // namespace EngineModules

}  // namespace rt
