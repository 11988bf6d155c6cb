// CPU cost of one frame of the lawn and castle levels at their busiest moments: the mower
// cutting with its grass flying, the can pouring, the zip pulled, and a pump stroke. Headless
// frames of 1/60 s, and the same with the frame drawn into the off-screen image.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/fx/particle_system.h"
#include "engine/input/pointer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "tests/bench/level_frames.h"
#include "tests/support/fresh_run.h"
#include "tests/levels/castle_play.h"
#include "tests/levels/lawn_play.h"

namespace {
enum class Phase { Mowing, Pouring, Zip, Pumping };

// Returns false at the first step that fails. The play helpers here are locals, but what they did
// stays in the driver's scene, so Run can wrap the same driver in a new helper and carry on.
bool Reach(rt::Driver& d, Phase phase) {
    if (phase == Phase::Mowing || phase == Phase::Pouring) {
        d.LoadScene(LawnPlay::kScene);
        LawnPlay play(d);
        if (!play.WaitForMowing()) return false;
        if (phase == Phase::Mowing) {
            d.PressWidget(LawnPlay::kDriveButton);
            return true;
        }
        if (!play.Mow()) return false;
        // Every pot is sown before the first is watered, and the wait then holds until the water
        // particles play, so timing starts with the stream running.
        for (int pot : {0, 1, 2})
            if (!play.Sow(pot)) return false;
        return play.Water(0) && d.Until([&] { return play.level()->waterPS->GetComponent<rt::ParticleSystem>()->isPlaying(); }, 3);
    }
    d.LoadScene(CastlePlay::kScene);
    CastlePlay play(d);
    if (phase == Phase::Zip) {
        if (!play.WaitForZip()) return false;
        // The pointer is left down on the zip, and Run's moves drag it from this same point.
        d.PointerDown(CastlePlay::Middle(play.level()->zip.get()));
        return true;
    }
    return play.OpenBag() && play.TapCastleOut();
}

void Run(benchmark::State& state, Phase phase, bool draw) {
    ResetRunState();
    rt::Driver driver;
    if (!Reach(driver, phase)) {
        state.SkipWithError("could not reach the phase");
        return;
    }
    // Null outside Pumping, which leaves the input below with nothing to do while mowing or
    // pouring.
    CastleInflationScript* castle = phase == Phase::Pumping ? CastlePlay(driver).level() : nullptr;
    // Read once before the frames, so each offset counts from a fixed point and not from the zip
    // as it moves.
    rt::Vec2 zipStart = phase == Phase::Zip ? CastlePlay::Middle(CastlePlay(driver).level()->zip.get()) : rt::Vec2{};
    MeasureLevelFrames(state, draw, [&](int frame) {
        // The offset grows by 0.025 a frame: 0 at frame 0, 0.75 at frame 30, 1.475 at frame 59,
        // then 0 again at frame 60.
        if (phase == Phase::Zip) {
            // Back and forth along the bag, short of its end.
            float dx = 1.5f * static_cast<float>(frame % 60) / 60.0f;
            MovePointerTo(zipStart - rt::Vec2{dx, 0});
        } else if (castle && !castle->stop && !castle->castleSprite.empty()) {
            // Stroke after stroke while stages remain.
            rt::Vec2 rod = rt::WorldToScreen(CastlePlay::Middle(castle->pumpRod.get()));
            // Press and release are queued together, so no pointer stays held between strokes.
            // Both take screen coordinates, unlike MovePointerTo, which converts a world point
            // itself.
            rt::Input::Queue(rt::PointerEvent{rt::PointerEvent::Down, rod, 0});
            rt::Input::Queue(rt::PointerEvent{rt::PointerEvent::Up, rod, 0});
        }
    });
}
}  // namespace

static void BM_LawnFrame_Mowing(benchmark::State& s) { Run(s, Phase::Mowing, false); }
static void BM_LawnFrame_Pouring(benchmark::State& s) { Run(s, Phase::Pouring, false); }
static void BM_LawnDrawnFrame_Mowing(benchmark::State& s) { Run(s, Phase::Mowing, true); }
static void BM_CastleFrame_Zip(benchmark::State& s) { Run(s, Phase::Zip, false); }
static void BM_CastleFrame_Pumping(benchmark::State& s) { Run(s, Phase::Pumping, false); }
static void BM_CastleDrawnFrame_Zip(benchmark::State& s) { Run(s, Phase::Zip, true); }
// Fixed counts bound the play measured: 300 frames of 1/60 s are 5 s of mowing.
BENCHMARK(BM_LawnFrame_Mowing)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_LawnFrame_Pouring)->Unit(benchmark::kMicrosecond)->Iterations(150);
BENCHMARK(BM_LawnDrawnFrame_Mowing)->Unit(benchmark::kMicrosecond)->Iterations(300);
// The drag repeats every 60 frames, so the library may choose the count.
BENCHMARK(BM_CastleFrame_Zip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CastleFrame_Pumping)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_CastleDrawnFrame_Zip)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
