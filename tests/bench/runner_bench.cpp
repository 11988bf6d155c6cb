// CPU cost of one frame of the jumping runner while it runs: the character's body and ground
// probe, every gear turning, the camera following, the sweets bobbing. Headless frames of 1/60 s,
// and the same with the frame drawn into the off-screen image. Frames are timed on the flat
// before the first gear; the run starts again there, outside the timing.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "shell/game_manager.h"
#include "tests/minigames/runner_play.h"

namespace {

bool Begin(rt::Driver& d, RunnerPlay& play) {
    GameManager::ResetState();
    d.LoadScene(RunnerPlay::kScene);
    return play.StartRun();
}

void Run(benchmark::State& state, bool draw) {
    rt::Driver d;
    RunnerPlay play(d);
    int restarts = 0;
    float stopAt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt::GameObject* r = RunnerPlay::Runner();
        if (!play.level() || !r || play.level()->stopMove || r->position().x >= stopAt) {
            ++restarts;
            if (!Begin(d, play)) {
                state.SkipWithError("the run did not start");
                return;
            }
            stopAt = RunnerPlay::Obstacles().front() - RunnerPlay::kTakeOff - 1;
        }
        state.ResumeTiming();
        rt::Engine::Frame(1.0f / 60.0f);
        if (draw) rt::Renderer::Draw();
    }
    state.counters["restarts"] = restarts;
}

}  // namespace

static void BM_RunnerFrame(benchmark::State& s) { Run(s, false); }
static void BM_RunnerDrawnFrame(benchmark::State& s) { Run(s, true); }
BENCHMARK(BM_RunnerFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK(BM_RunnerDrawnFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK_MAIN();
