// CPU cost of one frame of the two house levels at their busiest moments: the demolition crane
// steered, a bomb dragged over the house, the blast with its dust, and the digger steered across
// the wide rubble plot. Headless frames of 1/60 s, and the same with the frame drawn into the
// off-screen image.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/input/pointer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "tests/bench/level_frames.h"
#include "tests/levels/house_demolition_play.h"
#include "tests/levels/rubble_play.h"
#include "tests/support/fresh_run.h"

namespace {
enum class Phase { Crane, Bomb, Blast, Digger };

// Plays up to the phase and holds the input that keeps it busy.
bool Reach(rt::Driver& d, Phase phase) {
    if (phase == Phase::Digger) {
        d.LoadScene(RubblePlay::kScene);
        RubblePlay play(d);
        if (!play.WaitForSteering()) return false;
        d.PressWidget(RubblePlay::kRight);
        return true;
    }
    d.LoadScene(HouseDemolitionPlay::kScene);
    HouseDemolitionPlay play(d);
    if (!play.WaitForCrane()) return false;
    if (phase == Phase::Crane) {
        d.PressWidget(HouseDemolitionPlay::kLeft);
        return true;
    }
    if (!play.LiftTrees() || !play.WaitForBomb(40)) return false;
    if (phase == Phase::Bomb) {
        d.PointerDown(play.level()->bombs.front()->position().xy());
        d.PointerMove({7, 2.5f});  // held over the sky, clear of the rings
        return play.level()->selectedItem == play.level()->bombs.front();
    }
    return play.PlaceBombs() && play.WaitForDetonator() && play.Detonate();
}

void Run(benchmark::State& state, Phase phase, bool draw) {
    ResetRunState();
    rt::Driver driver;
    if (!Reach(driver, phase)) {
        state.SkipWithError("could not reach the phase");
        return;
    }
    if (phase != Phase::Bomb) return MeasureLevelFrames(state, draw);
    // Wiggle the held bomb: every frame moves it.
    MeasureLevelFrames(state, draw, [](int frame) { MovePointerTo({7.0f + ((frame & 1) ? 0.2f : -0.2f), 2.5f}); });
}
}  // namespace

static void BM_DemolitionFrame_Crane(benchmark::State& s) { Run(s, Phase::Crane, false); }
static void BM_DemolitionFrame_Bomb(benchmark::State& s) { Run(s, Phase::Bomb, false); }
static void BM_DemolitionFrame_Blast(benchmark::State& s) { Run(s, Phase::Blast, false); }
static void BM_RubbleFrame_Digger(benchmark::State& s) { Run(s, Phase::Digger, false); }
static void BM_DemolitionDrawnFrame_Crane(benchmark::State& s) { Run(s, Phase::Crane, true); }
static void BM_DemolitionDrawnFrame_Blast(benchmark::State& s) { Run(s, Phase::Blast, true); }
static void BM_RubbleDrawnFrame_Digger(benchmark::State& s) { Run(s, Phase::Digger, true); }
BENCHMARK(BM_DemolitionFrame_Crane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemolitionFrame_Bomb)->Unit(benchmark::kMicrosecond);
// The blast and its dust last about 2.5 s: that many frames.
BENCHMARK(BM_DemolitionFrame_Blast)->Unit(benchmark::kMicrosecond)->Iterations(150);
BENCHMARK(BM_RubbleFrame_Digger)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemolitionDrawnFrame_Crane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemolitionDrawnFrame_Blast)->Unit(benchmark::kMicrosecond)->Iterations(150);
BENCHMARK(BM_RubbleDrawnFrame_Digger)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
