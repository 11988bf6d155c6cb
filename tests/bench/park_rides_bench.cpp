// CPU cost of one frame of the Ferris wheel and rollercoaster levels at their busiest moments:
// the crane steered with its cable drawn, the repaired wheel turning under the end confetti,
// and the rollercoaster's handle turned round. Headless frames of 1/60 s, and the same with the
// frame drawn into the off-screen image.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input/pointer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "tests/bench/level_frames.h"
#include "tests/levels/ferris_play.h"
#include "tests/levels/rollercoaster_play.h"
#include "tests/support/fresh_run.h"

namespace {
enum class Phase { Steering, WheelTurning, Handle };

bool Reach(rt::Driver& d, Phase phase) {
    if (phase == Phase::Handle) {
        d.LoadScene(RollercoasterPlay::kScene);
        RollercoasterPlay play(d);
        return play.OpenRepairView() && play.TapBrokenPlanks() && play.PlacePlanks() && play.PutScrews() &&
               play.ScrewDriverOntoNextHole() && d.Until([&] { return play.HandleUp(); }, 3);
    }
    d.LoadScene(FerrisPlay::kScene);
    FerrisPlay play(d);
    if (phase == Phase::WheelTurning) return play.PlayToTheNextButton();
    if (!play.WaitForTapping() || !play.TapAllCars() || !play.WaitForSteering()) return false;
    d.PressWidget(FerrisPlay::kLeft);
    return true;
}

void Run(benchmark::State& state, Phase phase, bool draw) {
    ResetRunState();
    rt::Driver driver;
    if (!Reach(driver, phase)) {
        state.SkipWithError("could not reach the phase");
        return;
    }
    rt::Vec2 centre;
    if (phase == Phase::Handle) {
        centre = RollercoasterPlay(driver).level()->screwdriverFrontView->position().xy();
        rt::Input::Queue(rt::PointerEvent{rt::PointerEvent::Down, rt::WorldToScreen(centre + rt::Vec2{0.9f, 0}), 0});
    }
    MeasureLevelFrames(state, draw, [&](int frame) {
        if (phase == Phase::Handle) {
            // Round and round clockwise, a little each frame (short of tightening the screw).
            float a = -0.03f * static_cast<float>(frame % 80);
            MovePointerTo(centre + rt::Vec2{std::cos(a), std::sin(a)} * 0.9f);
        }
    });
}
}  // namespace

static void BM_FerrisFrame_Steering(benchmark::State& s) { Run(s, Phase::Steering, false); }
static void BM_FerrisFrame_WheelTurning(benchmark::State& s) { Run(s, Phase::WheelTurning, false); }
static void BM_FerrisDrawnFrame_WheelTurning(benchmark::State& s) { Run(s, Phase::WheelTurning, true); }
static void BM_RollercoasterFrame_Handle(benchmark::State& s) { Run(s, Phase::Handle, false); }
static void BM_RollercoasterDrawnFrame_Handle(benchmark::State& s) { Run(s, Phase::Handle, true); }
BENCHMARK(BM_FerrisFrame_Steering)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_FerrisFrame_WheelTurning)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_FerrisDrawnFrame_WheelTurning)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_RollercoasterFrame_Handle)->Unit(benchmark::kMicrosecond)->Iterations(80);
BENCHMARK(BM_RollercoasterDrawnFrame_Handle)->Unit(benchmark::kMicrosecond)->Iterations(80);

BENCHMARK_MAIN();
