// CPU cost of one frame of the factory rescue level at its busiest moments: driving the truck,
// steering the crane, and spraying the hose with water running. Headless frames of 1/60 s, and
// the same with the frame drawn into the off-screen image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "engine/engine.h"
#include "engine/input/pointer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "tests/bench/level_frames.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"
#include "tests/levels/factory_play.h"
#include "tests/support/fresh_run.h"

namespace {
enum class Phase { Driving, Crane, Hose };

// Plays up to the phase and holds the input that keeps it busy.
bool Reach(FactoryPlay& play, Phase phase) {
    if (!play.WaitForDriving()) return false;
    if (phase == Phase::Driving) {
        play.d.PressWidget(FactoryPlay::kRaceLeft);
        return true;
    }
    if (!play.SmashRocks() || !play.WaitForCrane()) return false;
    if (phase == Phase::Crane) {
        play.d.PressWidget(FactoryPlay::kRight);
        return true;
    }
    if (!play.LiftTrees() || !play.WaitForHose()) return false;
    FactoryRescueScript* level = play.level();
    play.d.PointerDown(level->hose->position().xy());
    play.d.PointerMove({7, -3});  // spraying beside the fire, so it keeps burning
    return level->selectedItem == level->hose;
}

void Run(benchmark::State& state, Phase phase, bool draw) {
    ResetRunState();
    rt::Driver driver;
    driver.LoadScene(FactoryPlay::kScene);
    FactoryPlay play(driver);
    if (!Reach(play, phase)) {
        state.SkipWithError("could not reach the phase");
        return;
    }
    if (phase != Phase::Hose) return MeasureLevelFrames(state, draw);
    // Wiggle the held hose: every frame moves it.
    MeasureLevelFrames(state, draw, [](int frame) { MovePointerTo({7.0f + ((frame & 1) ? 0.2f : -0.2f), -3.0f}); });
}
}  // namespace

static void BM_FactoryFrame_Driving(benchmark::State& s) { Run(s, Phase::Driving, false); }
static void BM_FactoryFrame_Crane(benchmark::State& s) { Run(s, Phase::Crane, false); }
static void BM_FactoryFrame_Hose(benchmark::State& s) { Run(s, Phase::Hose, false); }
static void BM_FactoryDrawnFrame_Driving(benchmark::State& s) { Run(s, Phase::Driving, true); }
static void BM_FactoryDrawnFrame_Hose(benchmark::State& s) { Run(s, Phase::Hose, true); }
BENCHMARK(BM_FactoryFrame_Driving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FactoryFrame_Crane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FactoryFrame_Hose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FactoryDrawnFrame_Driving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FactoryDrawnFrame_Hose)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
