// One headless frame (update plus physics) of a scene with 500 or 8000 objects, each with a
// script and a running tween, and a back-key script as every level's settings popup brings.
#include <benchmark/benchmark.h>

#include "engine/driver.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"
#include "shell/back_key_script.h"

namespace {
class Bobber : public rt::Component {
    RT_COMPONENT(Bobber)
public:
    float phase = 0;
    void Update() override {
        phase += rt::Time::deltaTime;
        rt::Vec3 p = gameObject()->localPosition();
        gameObject()->SetLocalPosition({p.x, p.y, phase * 0.0f});
    }
};
}  // namespace

static void BM_FrameScriptedTweenedObjects(benchmark::State& state) {
    rt::Driver driver;
    rt::World::Create("Back key")->AddComponent<BackKeyScript>();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        rt::GameObject* o = rt::World::Create("Obj" + std::to_string(i));
        o->SetLocalPosition({static_cast<float>(i % 25), static_cast<float>(i / 25), 0});
        o->AddComponent<Bobber>();
    }
    driver.Step();
    for (auto _ : state) {
        state.PauseTiming();
        if (rt::Tween::Count() < static_cast<size_t>(count)) {
            rt::World::ForEach([](rt::GameObject* o) {
                rt::Tween::MoveLocal(o, o->localPosition() + rt::Vec3{0, 1, 0}, 1000.0f);
            });
        }
        state.ResumeTiming();
        rt::Engine::Frame(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(rt::World::ObjectCount());
}
BENCHMARK(BM_FrameScriptedTweenedObjects)->Arg(500)->Arg(8000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
