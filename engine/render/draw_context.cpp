/*
 * Turns sprites, textures and plain shapes into SDL render calls, and holds the list of draw layer
 * names. A world sprite becomes a screen quad in DrawSprite and goes on to DrawSpriteQuad, which
 * picks either one cached picture or a set of tiles; both routes end in DrawMapped. With `looking`
 * set, the sprite route appends a request and stops before any drawing. Fills skip the sprite
 * cache and send untextured triangles. The calls made here add to drawCalls and, when `recording`
 * is set, are noted there too.
 */
#include "engine/render/draw_context.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/platform/log.h"
#include "engine/render/sprite_cache.h"
#include "engine/scene/scene_loader.h"

namespace rt {

// A name's position is its drawing order, since Index returns the position and lower layers are
// drawn first. The messages in Check and Index spell the names out by hand, so a new layer has to
// be added there as well.
const std::vector<std::string>& DrawLayers::Names() {
    static const std::vector<std::string> names = {"Default_Layer", "Drag_Layer"};
    return names;
}

bool DrawLayers::Known(const std::string& name) {
    for (auto& n : Names())
        if (n == name) return true;
    return false;
}

void DrawLayers::Check(const std::string& name, const char* field) {
    if (!Known(name))
        throw ContentError("", "", field, "unknown draw layer '" + name + "' (Default_Layer, Drag_Layer)");
}

int DrawLayers::Index(const std::string& name) {
    const auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    // The set lives as long as the program, so a name looked up again on every frame is logged the
    // first time only.
    static std::set<std::string> warned;
    if (warned.insert(name).second)
        Log::Warn("unknown draw layer '" + name + "': drawn on Default_Layer (layers: Default_Layer, Drag_Layer)");
    return 0;
}

namespace {

// Clamps before converting, because a float outside the range of Uint8 has no defined result.
// Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to 255.
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// A cheap test by circle: it may keep a quad that just misses the screen, but it does not reject
// one that shows. A 100 x 100 quad with a central pivot has fx = fy = 50, so r is about 70.7.
bool OffScreen(const DrawContext& ctx, const ScreenQuad& q) {
    // Radius around the pivot that covers the quad at any angle.
    float fx = std::max(q.pivot.x, 1 - q.pivot.x) * q.size.x;
    float fy = std::max(q.pivot.y, 1 - q.pivot.y) * q.size.y;
    float r = std::sqrt(fx * fx + fy * fy);
    return q.center.x + r < 0 || q.center.y + r < 0 || q.center.x - r > ctx.screenWidth ||
           q.center.y - r > ctx.screenHeight;
}

// Corners of the quad's shown part on the screen: top-left, top-right, bottom-right, bottom-left.
void Corners(const ScreenQuad& q, Vec2 out[4]) {
    // A flip moves the shown part to the mirrored side of the quad: uv 0 to 0.25 with flipX covers
    // 0.75 to 1 of its width.
    float x0 = q.flipX ? 1 - q.uvMax.x : q.uvMin.x, x1 = q.flipX ? 1 - q.uvMin.x : q.uvMax.x;
    float y0 = q.flipY ? 1 - q.uvMax.y : q.uvMin.y, y1 = q.flipY ? 1 - q.uvMin.y : q.uvMax.y;
    Vec2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    float a = -q.angle * kDegToRad;  // screen y points down
    float cs = std::cos(a), sn = std::sin(a);
    for (int i = 0; i < 4; ++i) {
        float px = (local[i].x - q.pivot.x) * q.size.x;
        float py = (local[i].y - q.pivot.y) * q.size.y;
        out[i] = {q.center.x + px * cs - py * sn, q.center.y + px * sn + py * cs};
    }
}

}  // namespace

namespace {

// Draws the part of the quad's picture that `texture` holds (texUv of the picture).
bool DrawMapped(DrawContext& ctx, SDL_Texture* texture, const ScreenQuad& q, Color tint, const SpriteCache::UvRect& texUv) {
    // The overlap of what the quad wants shown and what this texture holds, in picture
    // coordinates. Without an overlap there is nothing to draw, which is the normal case for a
    // tile outside a cropped part.
    float u0 = std::max(q.uvMin.x, texUv.u0), u1 = std::min(q.uvMax.x, texUv.u1);
    float v0 = std::max(q.uvMin.y, texUv.v0), v1 = std::min(q.uvMax.y, texUv.v1);
    if (u1 <= u0 || v1 <= v0) return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    float du = texUv.u1 - texUv.u0, dv = texUv.v1 - texUv.v0;
    bool cropped = u0 > texUv.u0 || v0 > texUv.v0 || u1 < texUv.u1 || v1 < texUv.v1;
    SDL_Rect src{0, 0, tw, th};
    if (cropped) {
        // From picture coordinates to texels of this texture. For a 256 texel wide tile that holds
        // u 0.5 to 1, a crop starting at 0.75 begins at 0.25 / 0.5 * 256 = 128. A crop that rounds
        // to no texels is dropped.
        int sx0 = static_cast<int>(std::lround((u0 - texUv.u0) / du * tw));
        int sx1 = static_cast<int>(std::lround((u1 - texUv.u0) / du * tw));
        int sy0 = static_cast<int>(std::lround((v0 - texUv.v0) / dv * th));
        int sy1 = static_cast<int>(std::lround((v1 - texUv.v0) / dv * th));
        if (sx1 <= sx0 || sy1 <= sy0) return false;
        src = {sx0, sy0, sx1 - sx0, sy1 - sy0};
    }
    // Back from picture to quad coordinates, so a mirrored tile lands on the opposite side of the
    // quad.
    float x0 = q.flipX ? 1 - u1 : u0, x1 = q.flipX ? 1 - u0 : u1;
    float y0 = q.flipY ? 1 - v1 : v0, y1 = q.flipY ? 1 - v0 : v1;
    SDL_FRect dst{q.center.x + (x0 - q.pivot.x) * q.size.x, q.center.y + (y0 - q.pivot.y) * q.size.y,
                  (x1 - x0) * q.size.x, (y1 - y0) * q.size.y};
    // SDL takes the pivot relative to dst, and for a tile it may lie outside of it. With center.x
    // 100, width 200 and pivot 0.5, a tile starting at x0 = 0.75 has dst.x 150 and pivot.x -50, so
    // every tile turns about the same screen point.
    SDL_FPoint pivot{q.center.x - dst.x, q.center.y - dst.y};
    int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
    if (q.angle == 0 && !cropped && std::fabs(dst.w - tw) < 1 && std::fabs(dst.h - th) < 1) {
        // Shown at its own size: one texel per pixel, sharp and without resampling. The tiles of
        // one picture share the rounding of its corner, so that they meet edge to edge.
        float wholeW = std::round(tw / du), wholeH = std::round(th / dv);
        float left = q.center.x - q.pivot.x * q.size.x, top = q.center.y - q.pivot.y * q.size.y;
        // Half of the difference between the asked size and the texel size goes to each side,
        // which keeps the picture centred before its corner is rounded.
        float ox = std::round(left + (q.size.x - wholeW) * 0.5f), oy = std::round(top + (q.size.y - wholeH) * 0.5f);
        dst = {ox + std::round(x0 * wholeW), oy + std::round(y0 * wholeH), static_cast<float>(tw),
               static_cast<float>(th)};
    }
    SDL_Color c = ToSdl(tint);
    bool wholePicture = texUv.u0 <= 0 && texUv.v0 <= 0 && texUv.u1 >= 1 && texUv.v1 >= 1;
    if (q.angle != 0 && !wholePicture) {
        // A turned tile: two triangles whose corners its neighbours share, so that no gap opens
        // between the tiles where a turned copy would round its own edges.
        float a = -q.angle * kDegToRad, cs = std::cos(a), sn = std::sin(a);
        SDL_Vertex v[4];
        const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i) {
            float px = (xs[i] - q.pivot.x) * q.size.x, py = (ys[i] - q.pivot.y) * q.size.y;
            // The corners are in quad coordinates, so the flip is undone first; then u and v are
            // scaled to 0..1 within this tile.
            float u = q.flipX ? 1 - xs[i] : xs[i], vv = q.flipY ? 1 - ys[i] : ys[i];
            v[i] = {{q.center.x + px * cs - py * sn, q.center.y + px * sn + py * cs},
                    c,
                    {(u - texUv.u0) / du, (vv - texUv.v0) / dv}};
        }
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        // The tint is already in the vertex colours, so the texture's own modulation is set to
        // neutral instead of to the tint.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        ++ctx.drawCalls;
        if (DrawContext::recording) DrawContext::recording->push_back({texture, false, {}, {}, 0, {}, 0, c, {v, v + 4}, {idx, idx + 6}});
        return SDL_RenderGeometry(ctx.sdl, texture, v, 4, idx, 6) == 0;
    }
    // Modulation stays on a texture between copies and cached textures are shared, so both values
    // are set before each copy.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    ++ctx.drawCalls;
    if (DrawContext::recording)
        DrawContext::recording->push_back({texture, cropped, src, dst, -q.angle, pivot, flip, c, {}, {}});
    // An unturned, unflipped quad takes the plain copy. SDL turns clockwise for positive angles,
    // hence the negated angle in the other call.
    if (q.angle == 0 && flip == 0) return SDL_RenderCopyF(ctx.sdl, texture, cropped ? &src : nullptr, &dst) == 0;
    return SDL_RenderCopyExF(ctx.sdl, texture, cropped ? &src : nullptr, &dst, -q.angle, &pivot,
                             static_cast<SDL_RendererFlip>(flip)) == 0;
}

// The part of the quad's picture (0..1) that covers the screen grown by `margin` pixels each way.
SpriteCache::UvRect ShownPart(const DrawContext& ctx, const ScreenQuad& q, float margin) {
    // Maps the four corners of the grown screen into the picture and takes their bounding box,
    // which for a turned quad is larger than the part really seen. Unturned, with the pivot at 0,
    // center.x -1024, width 4096, a 1024 wide screen and no margin, u runs from 0.25 to 0.5. The
    // division needs a size above zero, which DrawSpriteQuad has checked by then.
    float a = q.angle * kDegToRad;  // undoes the turn of Corners
    float cs = std::cos(a), sn = std::sin(a);
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    Vec2 corners[4] = {{-margin, -margin},
                       {ctx.screenWidth + margin, -margin},
                       {ctx.screenWidth + margin, ctx.screenHeight + margin},
                       {-margin, ctx.screenHeight + margin}};
    for (Vec2 p : corners) {
        float dx = p.x - q.center.x, dy = p.y - q.center.y;
        float u = (dx * cs - dy * sn) / q.size.x + q.pivot.x;
        float v = (dx * sn + dy * cs) / q.size.y + q.pivot.y;
        if (q.flipX) u = 1 - u;
        if (q.flipY) v = 1 - v;
        lo[0] = std::min(lo[0], u);
        hi[0] = std::max(hi[0], u);
        lo[1] = std::min(lo[1], v);
        hi[1] = std::max(hi[1], v);
    }
    return {std::max(lo[0], q.uvMin.x), std::max(lo[1], q.uvMin.y), std::min(hi[0], q.uvMax.x),
            std::min(hi[1], q.uvMax.y)};
}

}  // namespace

// A null texture just counts as nothing drawn, so DrawSpriteQuad can pass on the result of
// SpriteCache::Get without testing it.
bool DrawContext::DrawTextureQuad(SDL_Texture* texture, const ScreenQuad& q, Color tint) {
    if (!texture || !sdl || tint.a <= 0.002f || q.size.x < 0.25f || q.size.y < 0.25f) return false;
    if (q.uvMax.x <= q.uvMin.x || q.uvMax.y <= q.uvMin.y) return false;
    if (OffScreen(*this, q)) return false;
    return DrawMapped(*this, texture, q, tint, {});
}

bool DrawContext::DrawSpriteQuad(const std::string& sprite, const ScreenQuad& q, Color tint) {
    if (sprite.empty() || q.size.x < 0.25f || q.size.y < 0.25f) return false;
    if (tint.a <= 0.002f) {
        // Faded out for now (a screen fader between fades): what it had is kept for its return.
        if (!looking && !OffScreen(*this, q))
            SpriteCache::Keep(sprite, std::max(1, static_cast<int>(std::lround(q.size.x))),
                              std::max(1, static_cast<int>(std::lround(q.size.y))));
        return false;
    }
    if ((!sdl && !looking) || q.uvMax.x <= q.uvMin.x || q.uvMax.y <= q.uvMin.y) return false;
    if (OffScreen(*this, q)) return false;
    // The cache is asked for whole pixels and at least one: a quad 0.4 pixels wide rounds to 0 and
    // is raised to 1.
    int w = std::max(1, static_cast<int>(std::lround(q.size.x)));
    int h = std::max(1, static_cast<int>(std::lround(q.size.y)));
    int side = SpriteCache::TileSide();
    // Uses the same size limit and margins as the drawing route below, so that the noted tiles are
    // those a real frame would ask for. For a picture that fits in one tile, near and shown keep
    // their defaults.
    if (looking) {
        SpriteCache::UvRect near, shown;
        if (w > side || h > side) {
            near = ShownPart(*this, q, 0.5f * std::max(screenWidth, screenHeight));
            shown = ShownPart(*this, q, 1);
        }
        looking->push_back({sprite, w, h, near, shown});
        return true;
    }
    if (w <= side && h <= side) return DrawTextureQuad(SpriteCache::Get(sprite, w, h), q, tint);
    // A large picture: the tiles on the screen, keeping those within half a screen of it.
    SpriteCache::UvRect shown = ShownPart(*this, q, 1);
    // The margin is half of the longer screen side: 960 pixels each way on a 1920 x 1080 screen.
    SpriteCache::UvRect near = ShownPart(*this, q, 0.5f * std::max(screenWidth, screenHeight));
    if (!SpriteCache::Tiles(sprite, w, h, shown, near, tiles_)) return false;
    bool drawn = false;
    // The |= has no short circuit, so all tiles are drawn even after one has succeeded; with ||
    // the loop would stop drawing at the first success.
    for (auto& t : tiles_) drawn |= DrawMapped(*this, t.texture, q, tint, t.uv);
    return drawn;
}

bool DrawContext::DrawSprite(const std::string& sprite, Vec2 worldPosition, Vec2 worldSize, float rotation,
                             Color tint, Vec2 pivot) {
    ScreenQuad q;
    q.center = WorldToScreen(worldPosition);
    // Quad sizes are unsigned, so the sign of the world size moves into the flip flags: a width of
    // -2 at 100 pixels per unit becomes 200 pixels with flipX.
    q.size = {std::fabs(worldSize.x) * pixelsPerUnit, std::fabs(worldSize.y) * pixelsPerUnit};
    q.flipX = worldSize.x < 0;
    q.flipY = worldSize.y < 0;
    // Mirroring turns the picture about the object's position, pivot included.
    q.pivot = {q.flipX ? 1 - pivot.x : pivot.x, q.flipY ? 1 - pivot.y : pivot.y};
    q.angle = rotation;
    return DrawSpriteQuad(sprite, q, tint);
}

void DrawContext::FillQuad(const ScreenQuad& q, Color color) {
    if (!sdl || color.a <= 0.002f || OffScreen(*this, q)) return;
    Vec2 p[4];
    Corners(q, p);
    SDL_Color c = ToSdl(color);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, p[i].y}, c, {0, 0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    ++drawCalls;
    if (recording) recording->push_back({nullptr, false, {}, {}, 0, {}, 0, c, {v, v + 4}, {idx, idx + 6}});
    SDL_RenderGeometry(sdl, nullptr, v, 4, idx, 6);
}

// Builds a fan around point 0, which is why the polygon must be convex: five points give 0-1-2,
// 0-2-3 and 0-3-4. When there are fewer colours than points the last one is repeated, and
// FillCircle relies on this by passing a single colour.
void DrawContext::FillPolygon(const std::vector<Vec2>& pts, const std::vector<Color>& colors) {
    if (!sdl || pts.size() < 3) return;
    std::vector<SDL_Vertex> v(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        Color c = i < colors.size() ? colors[i] : (colors.empty() ? Color{} : colors.back());
        v[i] = {{pts[i].x, pts[i].y}, ToSdl(c), {0, 0}};
    }
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<int>(i));
        idx.push_back(static_cast<int>(i + 1));
    }
    ++drawCalls;
    if (recording) recording->push_back({nullptr, false, {}, {}, 0, {}, 0, {}, v, idx});
    SDL_RenderGeometry(sdl, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void DrawContext::FillCircle(Vec2 worldCenter, float radius, Color color) {
    float r = radius * pixelsPerUnit;
    if (r < 0.25f || color.a <= 0.002f) return;
    Vec2 c = WorldToScreen(worldCenter);
    if (c.x + r < 0 || c.y + r < 0 || c.x - r > screenWidth || c.y - r > screenHeight) return;
    // More segments for larger circles, within limits: a radius of 10 pixels gives 6, raised to
    // 10; 50 gives 30; 200 gives 120, cut to 64.
    int segments = std::clamp(static_cast<int>(r * 0.6f), 10, 64);
    std::vector<Vec2> pts;
    pts.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    FillPolygon(pts, {color});
}

}  // namespace rt
