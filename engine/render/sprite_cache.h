#pragma once
// SVG pictures, rasterised at the pixel size they are shown at and kept per (file, size).
//
// Every size a picture is first shown at is rasterised exactly. Later, a new size that was not
// asked for in the previous frame (a sprite under a scale tween, particles) is served from a
// ladder of sizes about 4 % apart, always at least as large as its place on the screen, so a
// growing sprite is rasterised a few dozen times, not every frame; a size that stays is
// rasterised exactly on its second frame.
//
// No texture is wider or taller than a tile: a larger picture (a level-wide strip of hills) is
// rasterised in tiles, each from the picture's own text with the viewBox moved to the tile, and
// only the tiles on and about the screen are kept. The textures stay within a memory budget that
// grows with the screen; what was drawn in the last two frames is never freed.
#include <SDL2/SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace rt {

class SpriteCache {
public:
    // The file of a sprite path: below assets/sprites, or as given when absolute.
    static std::string FilePath(const std::string& spritePath);
    // The picture's own size in SVG pixels (100 per world unit); false when the file is missing
    // or not an SVG picture (a warning is logged once per path).
    static bool NaturalSize(const std::string& spritePath, Vec2& pixels);
    // Rasterises the picture at exactly w x h pixels (the aspect may differ from the file's).
    // The caller frees the surface; nullptr on failure.
    static SDL_Surface* Rasterise(const std::string& spritePath, int w, int h);
    // The part of the picture rasterised at w x h that lies in `part` (pixels of that size).
    static SDL_Surface* RasteriseTile(const std::string& spritePath, int w, int h, SDL_Rect part);

    // The largest side of a texture: pictures larger than this are drawn in tiles.
    static inline int tileSide = 2048;
    static int TileSide();
    struct Grid {
        int w = 0, h = 0, cols = 1, rows = 1;
        SDL_Rect Tile(int col, int row) const;
    };
    static Grid TileGrid(int w, int h);
    // A part of a picture, 0..1 from its top-left corner.
    struct UvRect {
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    };
    struct TileTexture {
        SDL_Texture* texture;
        UvRect uv;  // the part of the picture it shows
    };
    // The tiles of the picture shown at about w x h pixels that overlap `shown`; tiles overlapping
    // `near` are kept (and made ahead, one a frame, where the budget has room for them without
    // pushing out what the last two frames drew). False when the picture cannot be drawn.
    static bool Tiles(const std::string& spritePath, int w, int h, const UvRect& shown, const UvRect& near,
                      std::vector<TileTexture>& out);

    // Makes ahead the textures a later frame will ask for: the picture at exactly w x h, or its
    // tiles that overlap `near`, and keeps them this frame. Cheap once they exist. Nothing is made
    // that would take the textures above the budget: false when something is left to make for
    // lack of room, so that the caller tries again later (a broken picture is not waited for).
    // Tiles off `shown` are made only where there is room, and are not waited for.
    static bool Prepare(const std::string& spritePath, int w, int h, const UvRect& near, const UvRect& shown);
    static bool Prepare(const std::string& spritePath, int w, int h, const UvRect& near);  // all of `near` shown
    // Keeps what there is of the picture at w x h this frame without making anything (a sprite
    // faded out for now, that will show again at the same size).
    static void Keep(const std::string& spritePath, int w, int h);

    // The picture as one texture of at least w x h pixels on the drawing renderer (at most a
    // tile a side: a larger request gets a smaller texture of the same aspect).
    static SDL_Texture* Get(const std::string& spritePath, int w, int h);
    // The size a request of n pixels is rounded up to.
    static int Bucket(int n);

    // Engine internal: the renderer the textures belong to (null frees them all).
    static void Attach(SDL_Renderer* renderer);
    // Before a frame drawn at a new screen size: every picture is rasterised once at its new size
    // and the textures of the old size are freed after that frame.
    static void ScreenResized();
    // After a scene load: the textures the new scene's first drawn frame does not use (nor
    // made ahead for it) are freed after that frame.
    static void SceneChanged();
    // After each drawn frame: frees tiles away from the view, and the least recently used
    // textures above the memory budget.
    static void EndFrame(int screenWidth, int screenHeight);
    static size_t BudgetPixels(int screenWidth, int screenHeight);
    static inline size_t minBudgetPixels = 16u << 20;  // 64 MB of textures
    static constexpr uint64_t kTileKeepFrames = 60;    // a tile off the view is kept about a second

    // Which picture a texture of the cache shows: its file, the whole picture's pixel size and
    // the part of it the texture holds. False for other textures.
    static bool Describe(SDL_Texture* texture, std::string& spritePath, int& w, int& h, SDL_Rect& part);
    static size_t TextureCount();
    static size_t RasterCount();  // rasterisations since start (tests, benchmarks)
    static size_t TexturePixels();
    // Since the last ResetPeaks: the most texture pixels held and the largest texture side made.
    static size_t PeakTexturePixels();
    static int LargestTextureSide();
    static void ResetPeaks();
};

}  // namespace rt
