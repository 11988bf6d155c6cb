// CPU cost of one frame of the shore's garbage cleaning and of the lighthouse at their busiest
// moments: the digger steered along the wide shore, the crane steered to the trees, an
// ingredient pouring into the mixer, the cement tool rubbed on a crack, the brush rubbed on a
// filled crack, a part dragged towards its outline, the lamp popup while the current counts,
// and the lighthouse shining in the dark at the end. Headless frames of 1/60 s, and the same
// with the frame drawn into the off-screen image.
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
enum class Phase { Digger, Crane, Pouring, Rubbing, Painting, Part, Counting, Shining };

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
    // The tool loaded from its bucket and held down on the first crack.
    auto HoldOnCrack = [&](rt::GameObject* tool, rt::GameObject* part, rt::GameObject* bucket, const bool& loaded) {
        play.DragOnto(tool, part, bucket);
        if (!d.Until([&] { return loaded && !l->stop; }, 20)) return false;
        play.DragOnto(tool, part, l->crackArea.front().get());
        if (!d.Until([&] { return l->moveTool && !l->stop; }, 20)) return false;
        grip = LighthousePlay::At(tool);
        d.PointerDown(grip);
        return true;
    };
    if (!play.LiftTrees() || !d.Until([&] { return l->useShovel && !l->stop; }, 40)) return false;
    if (phase == Phase::Pouring) {
        play.DragOnto(l->shovel.get(), l->shovel->GetChild(0), l->itemsToPut.front().get());
        if (!d.Until([&] { return l->pourItem && !l->stop; }, 20)) return false;
        play.DragOnto(l->shovel.get(), l->shovel->GetChild(0), play.Mouth());
        d.Seconds(1.2f);  // tipped, the stream running
        return true;
    }
    if (!play.MakeCement() || !d.Until([&] { return l->useCementTool && !l->stop; }, 40)) return false;
    if (phase != Phase::Rubbing) {
        if (!play.FillCracks() || !d.Until([&] { return l->usePaintTool && !l->stop; }, 40)) return false;
        if (phase == Phase::Painting) {
            return HoldOnCrack(play.Brush(), play.BrushTip(), l->paintBucket.get(), l->applyPaint);
        }
        if (!play.PaintCracks() || !d.Until([&] { return l->putItems && !l->stop; }, 40)) return false;
        if (phase == Phase::Part) {
            grip = LighthousePlay::Centre(l->itemsToPutOn.front().get());
            d.PointerDown(grip);
            return true;
        }
        if (!play.PlaceParts()) return false;
        if (phase == Phase::Counting) {
            // Plays the lamp up to its wires and plugs both in: the count runs.
            if (!d.Until([&] { return l->tapLight && !l->stop; }, 40)) return false;
            d.Tap(LighthousePlay::Centre(l->lightObject.get()));
            if (!d.Until([&] { return l->dragCover && !l->stop; }, 10)) return false;
            d.Tap(LighthousePlay::Centre(l->lightCover.get()));
            if (!d.Until([&] { return l->tapBrokenLights && !l->stop; }, 10)) return false;
            while (!l->brokenLight.empty()) {
                size_t n = l->brokenLight.size();
                d.Tap(LighthousePlay::Centre(l->brokenLight.front().get()));
                if (!d.Until([&] { return l->brokenLight.size() < n && !l->stop; }, 10)) return false;
            }
            while (!l->newLight.empty()) {
                if (!play.WaitForHands()) return false;
                size_t n = l->newLight.size();
                play.FitLightInto(l->lightArea.front().get());
                if (!d.Until([&] { return l->newLight.size() < n; }, 10)) return false;
            }
            while (!l->wires.empty()) {
                if (!d.Until([&] { return l->dragWire && !l->stop; }, 10)) return false;
                size_t n = l->wires.size();
                play.DragPartOnto(l->wires.front().get(), l->wires.front()->GetChild(0), l->wirePoints.front().get());
                if (!d.Until([&] { return l->wires.size() < n; }, 10)) return false;
            }
            return true;
        }
        return play.RepairLamp();
    }
    return HoldOnCrack(play.Tool(), play.ToolBlade(), l->cementBucket.get(), l->applyCement);
}

void Run(benchmark::State& state, Phase phase, bool draw) {
    ResetRunState();
    rt::Driver driver;
    rt::Vec2 grip;
    if (!Reach(driver, phase, grip)) {
        state.SkipWithError("could not reach the phase");
        return;
    }
    if (phase == Phase::Part) {
        // The part carried to and fro beside the lighthouse, never onto its outline.
        return MeasureLevelFrames(state, draw, [grip](int frame) {
            MovePointerTo({grip.x + 0.03f * static_cast<float>(frame % 40), grip.y + 1});
        });
    }
    if (phase != Phase::Rubbing && phase != Phase::Painting) return MeasureLevelFrames(state, draw);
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
static void BM_LighthouseFrame_Painting(benchmark::State& s) { Run(s, Phase::Painting, false); }
static void BM_LighthouseFrame_Part(benchmark::State& s) { Run(s, Phase::Part, false); }
static void BM_LighthouseFrame_Counting(benchmark::State& s) { Run(s, Phase::Counting, false); }
static void BM_LighthouseFrame_Shining(benchmark::State& s) { Run(s, Phase::Shining, false); }
static void BM_GarbageDrawnFrame_Digger(benchmark::State& s) { Run(s, Phase::Digger, true); }
static void BM_LighthouseDrawnFrame_Crane(benchmark::State& s) { Run(s, Phase::Crane, true); }
static void BM_LighthouseDrawnFrame_Pouring(benchmark::State& s) { Run(s, Phase::Pouring, true); }
static void BM_LighthouseDrawnFrame_Rubbing(benchmark::State& s) { Run(s, Phase::Rubbing, true); }
static void BM_LighthouseDrawnFrame_Painting(benchmark::State& s) { Run(s, Phase::Painting, true); }
static void BM_LighthouseDrawnFrame_Part(benchmark::State& s) { Run(s, Phase::Part, true); }
static void BM_LighthouseDrawnFrame_Counting(benchmark::State& s) { Run(s, Phase::Counting, true); }
static void BM_LighthouseDrawnFrame_Shining(benchmark::State& s) { Run(s, Phase::Shining, true); }
BENCHMARK(BM_GarbageFrame_Digger)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LighthouseFrame_Crane)->Unit(benchmark::kMicrosecond);
// The ingredient pours for about half a second: that many frames.
BENCHMARK(BM_LighthouseFrame_Pouring)->Unit(benchmark::kMicrosecond)->Iterations(30);
// A crack fills after about 200 frames of rubbing.
BENCHMARK(BM_LighthouseFrame_Rubbing)->Unit(benchmark::kMicrosecond)->Iterations(150);
// A crack is painted after about 200 frames of rubbing; the count runs for a second.
BENCHMARK(BM_LighthouseFrame_Painting)->Unit(benchmark::kMicrosecond)->Iterations(150);
BENCHMARK(BM_LighthouseFrame_Part)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_LighthouseFrame_Counting)->Unit(benchmark::kMicrosecond)->Iterations(55);
BENCHMARK(BM_LighthouseFrame_Shining)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_GarbageDrawnFrame_Digger)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LighthouseDrawnFrame_Crane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LighthouseDrawnFrame_Pouring)->Unit(benchmark::kMicrosecond)->Iterations(30);
BENCHMARK(BM_LighthouseDrawnFrame_Rubbing)->Unit(benchmark::kMicrosecond)->Iterations(150);

BENCHMARK(BM_LighthouseDrawnFrame_Painting)->Unit(benchmark::kMicrosecond)->Iterations(150);
BENCHMARK(BM_LighthouseDrawnFrame_Part)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_LighthouseDrawnFrame_Counting)->Unit(benchmark::kMicrosecond)->Iterations(55);
BENCHMARK(BM_LighthouseDrawnFrame_Shining)->Unit(benchmark::kMicrosecond)->Iterations(300);

BENCHMARK_MAIN();
