#pragma once
// SVG pictures, rasterised at the pixel size they are shown at and kept per (file, size).
//
// Every size a picture is first shown at is rasterised exactly. Later, a new size that was not
// asked for in the previous frame (a sprite under a scale tween, particles) is served from a
// ladder of sizes about 4 % apart, always at least as large as its place on the screen, so a
// growing sprite is rasterised a few dozen times, not every frame; a size that stays is
// rasterised exactly on its second frame.
#include <cstddef>
#include <string>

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

    // The picture as a texture of at least w x h pixels on the drawing renderer.
    static SDL_Texture* Get(const std::string& spritePath, int w, int h);
    // The size a request of n pixels is rounded up to.
    static int Bucket(int n);

    // Engine internal: the renderer the textures belong to (null frees them all).
    static void Attach(SDL_Renderer* renderer);
    // After each drawn frame: frees the least recently used textures above the memory budget.
    static void EndFrame();
    static size_t TextureCount();
    static size_t RasterCount();  // rasterisations since start (tests, benchmarks)
    static inline size_t budgetPixels = 24u << 20;  // about 96 MB of textures
};

}  // namespace rt
