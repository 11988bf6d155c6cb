// CPU cost of one frame of the fish bowl at its busiest: the pipe pouring into the bowl (its
// water stream and the end of the drain's drops in the air, the fish waiting, the hints).
// Headless frames of 1/60 s, and the same with the frame drawn into the off-screen image. When
// the bowl is full the minigame is played again up to the pouring, outside the timing.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/render/renderer.h"
#include "shell/game_manager.h"
#include "tests/minigames/fish_bowl_play.h"

namespace {

bool Pouring(FishBowlPlay& play) {
    rt::GameObject* ps = play.level()->waterPipePS.get();
    return ps && ps->GetComponent<rt::ParticleSystem>()->isPlaying();
}

bool Begin(rt::Driver& d, FishBowlPlay& play) {
    GameManager::ResetState();
    d.LoadScene(FishBowlPlay::kScene);
    Minigame2Script* m = play.level();
    if (!m || !play.CatchAll() || !play.Drain()) return false;
    if (!play.DragOnto(m->waterPipe.get(), m->waterBowlCollider.get())) return false;
    return d.Until([&] { return Pouring(play); }, 5);
}

void Run(benchmark::State& state, bool draw) {
    rt::Driver d;
    FishBowlPlay play(d);
    int restarts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!play.level() || !Pouring(play)) {
            ++restarts;
            if (!Begin(d, play)) {
                state.SkipWithError("the bowl was not reached");
                return;
            }
        }
        state.ResumeTiming();
        rt::Engine::Frame(1.0f / 60.0f);
        if (draw) rt::Renderer::Draw();
    }
    state.counters["restarts"] = restarts;
}

}  // namespace

static void BM_FishBowlFrame(benchmark::State& s) { Run(s, false); }
static void BM_FishBowlDrawnFrame(benchmark::State& s) { Run(s, true); }
BENCHMARK(BM_FishBowlFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_FishBowlDrawnFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK_MAIN();
