#include "engine/engine.h"

#include <algorithm>

#include "engine/input/pointer.h"
#include "engine/input/virtual_input.h"
#include "engine/platform/advertising.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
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
    Engine::Hooks hooks;
    double accumulator = 0;
    bool running = false;
};
State& S() {
    static State s;
    return s;
}
std::vector<EngineModule>& Modules() {
    static std::vector<EngineModule> modules;
    return modules;
}

// Calls `fn` on every enabled component of every active object, in scene order.
template <class F>
void ForEachLiveComponent(F fn) {
    std::vector<std::pair<ObjectId, Component*>> list;
    World::ForEach(
        [&](GameObject* o) {
            for (auto& c : o->components()) list.push_back({o->id(), c.get()});
        },
        false);
    for (auto& [id, c] : list) {
        if (!World::Get(id) || !c->isActiveAndEnabled() || !c->started()) continue;
        fn(c);
    }
}
}  // namespace

EngineModuleRegistrar::EngineModuleRegistrar(EngineModule m) { Modules().push_back(m); }

Engine::Hooks& Engine::hooks() { return S().hooks; }
const EngineOptions& Engine::options() { return S().options; }
double Engine::physicsAccumulator() { return S().accumulator; }

void Engine::Init(const EngineOptions& options) {
    State& s = S();
    if (s.running) Shutdown();
    s.options = options;
    s.hooks = Hooks{};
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
    if (!options.assetRoot.empty()) SceneLoader::SetAssetRoot(options.assetRoot);
    if (options.settingsPath.empty())
        Settings::OpenInMemory();
    else
        Settings::Open(options.settingsPath);
    SceneManager::SceneLoadedHooks().clear();
    SceneManager::SceneUnloadingHooks().clear();
    auto modules = Modules();
    std::stable_sort(modules.begin(), modules.end(),
                     [](const EngineModule& a, const EngineModule& b) { return a.order < b.order; });
    for (auto& m : modules)
        if (m.init) m.init(options);
    s.running = true;
}

void Engine::Shutdown() {
    State& s = S();
    if (!s.running) return;
    World::Reset();
    Scheduler::Clear();
    Tween::Clear();
    auto modules = Modules();
    std::stable_sort(modules.begin(), modules.end(),
                     [](const EngineModule& a, const EngineModule& b) { return a.order > b.order; });
    for (auto& m : modules)
        if (m.shutdown) m.shutdown();
    s.hooks = Hooks{};
    SceneManager::SceneLoadedHooks().clear();
    SceneManager::SceneUnloadingHooks().clear();
    SceneManager::SetActive("", "");
    s.running = false;
}

void Engine::Frame(float realSeconds) {
    State& s = S();
    Time::frameCount++;
    Time::unscaledDeltaTime = realSeconds;
    Time::deltaTime = realSeconds * Time::timeScale;
    Time::unscaledTime += realSeconds;
    Time::time += Time::deltaTime;

    // 1. input
    for (auto& h : s.hooks.beforeFrame) h();
    Input::BeginFrame();
    VirtualInput::BeginFrame();
    for (auto& h : s.hooks.afterInput) h();

    // 2. physics at a fixed cadence of scaled time
    World::RunPendingStarts();
    s.accumulator += Time::deltaTime;
    int steps = 0;
    const float step = Time::fixedDeltaTime;
    while (s.accumulator >= step - 1e-7 && steps < 8) {
        s.accumulator -= step;
        ++steps;
        ForEachLiveComponent([](Component* c) { c->FixedUpdate(); });
        for (auto& h : s.hooks.physicsStep) h(step);
    }
    if (steps == 8) s.accumulator = std::min<double>(s.accumulator, step);

    // 3. frame update
    World::RunPendingStarts();
    ForEachLiveComponent([](Component* c) { c->Update(); });

    // 4. routines, delayed calls, tweens
    Scheduler::Tick();
    Tween::Tick(Time::deltaTime);

    // 5. late update
    ForEachLiveComponent([](Component* c) { c->LateUpdate(); });

    // 6. destroys and scene loads
    World::FlushDestroyed();
    SceneManager::ApplyPendingLoad();
    for (auto& h : s.hooks.afterFrame) h();

    // 7. drawing
    bool draw = !s.options.headless || (s.hooks.wantsDraw && s.hooks.wantsDraw());
    if (draw && s.hooks.draw) s.hooks.draw();
}

void Engine::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame(S().options.fixedFrameTime);
}

void Engine::RunSeconds(float seconds) {
    int frames = static_cast<int>(seconds / S().options.fixedFrameTime + 0.5f);
    Frames(std::max(frames, 0));
}

}  // namespace rt
