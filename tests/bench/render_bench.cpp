// Drawing costs: a 300-sprite scene at 1280 x 720 through the engine, next to a bare SDL loop
// that draws the same textures at the same places with the same renderer; and the cost of
// rasterising SVG pictures.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "engine/time/random.h"

namespace {

// Times two frame loops over one fixed scene of 300 sprites, the engine's own drawing and a plain
// SDL loop, and separately the making of single SVG pictures at given sizes. The benchmarks share
// one lazily built scene, so whichever runs first starts the engine. Both loops go through one
// timing helper that files its results by name in a shared table, and after the run the program
// compares the medians from that table. The engine has to outlive the benchmarks, since the SDL
// loop borrows its renderer, its textures and its sprite objects.
const char* kPictures[] = {"common/particle-star.svg", "common/cloud-1.svg",        "common/hint-ring.svg",
                           "common/button-play.svg",   "common/button-settings.svg", "common/slider-knob.svg",
                           "common/hint-arrow.svg",    "common/particle-leaf.svg",   "common/cloud-2.svg",
                           "common/particle-bubble.svg"};

struct Scene {
    std::unique_ptr<rt::Driver> driver;
    // Plain pointers that own nothing, kept in creation order; they must not be used once the
    // driver is reset.
    std::vector<rt::SpriteRenderer*> sprites;
};

// The first call builds the scene and later ones return it unchanged, so the cost of starting up
// and rasterising stays outside the timed loops.
Scene& Build() {
    static Scene scene;
    if (scene.driver) return scene;
    rt::Log::echo = false;
    rt::EngineOptions o;
    o.headless = true;
    o.screenWidth = 1280;
    o.screenHeight = 720;
    o.assetRoot = RT_ASSET_DIR;
    scene.driver = std::make_unique<rt::Driver>(o);
    rt::GameObject* cam = rt::World::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->SetLocalPosition({0, 0, -10});
    // BareSdlDraw300 relies on this size and on the camera standing at x = 0, y = 0: 2 * 5.4 gives
    // the 10.8 units of height it divides by.
    cam->AddComponent<rt::Camera>()->orthographicSize = 5.4f;
    // A fixed seed repeats the same layout in each run. Adding, removing or reordering a Range
    // call below shifts the values that follow it.
    rt::Random::Seed(7);
    for (int i = 0; i < 300; ++i) {
        rt::GameObject* g = rt::World::Create("Sprite" + std::to_string(i));
        g->SetLocalPosition({rt::Random::Range(-9.0f, 9.0f), rt::Random::Range(-5.0f, 5.0f), 0});
        g->SetLocalScale(rt::Random::Range(0.4f, 1.2f));
        // Turns 75 of the 300 sprites and draws no random number for the others.
        if (i % 4 == 0) g->SetLocalRotation(rt::Random::Range(-40.0f, 40.0f));
        auto* s = g->AddComponent<rt::SpriteRenderer>();
        s->sprite.path = kPictures[i % 10];
        s->order = rt::Random::Range(0, 20);
        s->flipX = i % 7 == 0;
        s->color = {1, 1, 1, i % 5 == 0 ? 0.7f : 1.0f};
        scene.sprites.push_back(s);
    }
    for (int i = 0; i < 20; ++i) rt::Renderer::Draw();  // rasterised and settled
    return scene;
}

// Milliseconds per frame of each round, to compare the two loops (the machine may be busy, so
// the rounds alternate and the medians are compared).
std::map<std::string, std::vector<double>>& Rounds() {
    // Made on first use and kept until the program ends, so results outlive the benchmark call
    // that stored them.
    static std::map<std::string, std::vector<double>> rounds;
    return rounds;
}

// Stores the mean wall time of a frame over one call. The library may call a benchmark several
// times while it settles on an iteration count, and each such call adds an entry, so a name can
// hold more entries than there are rounds.
template <class F>
void Timed(benchmark::State& state, const char* name, F frame) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0) Rounds()[name].push_back(ms / static_cast<double>(state.iterations()));
}

void EngineDraw300(benchmark::State& state) {
    Build();
    // Read after Build, so the pictures made while the scene settled are not counted.
    size_t rasters = rt::SpriteCache::RasterCount();
    Timed(state, "engine", [] { rt::Renderer::Draw(); });
    state.counters["drawCalls"] = rt::Renderer::LastDrawCalls();
    state.counters["rasters"] = static_cast<double>(rt::SpriteCache::RasterCount() - rasters);  // 0: all kept
}

// What a hand-written SDL loop does for the same picture: the same textures, tints and places,
// sorted once up front.
void BareSdlDraw300(benchmark::State& state) {
    Scene& scene = Build();
    struct Quad {
        SDL_Texture* texture;
        SDL_FRect dst;
        double angle;
        SDL_FPoint pivot;
        SDL_RendererFlip flip;
        Uint8 alpha;
    };
    std::vector<std::pair<int, Quad>> quads;
    // Pixels per world unit: 720 / 10.8 = 66.67.
    float ppu = rt::Screen::height / 10.8f;
    for (size_t i = 0; i < scene.sprites.size(); ++i) {
        rt::SpriteRenderer* s = scene.sprites[i];
        rt::GameObject* g = s->gameObject();
        // One scale factor serves both sides because Build scales sprites uniformly. A side of 1
        // unit at scale 0.6 becomes 40 pixels.
        rt::Vec2 size = s->DrawnSize() * (g->localScale().x * ppu);
        SDL_Texture* t = rt::SpriteCache::Get(s->sprite.path, static_cast<int>(std::lround(size.x)),
                                              static_cast<int>(std::lround(size.y)));
        // World y points up and SDL's points down, hence the minus. Position (3, 1.5) lands at 640
        // + 200 = 840 and 360 - 100 = 260.
        rt::Vec2 c{rt::Screen::width / 2 + g->position().x * ppu, rt::Screen::height / 2 - g->position().y * ppu};
        SDL_FRect dst{c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
        int tw = 0, th = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
        // Takes the texture's real size and a whole-pixel corner, so the copy needs no resampling.
        // A 41-pixel-wide texture centred on 840 starts at round(819.5) = 820.
        if (g->rotation() == 0)  // the same pixel-exact placement as the engine's
            dst = {std::round(c.x - tw * 0.5f), std::round(c.y - th * 0.5f), float(tw), float(th)};
        // SDL turns clockwise for positive angles, hence the negated rotation. The pivot is
        // relative to the corner of dst, so half the size is the centre.
        Quad q{t, dst, -g->rotation(), {size.x / 2, size.y / 2}, s->flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE,
               static_cast<Uint8>(s->color.a * 255)};
        // Sorts by order first and by creation index within it: order 3, sprite 42 gives 3042. The
        // keys stay unique while there are fewer than 1000 sprites, which matters because
        // std::sort does not keep ties in place.
        quads.push_back({s->order * 1000 + static_cast<int>(i), q});
    }
    std::sort(quads.begin(), quads.end(), [](auto& a, auto& b) { return a.first < b.first; });
    SDL_Renderer* r = rt::Renderer::sdl();
    Timed(state, "bare", [&] {
        SDL_SetRenderDrawColor(r, 128, 204, 255, 255);
        SDL_RenderClear(r);
        for (auto& [key, q] : quads) {
            SDL_SetTextureColorMod(q.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(q.texture, q.alpha);
            // Upright, unflipped sprites take the simpler copy; turned or flipped ones need the
            // extended call.
            if (q.angle == 0 && q.flip == SDL_FLIP_NONE)
                SDL_RenderCopyF(r, q.texture, nullptr, &q.dst);
            else
                SDL_RenderCopyExF(r, q.texture, nullptr, &q.dst, q.angle, &q.pivot, q.flip);
        }
    });
}

void RasteriseSvg(benchmark::State& state, const char* path, float scale) {
    Build();
    rt::Vec2 px;
    if (!rt::SpriteCache::NaturalSize(path, px)) {
        state.SkipWithError("missing picture");
        return;
    }
    // Truncates to whole pixels. 0.6667 is slightly over two thirds, so a side of 1080 gives
    // 720.04 and then 720, where a factor just under would give 719.
    int w = static_cast<int>(px.x * scale), h = static_cast<int>(px.y * scale);
    for (auto _ : state) {
        // Each pass gets a surface of its own and must free it, or memory would grow with the
        // iteration count.
        SDL_Surface* s = rt::SpriteCache::Rasterise(path, w, h);
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK_CAPTURE(RasteriseSvg, star, "common/particle-star.svg", 1.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RasteriseSvg, button, "common/button-play.svg", 1.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RasteriseSvg, button_720p, "common/button-play.svg", 0.6667f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RasteriseSvg, cloud, "common/cloud-1.svg", 1.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RasteriseSvg, popup_panel, "common/popup-panel.svg", 1.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RasteriseSvg, menu_background, "menu/menu-background.svg", 1.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RasteriseSvg, menu_background_720p, "menu/menu-background.svg", 0.6667f)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Sorts its own copy, so the caller's order is kept. An even count yields the upper of the two
// middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int main(int argc, char** argv) {
    // Registers engine and bare in turn, so a slow spell of the machine tends to touch both. The
    // SVG cases are registered before main starts.
    for (int round = 1; round <= 5; ++round) {
        std::string n = std::to_string(round);
        benchmark::RegisterBenchmark(("EngineDraw300/round" + n).c_str(), EngineDraw300)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BareSdlDraw300/round" + n).c_str(), BareSdlDraw300)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    auto& rounds = Rounds();
    // Indexing creates an empty entry for a name that never ran, so a filter that leaves out
    // either loop skips the comparison.
    if (!rounds["engine"].empty() && !rounds["bare"].empty()) {
        double e = Median(rounds["engine"]), b = Median(rounds["bare"]);
        std::printf("300 sprites at 1280x720, median of %zu timed runs: engine %.2f ms, bare SDL %.2f ms, ratio %.2f\n",
                    rounds["engine"].size(), e, b, e / b);
    }
    benchmark::Shutdown();
    Build().driver.reset();  // stop the engine before the program's statics go away
    return 0;
}
