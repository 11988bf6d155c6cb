#pragma once
// What world drawables draw with: the camera's view of the world and helpers on top of the SDL
// renderer. Sprites, lines, world texts and particle effects implement Drawable; each frame they
// are drawn by draw layer, then by order within the layer, then in scene order.
#include <string>
#include <vector>

#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_rect.h>
#include <SDL2/SDL_render.h>

#include "engine/render/sprite_cache.h"
#include "engine/render/text_render.h"
#include "engine/scene/math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace rt {

// The named draw layers, bottom to top.
class DrawLayers {
public:
    static const std::vector<std::string>& Names();  // "Default_Layer", "Drag_Layer"
    // The layer's place in Names(); an unknown name warns once and counts as "Default_Layer".
    static int Index(const std::string& name);
    static bool Known(const std::string& name);
    // Throws ContentError for the field when the name is not a draw layer (content checks).
    static void Check(const std::string& name, const char* field = "drawLayer");
};

// Geometry of a textured or coloured quad on the screen, in pixels (origin top-left, y down).
struct ScreenQuad {
    Vec2 center;         // where `pivot` of the quad lands
    Vec2 size;           // pixels, unsigned
    Vec2 pivot{0.5f, 0.5f};  // 0..1 from the top-left corner of the quad
    float angle = 0;     // degrees, counter-clockwise as seen on the screen
    bool flipX = false, flipY = false;
    // Part of the picture shown, 0..1 from its top-left corner (fill amounts crop this).
    Vec2 uvMin{0, 0}, uvMax{1, 1};
};

// A picture a frame will ask for, as found by a frame that only looks (DrawContext::looking).
struct PictureRequest {
    std::string sprite;
    int w = 0, h = 0;
    SpriteCache::UvRect near;   // the tiles kept about the view (a picture larger than a tile)
    SpriteCache::UvRect shown;  // the tiles on the screen
    std::string text;           // or a text's picture (no sprite), at its style on this screen
    TextStyle textStyle;
};

// One texture copy as a frame made it (benchmarks repeat a frame's copies on a bare loop).
struct DrawRecord {
    SDL_Texture* texture = nullptr;
    bool cropped = false;
    SDL_Rect src{};
    SDL_FRect dst{};
    double angle = 0;
    SDL_FPoint pivot{};
    int flip = 0;
    SDL_Color color{};
    // A geometry call instead (plain or textured triangles).
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

class DrawContext {
public:
    // When set, every texture copy drawn is noted here too.
    static inline std::vector<DrawRecord>* recording = nullptr;
    // When set, pictures are noted here instead of drawn, and nothing is drawn.
    std::vector<PictureRequest>* looking = nullptr;
    // A frame that only looks notes the text's picture and says so: the caller then draws nothing.
    bool NoteText(const std::string& text, const TextStyle& style) const {
        if (!looking) return false;
        PictureRequest r;
        r.text = text;
        r.textStyle = style;
        looking->push_back(std::move(r));
        return true;
    }
    SDL_Renderer* sdl = nullptr;
    int screenWidth = 0, screenHeight = 0;
    Vec2 cameraCenter;        // world point at the centre of the screen
    float pixelsPerUnit = 100;  // screen pixels per world unit
    bool hasCamera = false;

    Vec2 WorldToScreen(Vec2 world) const {
        return {screenWidth * 0.5f + (world.x - cameraCenter.x) * pixelsPerUnit,
                screenHeight * 0.5f - (world.y - cameraCenter.y) * pixelsPerUnit};
    }

    // A sprite picture (path below assets/sprites) at a world point: `worldSize` in world units
    // (negative mirrors), rotation in degrees counter-clockwise, pivot 0..1 from the picture's
    // top-left corner. Returns false when nothing was drawn (off screen, invisible, missing).
    bool DrawSprite(const std::string& sprite, Vec2 worldPosition, Vec2 worldSize, float rotation,
                    Color tint, Vec2 pivot = {0.5f, 0.5f});
    // The same on the screen, in pixels.
    bool DrawSpriteQuad(const std::string& sprite, const ScreenQuad& quad, Color tint);
    // A texture (text, for instance) on the screen.
    bool DrawTextureQuad(SDL_Texture* texture, const ScreenQuad& quad, Color tint);
    // A plain coloured quad on the screen.
    void FillQuad(const ScreenQuad& quad, Color color);
    // A filled circle at a world point (radius in world units).
    void FillCircle(Vec2 worldCenter, float radius, Color color);
    // A filled convex polygon of screen points, one colour per point.
    void FillPolygon(const std::vector<Vec2>& screenPoints, const std::vector<Color>& colors);

    // Drawing calls made this frame (benchmarks, tests).
    int drawCalls = 0;

private:
    std::vector<SpriteCache::TileTexture> tiles_;
};

// A world thing that draws itself: sprites, lines, world texts, particle effects.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual int DrawLayerIndex() const = 0;  // DrawLayers::Index of its layer
    virtual int DrawOrder() const = 0;       // order within the layer, higher on top
    virtual void Draw(DrawContext& context) = 0;
};

}  // namespace rt
