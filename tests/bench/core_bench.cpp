// One headless frame of a scene with 500 objects, each with a script and a running tween.
#include <benchmark/benchmark.h>

#include "engine/driver.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"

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

static void BM_Frame500ScriptedTweenedObjects(benchmark::State& state) {
    rt::Driver driver;
    for (int i = 0; i < 500; ++i) {
        rt::GameObject* o = rt::World::Create("Obj" + std::to_string(i));
        o->SetLocalPosition({static_cast<float>(i % 25), static_cast<float>(i / 25), 0});
        o->AddComponent<Bobber>();
    }
    driver.Step();
    for (auto _ : state) {
        state.PauseTiming();
        if (rt::Tween::Count() < 500) {
            rt::World::ForEach([](rt::GameObject* o) {
                rt::Tween::MoveLocal(o, o->localPosition() + rt::Vec3{0, 1, 0}, 1000.0f);
            });
        }
        state.ResumeTiming();
        rt::Engine::Frame(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(rt::World::ObjectCount());
}
BENCHMARK(BM_Frame500ScriptedTweenedObjects)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
