// The frame loop of the levels' frame-cost benchmarks: one headless frame of 1/60 s per
// iteration, drawn into the off-screen image when `draw`. Before each frame, outside the timing,
// `input(frame)` (when given) feeds what keeps the moment busy: a held tool wiggled, a handle
// turned. Reports the scene's object count and, drawn, the pictures rasterised per frame.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/input/pointer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "engine/scene/world.h"

inline void MeasureLevelFrames(benchmark::State& state, bool draw,
                               const std::function<void(int frame)>& input = {}) {
    int frame = 0;
    size_t rasters = rt::SpriteCache::RasterCount();
    for (auto _ : state) {
        if (input) {
            state.PauseTiming();
            input(frame);
            state.ResumeTiming();
        }
        rt::Engine::Frame(1.0f / 60.0f);
        if (draw) rt::Renderer::Draw();
        ++frame;
    }
    state.counters["objects"] = static_cast<double>(rt::World::ObjectCount());
    if (draw)
        state.counters["rasters/frame"] =
            static_cast<double>(rt::SpriteCache::RasterCount() - rasters) / std::max(frame, 1);
}

// The held pointer moves to a world point.
inline void MovePointerTo(rt::Vec2 world) {
    rt::Input::Queue(rt::PointerEvent{rt::PointerEvent::Move, rt::WorldToScreen(world), 0});
}
