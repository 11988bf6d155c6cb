// Pictures larger than a tile: rasterised and drawn in tiles that meet without a seam, and only
// the tiles about the screen are kept.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/platform/screen.h"
#include "engine/render/sprite_cache.h"
#include "render_fixture.h"

using namespace rt;

namespace {

const char* kLandscape = RT_TEST_DIR "/fixtures/sprites/landscape.svg";

struct Difference {
    int worst = 0;     // the largest difference of one channel
    int pixels = 0;    // pixels with a channel more than 2 apart
};

// Two images of the same size compared in rows y0..y1 (all rows by default).
Difference Compare(SDL_Surface* a, SDL_Surface* b, int y0 = 0, int y1 = -1) {
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ABGR8888, 0);
    Difference d;
    for (int y = y0; y < (y1 < 0 ? ca->h : y1); ++y) {
        const Uint8* ra = static_cast<const Uint8*>(ca->pixels) + y * ca->pitch;
        const Uint8* rb = static_cast<const Uint8*>(cb->pixels) + y * cb->pitch;
        for (int x = 0; x < ca->w; ++x) {
            int most = 0;
            for (int i = x * 4; i < x * 4 + 4; ++i) most = std::max(most, std::abs(ra[i] - rb[i]));
            d.worst = std::max(d.worst, most);
            if (most > 2) ++d.pixels;
        }
    }
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
    return d;
}

// The whole screen as an image.
SDL_Surface* Frame(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_RenderReadPixels(Renderer::sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    return s;
}

struct TileSide {
    explicit TileSide(int side) { SpriteCache::tileSide = side; }
    ~TileSide() { SpriteCache::tileSide = 2048; }
};

}  // namespace

TEST(Tiles, PartsRasteriseLikeTheWholePicture) {
    // Uneven tiles of a picture with a shifted viewBox, strokes, curves and a gradient, at a size
    // other than its own.
    const int w = 700, h = 320;
    SDL_Surface* whole = SpriteCache::Rasterise(kLandscape, w, h);
    ASSERT_NE(whole, nullptr);
    SDL_Surface* joined = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, whole->format->format);
    SDL_SetSurfaceBlendMode(joined, SDL_BLENDMODE_NONE);
    for (SDL_Rect part : {SDL_Rect{0, 0, 233, 150}, SDL_Rect{233, 0, 234, 150}, SDL_Rect{467, 0, 233, 150},
                          SDL_Rect{0, 150, 350, 170}, SDL_Rect{350, 150, 350, 170}}) {
        SDL_Surface* tile = SpriteCache::RasteriseTile(kLandscape, w, h, part);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->w, part.w);
        EXPECT_EQ(tile->h, part.h);
        SDL_SetSurfaceBlendMode(tile, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(tile, nullptr, joined, &part);
        SDL_FreeSurface(tile);
    }
    // Side by side the tiles are the picture. Below one another, the rasteriser's edge stepping
    // starts again at the top of each tile: slanted edges may move by a fraction of a pixel.
    EXPECT_LE(Compare(whole, joined, 0, 150).worst, 2);
    Difference below = Compare(whole, joined, 150, h);
    EXPECT_LE(below.worst, 48);
    EXPECT_LT(below.pixels, w * (h - 150) / 100);
    SDL_FreeSurface(whole);
    SDL_FreeSurface(joined);
}

class TiledDrawing : public RenderFixture {};

TEST_F(TiledDrawing, TiledPictureLooksLikeOneTexture) {
    // The same sprite at its own size and scaled, drawn whole and in columns of tiles.
    for (float scale : {1.0f, 1.6f}) {
        SDL_Surface* frames[2];
        for (int side : {2048, 512}) {
            TileSide tiles(side);
            Start(1280, 720);
            MakeCamera();
            MakeSprite("Land", kLandscape, {0.13f, -0.07f})->gameObject()->SetLocalScale(scale);
            SpriteCache::ResetPeaks();
            Renderer::Draw();
            EXPECT_LE(SpriteCache::LargestTextureSide(), side);
            frames[side == 512] = Frame(1280, 720);
        }
        EXPECT_LE(Compare(frames[0], frames[1]).worst, 2) << "scale " << scale;
        SDL_FreeSurface(frames[0]);
        SDL_FreeSurface(frames[1]);
    }
}

TEST_F(TiledDrawing, TurnedTilesLeaveNoGap) {
    TileSide tiles(128);
    Start(1280, 720);
    MakeCamera();
    GameObject* o = MakeSprite("Land", kLandscape, {0, 0})->gameObject();
    o->SetLocalScale(1.3f);  // 520 x 260 px on this screen: 5 x 3 tiles
    o->SetLocalRotation(30);
    Renderer::Draw();
    // Inside the turned picture (3 px in from its edges) the black background never shows.
    float a = 30 * kDegToRad;
    int gaps = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            float dx = x + 0.5f - 640, dy = y + 0.5f - 360;
            float lx = dx * std::cos(a) - dy * std::sin(a), ly = dx * std::sin(a) + dy * std::cos(a);
            if (std::fabs(lx) > 260 - 3 || std::fabs(ly) > 130 - 3) continue;
            Pixel p = At(x, y);
            if (p.r + p.g + p.b < 40) ++gaps;
        }
    EXPECT_EQ(gaps, 0);
}

TEST_F(TiledDrawing, OnlyTilesAboutTheScreenAreKept) {
    TileSide tiles(128);
    Start(320, 180);
    Camera* cam = MakeCamera(0.9f);  // 100 px a unit on this screen: the picture is 600 x 300
    SpriteRenderer* s = MakeSprite("Land", kLandscape, {0, 0});
    s->gameObject()->SetLocalScale(4);  // 2400 x 1200: 19 x 10 tiles
    Renderer::Draw();
    size_t kept = SpriteCache::TextureCount();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 40u);
    EXPECT_LE(SpriteCache::TexturePixels(), 40u * 128 * 128);
    // Panning across: tiles left behind are freed after a while, and nothing is made twice while
    // the view stays.
    for (int i = 0; i < 200; ++i) {
        cam->gameObject()->SetLocalPosition({-10 + i * 0.1f, 0, -10});
        Renderer::Draw();
        EXPECT_LT(SpriteCache::TextureCount(), 80u);
    }
    size_t rasters = SpriteCache::RasterCount();
    for (int i = 0; i < 30; ++i) Renderer::Draw();
    EXPECT_EQ(SpriteCache::RasterCount(), rasters);
}

TEST_F(TiledDrawing, ResizedWindowRasterisesEachPictureOnceAtItsNewSize) {
    EngineOptions o;
    o.headless = false;  // a window on the test's dummy display
    o.screenWidth = 1280;
    o.screenHeight = 720;
    o.assetRoot = RT_TEST_DIR "/fixtures";
    driver = std::make_unique<Driver>(o);
    if (!Renderer::windowed()) GTEST_SKIP() << "no window here";
    MakeCamera();
    MakeSprite("Blue", "blue.svg", {-2, 0});
    MakeSprite("Land", kLandscape, {2, 0})->gameObject()->SetLocalScale(4);  // 1600 x 800 px, then tiled
    for (int i = 0; i < 3; ++i) Renderer::Draw();
    SDL_SetWindowSize(Renderer::window(), 1920, 1080);
    Renderer::PumpEvents();
    size_t before = SpriteCache::RasterCount();
    for (int i = 0; i < 5; ++i) Renderer::Draw();
    ASSERT_EQ(Screen::height, 1080);
    // Each once, exactly at its new size (blue.svg at 100 x 100, the landscape in two tiles of
    // 1200 x 1200), not first at a passing size; the old sizes are freed.
    EXPECT_EQ(SpriteCache::RasterCount() - before, 3u);
    EXPECT_EQ(SpriteCache::TextureCount(), 3u);
    size_t now = SpriteCache::RasterCount();
    SpriteCache::Get("blue.svg", 100, 100);
    EXPECT_EQ(SpriteCache::RasterCount(), now);
}
