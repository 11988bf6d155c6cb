// CPU cost of one frame of the house building levels at their busiest moments: the shovel held
// in the cement close-up, the cement pouring out of the tipped mixer, the base steered down on
// the crane, the colour panel scrolling by itself, a decoration held over the house, the digger
// at work, and the pool filling. Headless frames of 1/60 s, and the same with the frame drawn into the
// off-screen image.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/input/pointer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "tests/bench/level_frames.h"
#include "engine/ui/scroll_view.h"
#include "tests/levels/house_construction_play.h"
#include "tests/levels/house_decoration_play.h"
#include "tests/levels/swimming_pool_play.h"
#include "tests/support/fresh_run.h"

namespace {
enum class Phase { Shovel, Pour, Crane, Colours, Decoration, Digger, Fill };

// Plays up to the phase and holds the input that keeps it busy.
bool Reach(rt::Driver& d, Phase phase) {
    if (phase == Phase::Digger || phase == Phase::Fill) {
        d.LoadScene(SwimmingPoolPlay::kScene);
        SwimmingPoolPlay play(d);
        if (!d.Until([&] { return play.DigButtonLive(); }, 20)) return false;
        if (phase == Phase::Digger) {
            d.TapWidget(SwimmingPoolPlay::kDigButton);
            return true;
        }
        if (!play.Dig() || !play.PutThePoolIn()) return false;
        d.Tap(rt::ColliderBounds(play.level()->motor.get()).Center());
        return d.Until([&] { return play.level()->poolWater->localScale().y > 0; }, 5);
    }
    if (phase == Phase::Colours || phase == Phase::Decoration) {
        d.LoadScene(HouseDecorationPlay::kScene);
        HouseDecorationPlay play(d);
        if (phase == Phase::Colours)
            return d.Until([&] { return play.level()->Scroll()->verticalNormalizedPosition < 1; }, 15);
        if (!play.WaitForColours() || !play.Confirm()) return false;
        d.PointerDown(rt::ColliderBounds(play.level()->itemsToPut.front().get()).Center());
        d.PointerMove({4, 3.5f});  // held over the sky, clear of the places
        return play.level()->selectedItem == play.level()->itemsToPut.front();
    }
    d.LoadScene(HouseConstructionPlay::kScene);
    HouseConstructionPlay play(d);
    if (!play.WaitForMixer()) return false;
    play.TapMixer();
    if (!play.WaitForShovel(false)) return false;
    if (phase == Phase::Shovel) {
        d.PointerDown(rt::ColliderBounds(play.level()->shovel.get()).Center());
        d.PointerMove({3, 2});  // held over the panel, clear of the pile and the mouth
        return play.level()->selectedItem == play.level()->shovel;
    }
    if (!play.ShovelEveryPile() || !play.PourWater() || !play.WaitForMixer()) return false;
    if (phase == Phase::Pour) {
        play.TapMixer();
        return d.Until([&] { return play.level()->cementMixer->rotation() < -44; }, 5);
    }
    if (!play.PourTheCement() || !play.WaitForCrane()) return false;
    d.PressWidget(HouseConstructionPlay::kLeft);
    return true;
}

void Run(benchmark::State& state, Phase phase, bool draw) {
    ResetRunState();
    rt::Driver driver;
    if (!Reach(driver, phase)) {
        state.SkipWithError("could not reach the phase");
        return;
    }
    if (phase != Phase::Shovel && phase != Phase::Decoration) return MeasureLevelFrames(state, draw);
    // Wiggle the held tool: every frame moves it.
    const rt::Vec2 at = phase == Phase::Shovel ? rt::Vec2{3.0f, 2.0f} : rt::Vec2{4.0f, 3.5f};
    MeasureLevelFrames(state, draw, [at](int frame) { MovePointerTo({at.x + ((frame & 1) ? 0.2f : -0.2f), at.y}); });
}
}  // namespace

static void BM_ConstructionFrame_Shovel(benchmark::State& s) { Run(s, Phase::Shovel, false); }
static void BM_ConstructionFrame_Pour(benchmark::State& s) { Run(s, Phase::Pour, false); }
static void BM_ConstructionFrame_Crane(benchmark::State& s) { Run(s, Phase::Crane, false); }
static void BM_ConstructionDrawnFrame_Shovel(benchmark::State& s) { Run(s, Phase::Shovel, true); }
static void BM_ConstructionDrawnFrame_Pour(benchmark::State& s) { Run(s, Phase::Pour, true); }
static void BM_ConstructionDrawnFrame_Crane(benchmark::State& s) { Run(s, Phase::Crane, true); }
static void BM_DecorationFrame_Colours(benchmark::State& s) { Run(s, Phase::Colours, false); }
static void BM_DecorationFrame_Decoration(benchmark::State& s) { Run(s, Phase::Decoration, false); }
static void BM_DecorationDrawnFrame_Colours(benchmark::State& s) { Run(s, Phase::Colours, true); }
static void BM_DecorationDrawnFrame_Decoration(benchmark::State& s) { Run(s, Phase::Decoration, true); }
static void BM_PoolFrame_Digger(benchmark::State& s) { Run(s, Phase::Digger, false); }
static void BM_PoolFrame_Fill(benchmark::State& s) { Run(s, Phase::Fill, false); }
static void BM_PoolDrawnFrame_Digger(benchmark::State& s) { Run(s, Phase::Digger, true); }
static void BM_PoolDrawnFrame_Fill(benchmark::State& s) { Run(s, Phase::Fill, true); }
BENCHMARK(BM_ConstructionFrame_Shovel)->Unit(benchmark::kMicrosecond);
// The cement pours for about 1.5 s: that many frames.
BENCHMARK(BM_ConstructionFrame_Pour)->Unit(benchmark::kMicrosecond)->Iterations(90);
// The crane reaches its limit in about 1 s, then keeps pressing against it.
BENCHMARK(BM_ConstructionFrame_Crane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstructionDrawnFrame_Shovel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstructionDrawnFrame_Pour)->Unit(benchmark::kMicrosecond)->Iterations(90);
BENCHMARK(BM_ConstructionDrawnFrame_Crane)->Unit(benchmark::kMicrosecond);
// The panel scrolls for ten frames, then the colours wait.
BENCHMARK(BM_DecorationFrame_Colours)->Unit(benchmark::kMicrosecond)->Iterations(10);
BENCHMARK(BM_DecorationFrame_Decoration)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecorationDrawnFrame_Colours)->Unit(benchmark::kMicrosecond)->Iterations(10);
BENCHMARK(BM_DecorationDrawnFrame_Decoration)->Unit(benchmark::kMicrosecond);
// One dig (scoop, drive, pour, back) lasts about 7 s; the fill about 1 s.
BENCHMARK(BM_PoolFrame_Digger)->Unit(benchmark::kMicrosecond)->Iterations(420);
BENCHMARK(BM_PoolFrame_Fill)->Unit(benchmark::kMicrosecond)->Iterations(60);
BENCHMARK(BM_PoolDrawnFrame_Digger)->Unit(benchmark::kMicrosecond)->Iterations(420);
BENCHMARK(BM_PoolDrawnFrame_Fill)->Unit(benchmark::kMicrosecond)->Iterations(60);

BENCHMARK_MAIN();
