/*
 * Starts, runs and stops the engine around one static State, which holds the options, the physics
 * time not yet stepped and whether the engine runs. Init resets the shared services before the
 * modules start, and Shutdown empties the world before stopping the modules in reverse order.
 * Frame advances the clock first and then drives input, scripts, scene changes and drawing in a
 * fixed order. Script passes walk a cached component list that is rebuilt when the world's
 * structure version changes.
 */
#include "engine/engine.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/input/pointer.h"
#include "engine/input/virtual_input.h"
#include "engine/platform/advertising.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/memory.h"
#include "engine/platform/screen.h"
#include "engine/platform/settings.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween.h"

namespace rt {

namespace {
struct State {
    EngineOptions options;
    double accumulator = 0;
    bool running = false;
};
State& S() {
    static State s;
    return s;
}

// The components of every active object in scene order, kept until the scene's structure changes.
using ComponentList = std::vector<std::pair<ObjectId, Component*>>;
// A rebuild makes a new list instead of clearing the old one, because a pass still under way may
// be walking the old one through its own shared_ptr.
std::shared_ptr<const ComponentList> LiveComponents() {
    static std::shared_ptr<const ComponentList> kept;
    static uint64_t keptVersion = 0;
    if (!kept || keptVersion != World::StructureVersion()) {
        auto list = std::make_shared<ComponentList>();
        list->reserve(kept ? kept->size() : 0);
        World::ForEach(
            [&](GameObject* o) {
                for (auto& c : o->components()) list->push_back({o->id(), c.get()});
            },
            false);
        kept = std::move(list);
        keptVersion = World::StructureVersion();
    }
    return kept;
}

// Calls `fn` on every enabled component of every active object, in scene order.
template <class F>
void ForEachLiveComponent(F fn) {
    std::shared_ptr<const ComponentList> list = LiveComponents();  // held while scripts change the scene
    for (auto& [id, c] : *list) {
        // A callback can change the scene in mid-pass, so the id is looked up before the component
        // pointer is touched. Components that have not started wait for World::RunPendingStarts.
        if (!World::Get(id) || !c->isActiveAndEnabled() || !c->started()) continue;
        fn(c);
    }
}
}  // namespace

const EngineOptions& Engine::options() { return S().options; }
double Engine::physicsAccumulator() { return S().accumulator; }

void Engine::Init(const EngineOptions& options) {
    State& s = S();
    // The old run's modules get their shutdown before hooks and services are reset under them.
    if (s.running) Shutdown();
    Memory::Configure();
    s.options = options;
    // Must come before the module loop below: hooks that a module's init registers would be lost
    // if they were cleared later.
    hooks() = Hooks{};
    s.accumulator = 0;
    Time::Reset();
    Random::Seed(options.seed);
    Input::Reset();
    VirtualInput::Reset();
    Scheduler::Clear();
    Tween::Clear();
    Device::Reset();
    Device::ForceReachability(options.reachability);
    AdvertisingService::Install(std::make_unique<RecordingAdvertising>());
    Device::headless = options.headless;
    Screen::width = options.screenWidth;
    Screen::height = options.screenHeight;
    Screen::insetLeft = std::max(options.insets[0], 0);
    Screen::insetTop = std::max(options.insets[1], 0);
    Screen::insetRight = std::max(options.insets[2], 0);
    Screen::insetBottom = std::max(options.insets[3], 0);
    Screen::drawCutouts = Screen::insetLeft || Screen::insetTop || Screen::insetRight || Screen::insetBottom;
    if (!options.assetRoot.empty()) SceneLoader::SetAssetRoot(options.assetRoot);
    if (options.settingsPath.empty())
        Settings::OpenInMemory();
    else
        Settings::Open(options.settingsPath);
    SceneManager::SceneLoadedHooks().clear();
    SceneManager::SceneUnloadingHooks().clear();
    for (auto& m : EngineModules::InStartOrder())
        if (m.init) m.init(options);
    s.running = true;
}

void Engine::Shutdown() {
    State& s = S();
    if (!s.running) return;
    // The world goes first, while the modules its components may use are still up.
    World::Reset();
    Scheduler::Clear();
    Tween::Clear();
    auto modules = EngineModules::InStartOrder();
    for (auto m = modules.rbegin(); m != modules.rend(); ++m)
        if (m->shutdown) m->shutdown();
    hooks() = Hooks{};
    SceneManager::SceneLoadedHooks().clear();
    SceneManager::SceneUnloadingHooks().clear();
    SceneManager::SetActive("", "");
    s.running = false;
}

void Engine::Frame(float realSeconds) {
    State& s = S();
    Hooks& h = hooks();
    Time::frameCount++;
    Time::unscaledDeltaTime = realSeconds;
    // At time scale 0 this is 0, so physics gains no time while Update and LateUpdate still run.
    Time::deltaTime = realSeconds * Time::timeScale;
    Time::unscaledTime += realSeconds;
    Time::time += Time::deltaTime;

    // 1. input
    for (auto& fn : h.beforeFrame) fn();
    Input::BeginFrame();
    VirtualInput::BeginFrame();
    for (auto& fn : h.afterInput) fn();

    // 2. physics at a fixed cadence of scaled time
    World::RunPendingStarts();
    s.accumulator += Time::deltaTime;
    int steps = 0;
    const float step = Time::fixedDeltaTime;
    // With a step of 0.02 s, a frame of 0.05 s runs two steps and carries 0.01 s over. The 1e-7
    // lets a step run that rounding left a hair short.
    while (s.accumulator >= step - 1e-7 && steps < 8) {
        s.accumulator -= step;
        ++steps;
        ForEachLiveComponent([](Component* c) { c->FixedUpdate(); });
        for (auto& fn : h.physicsStep) fn(step);
    }
    // Caps the backlog so that one slow frame does not burden the next ones: a frame of 0.5 s runs
    // 8 steps (0.16 s), keeps 0.02 s and drops 0.32 s.
    if (steps == 8) s.accumulator = std::min<double>(s.accumulator, step);

    // 3. frame update
    World::RunPendingStarts();
    // Pending starts ran again just above, since physics callbacks may have added components,
    // which this pass would otherwise skip.
    ForEachLiveComponent([](Component* c) { c->Update(); });

    // 4. routines, delayed calls, tweens
    Scheduler::Tick();
    Tween::Tick(Time::deltaTime);

    // 5. late update
    ForEachLiveComponent([](Component* c) { c->LateUpdate(); });

    // 6. destroys and scene loads
    World::FlushDestroyed();
    // Waits until the script passes are over, so a script that asks for a scene is not cut off in
    // its own callback.
    SceneManager::ApplyPendingLoad();
    for (auto& fn : h.afterFrame) fn();

    // 7. drawing
    bool draw = !s.options.headless || (h.wantsDraw && h.wantsDraw());
    if (draw && h.draw) h.draw();
}

void Engine::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame(S().options.fixedFrameTime);
}

void Engine::RunSeconds(float seconds) {
    // Rounds to the nearest whole frame: at 0.25 s a frame, 1.1 s runs 4 frames and 1.2 s runs 5.
    // Negative times run none.
    int frames = static_cast<int>(seconds / S().options.fixedFrameTime + 0.5f);
    Frames(std::max(frames, 0));
}

}  // namespace rt
