/*
 * Turns an object's transform and its picture settings into one sprite draw, and works out the box
 * that picture covers in the world. Both start from DrawnSize, which falls back on the picture's
 * own size; when that is unknown and the size is not fully set, it gives zero and nothing is
 * drawn. Nothing derived is stored, so a changed field counts from the next call.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_cache.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_loader.h"

namespace rt {

void SpriteRenderer::Bind(FieldBinder& b) {
    b.Field("sprite", sprite);
    b.Field("color", color);
    b.Field("drawLayer", drawLayer);
    b.Field("order", order);
    b.Field("pivot", pivot);
    b.Field("flipX", flipX);
    b.Field("flipY", flipY);
    b.Field("size", size);
}

void SpriteRenderer::CheckContent() {
    DrawLayers::Check(drawLayer);
}

Vec2 SpriteRenderer::NaturalSize() const {
    Vec2 px;
    if (!SpriteCache::NaturalSize(sprite.path, px)) return {};
    return px * 0.01f;
}

// With size [3, 0], a 200 x 100 pixel picture is 2 x 1 units by itself and is drawn 3 x 1.5. When
// both components are set the file is not consulted.
Vec2 SpriteRenderer::DrawnSize() const {
    if (size.x > 0 && size.y > 0) return size;
    Vec2 n = NaturalSize();
    if (n.x <= 0 || n.y <= 0) return size.x > 0 || size.y > 0 ? Vec2{} : n;
    if (size.x > 0) return {size.x, size.x * n.y / n.x};
    if (size.y > 0) return {size.y * n.x / n.y, size.y};
    return n;
}

Bounds SpriteRenderer::WorldBounds() const {
    Bounds b;
    GameObject* o = gameObject();
    Vec2 s = DrawnSize();
    if (!o || s.x <= 0 || s.y <= 0) return b;
    Vec3 scale = o->lossyScale();
    float sx = std::fabs(scale.x) * s.x, sy = std::fabs(scale.y) * s.y;
    // A flip and a negative scale cancel out.
    bool fx = flipX != (scale.x < 0), fy = flipY != (scale.y < 0);
    // The picture in the object's frame (y up), relative to the pivot.
    float px = fx ? 1 - pivot.x : pivot.x, py = fy ? 1 - pivot.y : pivot.y;
    // The pivot counts down from the top while y points up: pivot [0.5, 1] on 2 x 1 units gives
    // top 1 and bottom 0, so the picture stands on the object.
    float left = -px * sx, right = (1 - px) * sx, top = py * sy, bottom = -(1 - py) * sy;
    float a = o->rotation() * kDegToRad, cs = std::cos(a), sn = std::sin(a);
    Vec2 c = o->position().xy();
    Vec2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) {
        Vec2 w{c.x + corners[i].x * cs - corners[i].y * sn, c.y + corners[i].x * sn + corners[i].y * cs};
        if (i == 0) {
            b.min = b.max = w;
        } else {
            b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y)};
            b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y)};
        }
    }
    b.valid = true;
    return b;
}

void SpriteRenderer::Draw(DrawContext& ctx) {
    if (sprite.empty() || color.a <= 0.002f) return;
    GameObject* o = gameObject();
    Vec2 s = DrawnSize();
    if (s.x <= 0 || s.y <= 0) return;
    Vec3 scale = o->lossyScale();
    // Mirroring is passed on as a negative size.
    Vec2 world{s.x * scale.x * (flipX ? -1.0f : 1.0f), s.y * scale.y * (flipY ? -1.0f : 1.0f)};
    ctx.DrawSprite(sprite.path, o->position().xy(), world, o->rotation(), color, pivot);
}

RT_REGISTER(SpriteRenderer);

}  // namespace rt
