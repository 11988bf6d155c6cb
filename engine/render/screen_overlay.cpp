#include "engine/render/screen_overlay.h"

namespace rt {

void ScreenOverlay::Bind(FieldBinder& b) {
    b.Field("sprite", sprite);
    b.Field("color", color);
    b.Field("order", order);
    b.Field("opaque", opaque);
}

void ScreenOverlay::DrawOverlay(DrawContext& ctx) {
    ScreenQuad q;
    q.size = {static_cast<float>(ctx.screenWidth), static_cast<float>(ctx.screenHeight)};
    q.center = q.size * 0.5f;
    // Faded out, its picture is kept (DrawSpriteQuad) for the next fade.
    bool drawn = !sprite.empty() && ctx.DrawSpriteQuad(sprite.path, q, color);
    if (!drawn && color.a > 0.002f) ctx.FillQuad(q, color);
}

RT_REGISTER(ScreenOverlay);

}  // namespace rt
