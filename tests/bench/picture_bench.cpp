// Pictures on a phone-sized budget, in one run at one screen size, headless or in a window:
//   - CPU per drawn frame of the factory level, next to a bare SDL loop that makes the same
//     texture copies with the same renderer and textures;
//   - for every scene after the loading screen: the frame of the load (under the scene's fader),
//     the frames its fader holds while what found no room beside the loading screen is made,
//     the first frame in view and what it rasterised, an ordinary frame, the clips synthesised
//     from the load to the first frame in view, update plus physics (no drawing), the memory;
//     over all scenes, how the first frames in view spread about the ordinary ones;
//   - the hitch of a window resize (the frame after it; windows only);
//   - peak memory of the game and of a bare SDL program that rasterises and draws the same
//     sprites at the same sizes (run as a child process of this one): those of every scene in
//     the game's order, and those of the factory alone;
//   - the sound samples held, and the longest synthesis of one clip.
//
//   picture_bench [--window] [--size WxH]
// CPU times are of this thread (a window's vsync wait is not counted).
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/voice.h"
#include "engine/driver.h"
#include "engine/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/render/draw_context.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/text_render.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "shell/loading_scene.h"
#include "shell/scene_catalogue.h"
#include "shell/screen_fader.h"
#include "tests/support/fresh_run.h"

namespace {

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A memory figure of this process from /proc/self/status ("VmHWM:", "VmRSS:"), in MB.
double StatusMb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0;
}

double PeakMb() { return StatusMb("VmHWM:"); }  // the most resident so far
double NowMb() { return StatusMb("VmRSS:"); }   // resident now

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F>
double FrameMs(F frame, int frames) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        double t = ThreadMs();
        frame();
        ms.push_back(ThreadMs() - t);
    }
    return Median(ms);
}

void Present() {
    if (rt::Renderer::windowed()) SDL_RenderPresent(rt::Renderer::sdl());
}

void Replay(SDL_Renderer* r, const std::vector<rt::DrawRecord>& copies) {
    SDL_SetRenderDrawColor(r, 128, 204, 255, 255);
    SDL_RenderClear(r);
    for (const rt::DrawRecord& d : copies) {
        if (!d.vertices.empty()) {
            if (d.texture) {
                SDL_SetTextureColorMod(d.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(d.texture, 255);
            }
            SDL_RenderGeometry(r, d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()), d.indices.data(),
                               static_cast<int>(d.indices.size()));
            continue;
        }
        SDL_SetTextureColorMod(d.texture, d.color.r, d.color.g, d.color.b);
        SDL_SetTextureAlphaMod(d.texture, d.color.a);
        const SDL_Rect* src = d.cropped ? &d.src : nullptr;
        if (d.angle == 0 && d.flip == 0)
            SDL_RenderCopyF(r, d.texture, src, &d.dst);
        else
            SDL_RenderCopyExF(r, d.texture, src, &d.dst, d.angle, &d.pivot, static_cast<SDL_RendererFlip>(d.flip));
    }
}

// The bare program: for each scene of the list in turn, frees the textures of the scene before
// that it does not draw, rasterises the scene's sprites (and tiles of larger ones) at the listed
// sizes and draws their copies for a while; the last scene for 120 frames. Prints its peak
// memory, CPU per frame of the last scene and the textures it drew. (The game's texts and plain
// shapes are left out of it: its memory is the sprites' alone.)
struct BareCopy {
    std::string key, path;
    int pw = 0, ph = 0;
    SDL_Rect part{};
    rt::DrawRecord d;
};

bool ReadBareCopy(const std::string& line, BareCopy& c) {
    std::istringstream l(line);
    rt::DrawRecord& d = c.d;
    int cropped, cr, cg, cb, ca;
    l >> c.path >> c.pw >> c.ph >> c.part.x >> c.part.y >> c.part.w >> c.part.h >> cropped;
    if (cropped < 0) {
        // Textured triangles (a turned tile of a picture larger than a tile).
        size_t nv = 0, ni = 0;
        l >> nv;
        d.vertices.resize(nv);
        for (SDL_Vertex& v : d.vertices) {
            l >> v.position.x >> v.position.y >> cr >> cg >> cb >> ca >> v.tex_coord.x >> v.tex_coord.y;
            v.color = {Uint8(cr), Uint8(cg), Uint8(cb), Uint8(ca)};
        }
        l >> ni;
        d.indices.resize(ni);
        for (int& i : d.indices) l >> i;
    } else {
        l >> d.src.x >> d.src.y >> d.src.w >> d.src.h >> d.dst.x >> d.dst.y >> d.dst.w >> d.dst.h >> d.angle >>
            d.pivot.x >> d.pivot.y >> d.flip >> cr >> cg >> cb >> ca;
        d.cropped = cropped;
        d.color = {Uint8(cr), Uint8(cg), Uint8(cb), Uint8(ca)};
    }
    c.key = c.path + " " + std::to_string(c.pw) + "x" + std::to_string(c.ph) + " " + std::to_string(c.part.x) + "," +
            std::to_string(c.part.y) + "," + std::to_string(c.part.w) + "," + std::to_string(c.part.h);
    return static_cast<bool>(l);
}

int Bare(const std::string& listFile, bool window, int w, int h) {
    rt::SceneLoader::SetAssetRoot(RT_ASSET_DIR);
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* win = nullptr;
    SDL_Renderer* r = nullptr;
    SDL_Surface* target = nullptr;
    if (window) {
        win = SDL_CreateWindow("bare", 0, 0, w, h, SDL_WINDOW_RESIZABLE);
        r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    } else {
        target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        r = SDL_CreateSoftwareRenderer(target);
    }
    std::ifstream in(listFile);
    std::vector<std::vector<BareCopy>> scenes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("scene", 0) == 0) {
            scenes.emplace_back();
            continue;
        }
        BareCopy c;
        if (!scenes.empty() && ReadBareCopy(line, c)) scenes.back().push_back(std::move(c));
    }
    std::map<std::string, SDL_Texture*> textures;
    std::vector<rt::DrawRecord> copies;
    double ms = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::set<std::string> drawn;
        for (const BareCopy& c : scenes[i]) drawn.insert(c.key);
        for (auto it = textures.begin(); it != textures.end();) {
            if (drawn.count(it->first)) {
                ++it;
                continue;
            }
            if (it->second) SDL_DestroyTexture(it->second);
            it = textures.erase(it);
        }
        copies.clear();
        for (BareCopy& c : scenes[i]) {
            SDL_Texture*& t = textures[c.key];
            if (!t) {
                SDL_Surface* s = rt::SpriteCache::RasteriseTile(c.path, c.pw, c.ph, c.part);
                if (!s) continue;
                t = SDL_CreateTextureFromSurface(r, s);
                SDL_FreeSurface(s);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            }
            c.d.texture = t;
            copies.push_back(c.d);
        }
        ms = FrameMs(
            [&] {
                Replay(r, copies);
                if (win) SDL_RenderPresent(r);
            },
            i + 1 == scenes.size() ? 120 : 30);
    }
    std::printf("%.3f %.1f %zu\n", ms, PeakMb(), textures.size());
    return 0;
}

// One drawn frame's copies of the cache's pictures, as lines of the bare program's list.
std::string DescribeCopies(const std::vector<rt::DrawRecord>& copies) {
    std::ostringstream out;
    for (const rt::DrawRecord& d : copies) {
        std::string path;
        int pw, ph;
        SDL_Rect part;
        if (!d.texture || !rt::SpriteCache::Describe(d.texture, path, pw, ph, part)) continue;  // texts, shapes
        out << path << ' ' << pw << ' ' << ph << ' ' << part.x << ' ' << part.y << ' ' << part.w << ' ' << part.h;
        if (!d.vertices.empty()) {
            out << " -1 " << d.vertices.size();
            for (const SDL_Vertex& v : d.vertices)
                out << ' ' << v.position.x << ' ' << v.position.y << ' ' << int(v.color.r) << ' ' << int(v.color.g)
                    << ' ' << int(v.color.b) << ' ' << int(v.color.a) << ' ' << v.tex_coord.x << ' ' << v.tex_coord.y;
            out << ' ' << d.indices.size();
            for (int i : d.indices) out << ' ' << i;
            out << '\n';
            continue;
        }
        out << ' ' << d.cropped << ' ' << d.src.x << ' ' << d.src.y << ' ' << d.src.w << ' ' << d.src.h << ' ' << d.dst.x
            << ' ' << d.dst.y << ' ' << d.dst.w << ' ' << d.dst.h << ' ' << d.angle << ' ' << d.pivot.x << ' '
            << d.pivot.y << ' ' << d.flip << ' ' << int(d.color.r) << ' ' << int(d.color.g) << ' ' << int(d.color.b)
            << ' ' << int(d.color.a) << '\n';
    }
    return out.str();
}

// The frame drawn now, recorded (and drawn).
std::vector<rt::DrawRecord> RecordFrame() {
    std::vector<rt::DrawRecord> copies;
    rt::DrawContext::recording = &copies;
    rt::Renderer::Draw();
    rt::DrawContext::recording = nullptr;
    return copies;
}

struct Options {
    bool window = false;
    int w = 1280, h = 720;
};

std::unique_ptr<rt::Driver> Start(const Options& o) {
    ResetRunState();
    rt::Log::echo = false;
    rt::EngineOptions e;
    e.headless = !o.window;
    e.screenWidth = o.w;
    e.screenHeight = o.h;
    e.mute = true;
    return std::make_unique<rt::Driver>(e);
}

// A frame as the game runs it: update, physics and, where the game draws, drawing.
void Frame() {
    rt::Engine::Frame(1.0f / 60.0f);
    if (!rt::Renderer::windowed()) rt::Renderer::Draw();
}

double UpdateMs() {
    auto& hooks = rt::Engine::hooks();
    auto draw = hooks.draw;
    hooks.draw = nullptr;
    double ms = FrameMs([] { rt::Engine::Frame(1.0f / 60.0f); }, 15);
    hooks.draw = draw;
    return ms;
}

struct SceneFigures {
    double loadFrame = 0;  // the frame that ends with the load (drawn under the new scene's fader)
    int heldFrames = 0;    // frames after it under the fully shown fader (pictures made behind it)
    double worstHeld = 0;  // the longest of those
    double firstInView = 0;
    double ordinary = 0;         // the median of 15 ordinary frames
    double slowestOrdinary = 0;  // the slowest of them
    double update = 0;  // update plus physics, no drawing
    size_t rasters = 0;  // pictures rasterised by the first frame in view
    size_t texts = 0;    // texts rendered by it
    size_t lines = 0;    // voice lines decoded by it
    size_t syntheses = 0;  // clips synthesised from the load to the first frame in view
    std::string copies;  // an ordinary frame's copies, for the bare program
};

// Opens the scene through the loading screen and times the frame of the load, the frames under
// its fader while that holds, its first frame in view, then ordinary ones.
bool FirstFrame(const std::string& scene, SceneFigures& f) {
    int number = SceneCatalogue::NumberOf(scene);
    if (number < 0) return false;
    LoadingScene::LoadScene(number);
    for (int i = 0; i < 600 && rt::SceneManager::ActiveSceneName() != LoadingScene::kSceneName; ++i) Frame();
    for (int i = 0; i < 600; ++i) {
        double t = ThreadMs();
        size_t synthesisedBefore = rt::Audio::SynthesisCount();
        Frame();
        if (rt::SceneManager::ActiveSceneName() != scene) continue;
        f.loadFrame = ThreadMs() - t;
        for (int k = 0; k < 600; ++k) {
            size_t before = rt::SpriteCache::RasterCount();
            size_t textsBefore = rt::TextRender::RenderCount(), linesBefore = rt::Voice::DecodeCount();
            t = ThreadMs();
            Frame();
            double ms = ThreadMs() - t;
            ScreenFader* fader = ScreenFader::instance.get();
            if (!fader || fader->a < 1) {
                f.firstInView = ms;
                f.rasters = rt::SpriteCache::RasterCount() - before;
                f.texts = rt::TextRender::RenderCount() - textsBefore;
                f.lines = rt::Voice::DecodeCount() - linesBefore;
                break;
            }
            f.heldFrames++;
            f.worstHeld = std::max(f.worstHeld, ms);
        }
        f.syntheses = rt::Audio::SynthesisCount() - synthesisedBefore;
        std::vector<double> ordinary;
        for (int i = 0; i < 15; ++i) {
            double t0 = ThreadMs();
            Frame();
            ordinary.push_back(ThreadMs() - t0);
        }
        f.ordinary = Median(ordinary);
        f.slowestOrdinary = *std::max_element(ordinary.begin(), ordinary.end());
        f.update = UpdateMs();
        f.copies = DescribeCopies(RecordFrame());
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string bareList;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--window") o.window = true;
        if (a == "--size" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &o.w, &o.h);
        if (a == "--bare" && i + 1 < argc) bareList = argv[++i];
    }
    if (!bareList.empty()) return Bare(bareList, o.window, o.w, o.h);
    LoadingScene::prepareHeadless = true;
    auto driver = Start(o);
    std::printf("%s %dx%d, renderer %s\n", o.window ? "window" : "headless", rt::Screen::width, rt::Screen::height,
                [] {
                    SDL_RendererInfo info{};
                    SDL_GetRendererInfo(rt::Renderer::sdl(), &info);
                    return info.name ? info.name : "?";
                }());

    std::printf("memory       %.1f MB at most once the engine has started, before any scene\n", PeakMb());

    // First frames of every scene after the loading screen (the busiest, the factory, last).
    std::vector<std::string> scenes;
    for (const std::string& s : rt::SceneLoader::SceneNames())
        if (s != LoadingScene::kSceneName && SceneCatalogue::NumberOf(s) >= 0) scenes.push_back(s);
    std::string factory = "3. Factory Rescue Scene";
    std::stable_partition(scenes.begin(), scenes.end(), [&](const std::string& s) { return s != factory; });
    double busiest = 0;
    std::string busiestScene;
    std::vector<double> firstMinusOrdinary, slowestMinusOrdinary;
    int slowerThanEveryOrdinary = 0;  // scenes whose first frame in view is slower than each of 15 ordinary ones
    std::string everyScene;  // what each scene drew, in order, for the bare program
    for (const std::string& s : scenes) {
        SceneFigures f;
        if (!FirstFrame(s, f)) {
            std::printf("scene        %-32s not reached\n", s.c_str());
            continue;
        }
        std::printf("scene        %-32s load frame %6.2f ms, held %d frames (worst %.2f ms), first in view %6.2f ms "
                    "(%zu rasterised, %zu texts, %zu voice lines), ordinary %6.2f ms, %zu synthesised; update+physics %.3f ms (%zu objects); "
                    "memory %.0f MB, at most %.0f MB so far\n",
                    s.c_str(), f.loadFrame, f.heldFrames, f.worstHeld, f.firstInView, f.rasters, f.texts, f.lines, f.ordinary,
                    f.syntheses, f.update, rt::World::ObjectCount(), NowMb(), PeakMb());
        everyScene += "scene " + s + "\n" + f.copies;
        firstMinusOrdinary.push_back(f.firstInView - f.ordinary);
        slowestMinusOrdinary.push_back(f.slowestOrdinary - f.ordinary);
        if (f.firstInView > f.slowestOrdinary) ++slowerThanEveryOrdinary;
        if (f.update > busiest) {
            busiest = f.update;
            busiestScene = s;
        }
    }
    if (!firstMinusOrdinary.empty()) {
        // One first frame per scene against the median of its ordinary ones: how they spread.
        std::sort(firstMinusOrdinary.begin(), firstMinusOrdinary.end());
        double sum = 0;
        for (double d : firstMinusOrdinary) sum += d;
        std::sort(slowestMinusOrdinary.begin(), slowestMinusOrdinary.end());
        std::printf("first frames in view minus ordinary, over %zu scenes: %+.2f ms to %+.2f ms, mean %+.2f ms; "
                    "the slowest of 15 ordinary frames minus their median: %+.2f ms to %+.2f ms; "
                    "first frames slower than every ordinary one: %d\n",
                    firstMinusOrdinary.size(), firstMinusOrdinary.front(), firstMinusOrdinary.back(),
                    sum / firstMinusOrdinary.size(), slowestMinusOrdinary.front(), slowestMinusOrdinary.back(),
                    slowerThanEveryOrdinary);
    }
    std::printf("update+physics, busiest scene: %s %.3f ms a frame\n", busiestScene.c_str(), busiest);
    for (int i = 0; i < 120; ++i) Frame();

    // Drawing, next to the bare loop making the same copies; update plus physics alone.
    std::vector<rt::DrawRecord> copies = RecordFrame();
    // Described now: a texture freed later may be made again at the same address for another picture.
    const std::string factoryCopies = "scene " + factory + "\n" + DescribeCopies(copies);
    size_t rasters = rt::SpriteCache::RasterCount();
    // Frame by frame in turn, so that what else the machine does weighs on both alike.
    std::vector<double> engineFrames, bareFrames;
    for (int i = 0; i < 120; ++i) {
        double t = ThreadMs();
        rt::Renderer::Draw();
        engineFrames.push_back(ThreadMs() - t);
        t = ThreadMs();
        Replay(rt::Renderer::sdl(), copies);
        Present();
        bareFrames.push_back(ThreadMs() - t);
    }
    double engineMs = Median(engineFrames), bareMs = Median(bareFrames);
    std::printf("drawing      engine %.2f ms, bare loop %.2f ms a frame (ratio %.2f), %zu copies, %zu rasterised\n",
                engineMs, bareMs, engineMs / std::max(bareMs, 1e-6), copies.size(), rt::SpriteCache::RasterCount() - rasters);
    std::printf("textures     %.1f MB now, %.1f MB at most, largest side %d px (budget %.1f MB)\n",
                rt::SpriteCache::TexturePixels() * 4 / 1048576.0, rt::SpriteCache::PeakTexturePixels() * 4 / 1048576.0,
                rt::SpriteCache::LargestTextureSide(),
                rt::SpriteCache::BudgetPixels(rt::Screen::width, rt::Screen::height) * 4 / 1048576.0);

    // The resize hitch: the frame after the window changes size, and the one after that.
    if (rt::Renderer::windowed()) {
        SDL_SetWindowSize(rt::Renderer::window(), o.w * 3 / 4, o.h * 3 / 4);
        for (int i = 0; i < 10; ++i) SDL_PumpEvents();
        double t = ThreadMs();
        Frame();
        double hitch = ThreadMs() - t;
        t = ThreadMs();
        Frame();
        double next = ThreadMs() - t;
        std::printf("resize       %dx%d -> %dx%d: %.2f ms, next frame %.2f ms\n", o.w, o.h, rt::Screen::width,
                    rt::Screen::height, hitch, next);
        SDL_SetWindowSize(rt::Renderer::window(), o.w, o.h);
        for (int i = 0; i < 10; ++i) SDL_PumpEvents();
        for (int i = 0; i < 5; ++i) Frame();
    } else {
        std::printf("resize       (headless: the image keeps its size)\n");
    }

    std::printf("sounds       %.1f MB of samples held\n", rt::Audio::HeldBytes() / 1048576.0);

    // Peak memory: this process, and the bare program drawing the same sprites: those of every
    // scene in turn, and those of the factory alone.
    const double peak = PeakMb();
    for (const std::string* list : std::vector<const std::string*>{&everyScene, &factoryCopies}) {
        char file[] = "/tmp/picture_bench_XXXXXX";
        int fd = mkstemp(file);
        if (fd < 0) break;
        close(fd);
        {
            std::ofstream out(file);
            out << *list;
        }
        std::string cmd = std::string("\"") + argv[0] + "\" --bare " + file + " --size " + std::to_string(o.w) + "x" +
                          std::to_string(o.h) + (o.window ? " --window" : "");
        double bareFrame = 0, barePeak = 0;
        size_t bareTextures = 0;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            if (std::fscanf(p, "%lf %lf %zu", &bareFrame, &barePeak, &bareTextures) != 3) barePeak = 0;
            pclose(p);
        }
        std::remove(file);
        std::printf("peak memory  game %.1f MB, bare program (%s) %.1f MB (ratio %.2f; %zu textures, %.2f ms a frame)\n",
                    peak, list == &everyScene ? "every scene" : "the factory alone", barePeak,
                    barePeak > 0 ? peak / barePeak : 0.0, bareTextures, bareFrame);
    }
    // The longest synthesis of one clip: a frame of the loading screen that makes it.
    double longest = 0;
    std::string longestClip;
    rt::Audio::DropUnusedSounds();
    for (const std::string& clip : rt::Audio::ClipNames()) {
        double t = ThreadMs();
        rt::Audio::ClipPcm(clip);
        if (ThreadMs() - t > longest) {
            longest = ThreadMs() - t;
            longestClip = clip;
        }
    }
    std::printf("sounds       longest synthesis of one clip %.1f ms (%s)\n", longest, longestClip.c_str());
    driver.reset();
    return 0;
}
