/*
 * Draws a line through points as one joined strip of triangles. Draw takes the points in world
 * space, maps them to the screen, drops near duplicates, places two vertices at each remaining
 * point, one on either side, and links neighbouring pairs. Width and colour follow the distance
 * along the line, not the point index.
 */
#include "engine/render/line_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/scene_loader.h"

namespace rt {

void LineRenderer::Bind(FieldBinder& b) {
    b.Field("points", points);
    b.Field("useWorldSpace", useWorldSpace);
    b.Field("startWidth", startWidth);
    b.Field("endWidth", endWidth);
    b.Field("startColor", startColor);
    b.Field("endColor", endColor);
    b.Field("drawLayer", drawLayer);
    b.Field("order", order);
}

void LineRenderer::CheckContent() {
    DrawLayers::Check(drawLayer);
}

// An index outside the list is ignored and the list does not grow, so SetPositionCount has to make
// room first.
void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index >= 0 && static_cast<size_t>(index) < points.size()) points[static_cast<size_t>(index)] = p;
}

std::vector<Vec2> LineRenderer::WorldPoints() const {
    std::vector<Vec2> out;
    out.reserve(points.size());
    GameObject* o = gameObject();
    for (const Vec3& p : points) out.push_back(useWorldSpace || !o ? p.xy() : o->TransformPoint(p).xy());
    return out;
}

namespace {
SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
Vec2 Normalized(Vec2 v) {
    float l = v.Length();
    return l > 1e-6f ? v * (1 / l) : Vec2{0, 0};
}
}  // namespace

void LineRenderer::Draw(DrawContext& ctx) {
    if (points.size() < 2 || !ctx.sdl) return;
    std::vector<Vec2> s;
    for (Vec2 w : WorldPoints()) {
        Vec2 p = ctx.WorldToScreen(w);
        // Two points in the same place have no direction between them and so no normal; dropping
        // the second keeps the joins defined.
        if (s.empty() || (p - s.back()).Length() > 0.01f) s.push_back(p);
    }
    if (s.size() < 2) return;
    // Distance along the line gives each point its width and colour.
    std::vector<float> along(s.size(), 0);
    for (size_t i = 1; i < s.size(); ++i) along[i] = along[i - 1] + (s[i] - s[i - 1]).Length();
    float total = along.back();
    std::vector<SDL_Vertex> v;
    v.reserve(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = total > 0 ? along[i] / total : 0;
        // With widths 0.1 and 0.05 at 100 pixels per unit, the middle of the line has 0.5 * 0.075
        // * 100 = 3.75 pixels on each side.
        float half = 0.5f * std::max(0.0f, Lerp(startWidth, endWidth, t)) * ctx.pixelsPerUnit;
        half = std::max(half, 0.5f);  // a hair line stays visible
        Vec2 dIn = i > 0 ? Normalized(s[i] - s[i - 1]) : Normalized(s[1] - s[0]);
        Vec2 dOut = i + 1 < s.size() ? Normalized(s[i + 1] - s[i]) : dIn;
        Vec2 n0{-dIn.y, dIn.x}, n1{-dOut.y, dOut.x};
        Vec2 miter = Normalized(n0 + n1);
        // The cosine of half the turn. Dividing by it keeps both edges parallel to their segments:
        // a right angle gives 0.707, so the corner sits 1.41 times as far out. When the line
        // doubles back the normals cancel and miter is zero, which the length test catches.
        float cosHalf = miter.x * n1.x + miter.y * n1.y;
        if (miter.Length() < 0.5f || cosHalf < 0.35f) {
            miter = n1;  // a sharp turn: no long spike
            cosHalf = 1;
        }
        Vec2 off = miter * (half / cosHalf);
        SDL_Color c = ToSdl(Lerp(startColor, endColor, t));
        v.push_back({{s[i].x + off.x, s[i].y + off.y}, c, {0, 0}});
        v.push_back({{s[i].x - off.x, s[i].y - off.y}, c, {0, 0}});
    }
    std::vector<int> idx;
    idx.reserve((s.size() - 1) * 6);
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        int a = static_cast<int>(2 * i);
        // Point i owns vertices 2i and 2i + 1, so the first segment is made of triangles 0-1-2 and
        // 1-3-2.
        idx.insert(idx.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    ++ctx.drawCalls;
    SDL_RenderGeometry(ctx.sdl, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

RT_REGISTER(LineRenderer);

}  // namespace rt
