// CPU cost of one frame of the shore's garbage cleaning and of the lighthouse at their busiest
// moments: the digger steered along the wide shore, the crane steered to the trees, an
// ingredient pouring into the mixer, and the cement tool rubbed on a crack. Headless frames of
// 1/60 s, and the same with the frame drawn into the off-screen image.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/input/pointer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "tests/bench/level_frames.h"
#include "tests/levels/lighthouse_play.h"
#include "tests/levels/rubble_play.h"
#include "tests/support/fresh_run.h"

namespace {
enum class Phase { Digger, Crane, Pouring, Rubbing };

// Plays up to the phase and holds the input that keeps it busy.
bool Reach(rt::Driver& d, Phase phase, rt::Vec2& grip) {
    if (phase == Phase::Digger) {
        d.LoadScene("13. Light Garbage Cleaning Scene");
        RubblePlay play(d);
        if (!play.WaitForSteering()) return false;
        d.PressWidget(RubblePlay::kRight);
        return true;
    }
    d.LoadScene(LighthousePlay::kScene);
    LighthousePlay play(d);
    LightHouseScript* l = play.level();
    if (!play.WaitForSteering()) return false;
    if (phase == Phase::Crane) {
        d.PressWidget(LighthousePlay::kRight);
        return true;
    }
    if (!play.LiftTrees() || !d.Until([&] { return l->useShovel && !l->stop; }, 40)) return false;
    if (phase == Phase::Pouring) {
        play.DragOnto(l->shovel.get(), l->shovel->GetChild(0), l->itemsToPut.front().get());
        if (!d.Until([&] { return l->pourItem && !l->stop; }, 20)) return false;
        play.DragOnto(l->shovel.get(), l->shovel->GetChild(0), play.Mouth());
        d.Seconds(1.2f);  // tipped, the stream running
        return true;
    }
    if (!play.MakeCement() || !d.Until([&] { return l->useCementTool && !l->stop; }, 40)) return false;
    play.DragOnto(play.Tool(), play.ToolBlade(), l->cementBucket.get());
    if (!d.Until([&] { return l->applyCement && !l->stop; }, 20)) return false;
    play.DragOnto(play.Tool(), play.ToolBlade(), l->crackArea.front().get());
    if (!d.Until([&] { return l->moveTool && !l->stop; }, 20)) return false;
    grip = LighthousePlay::At(play.Tool());
    d.PointerDown(grip);
    return true;
}

void Run(benchmark::State& state, Phase phase, bool draw) {
    ResetRunState();
    rt::Driver driver;
    rt::Vec2 grip;
    if (!Reach(driver, phase, grip)) {
        state.SkipWithError("could not reach the phase");
        return;
    }
    if (phase != Phase::Rubbing) return MeasureLevelFrames(state, draw);
    // Rub up and down within the crack's range: every frame moves the tool.
    MeasureLevelFrames(state, draw, [grip](int frame) {
        MovePointerTo({grip.x, grip.y - 0.02f * static_cast<float>(frame % 40)});
    });
}
}  // namespace

static void BM_GarbageFrame_Digger(benchmark::State& s) { Run(s, Phase::Digger, false); }
static void BM_LighthouseFrame_Crane(benchmark::State& s) { Run(s, Phase::Crane, false); }
static void BM_LighthouseFrame_Pouring(benchmark::State& s) { Run(s, Phase::Pouring, false); }
static void BM_LighthouseFrame_Rubbing(benchmark::State& s) { Run(s, Phase::Rubbing, false); }
static void BM_GarbageDrawnFrame_Digger(benchmark::State& s) { Run(s, Phase::Digger, true); }
static void BM_LighthouseDrawnFrame_Crane(benchmark::State& s) { Run(s, Phase::Crane, true); }
static void BM_LighthouseDrawnFrame_Pouring(benchmark::State& s) { Run(s, Phase::Pouring, true); }
static void BM_LighthouseDrawnFrame_Rubbing(benchmark::State& s) { Run(s, Phase::Rubbing, true); }
BENCHMARK(BM_GarbageFrame_Digger)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LighthouseFrame_Crane)->Unit(benchmark::kMicrosecond);
// The ingredient pours for about half a second: that many frames.
BENCHMARK(BM_LighthouseFrame_Pouring)->Unit(benchmark::kMicrosecond)->Iterations(30);
// A crack fills after about 200 frames of rubbing.
BENCHMARK(BM_LighthouseFrame_Rubbing)->Unit(benchmark::kMicrosecond)->Iterations(150);
BENCHMARK(BM_GarbageDrawnFrame_Digger)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LighthouseDrawnFrame_Crane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LighthouseDrawnFrame_Pouring)->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_LighthouseDrawnFrame_Rubbing)->Unit(benchmark::kMicrosecond)->Iterations(150);

BENCHMARK_MAIN();
