/*
 * Draws a widget as a sprite or a plain rectangle, tinted by the product of its own colour, the
 * state tint and the placement's tint. DrawWidget builds one screen quad, shrinks it to the
 * picture's proportions if asked, then narrows its uv range for a partial fill. CheckContent
 * rejects an unknown fill method with an error, while drawing only warns and carries on.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <set>

#include "engine/platform/log.h"
#include "engine/render/draw_context.h"
#include "engine/render/sprite_cache.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_loader.h"

namespace rt {

void Image::Bind(FieldBinder& b) {
    b.Field("sprite", sprite);
    b.Field("color", color);
    b.Field("fillAmount", fillAmount);
    b.Field("fillMethod", fillMethod);
    b.Field("preserveAspect", preserveAspect);
    b.Field("raycastTarget", raycastTarget);
}

void Image::CheckContent() {
    if (fillMethod != "horizontal" && fillMethod != "vertical")
        throw ContentError("", "", "fillMethod", "unknown fillMethod '" + fillMethod + "' (horizontal, vertical)");
}

void Image::SetFillAmount(float f) { fillAmount = std::clamp(f, 0.0f, 1.0f); }

Vec2 Image::NaturalSize() const {
    Vec2 px;
    // Measures the normal sprite, not the state sprite, so a pressed look does not change the
    // reported size.
    if (!SpriteCache::NaturalSize(sprite.path, px)) return {};
    return px;
}

void Image::DrawWidget(DrawContext& ctx, const WidgetPlacement& p) {
    Color c{color.r * stateTint.r * p.tint.r, color.g * stateTint.g * p.tint.g, color.b * stateTint.b * p.tint.b,
            color.a * stateTint.a * p.tint.a};
    float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (c.a <= 0.002f || fill <= 0) return;
    ScreenQuad q;
    q.center = p.ScreenCenter();
    q.size = p.ScreenSize();
    q.angle = p.rotation;
    q.flipX = p.scale.x < 0;
    q.flipY = p.scale.y < 0;
    const SpriteRef& shown = stateSprite.empty() ? sprite : stateSprite;
    if (preserveAspect && !shown.empty()) {
        Vec2 n;
        if (SpriteCache::NaturalSize(shown.path, n) && n.x > 0 && n.y > 0 && q.size.x > 0 && q.size.y > 0) {
            // The smaller ratio makes both sides fit: a 100x50 picture in a 200x200 quad gives
            // min(2, 4) = 2, so 200x100.
            float k = std::min(q.size.x / n.x, q.size.y / n.y);
            q.size = n * k;
        }
    }
    if (fill < 1) {
        if (fillMethod == "vertical") {
            // A fill of 0.25 keeps v from 0.75 to 1, the bottom quarter.
            q.uvMin.y = 1 - fill;
        } else {
            if (fillMethod != "horizontal") {
                // Shared by all images, so an unknown name is logged once and not on each draw;
                // the fill then goes on as horizontal.
                static std::set<std::string> warned;
                if (warned.insert(fillMethod).second)
                    Log::Warn("image '" + gameObject()->Path() + "': unknown fillMethod '" + fillMethod +
                              "' (horizontal or vertical)");
            }
            q.uvMax.x = fill;
        }
    }
    if (shown.empty())
        ctx.FillQuad(q, c);
    else
        ctx.DrawSpriteQuad(shown.path, q, c);
}

RT_REGISTER(Image);

}  // namespace rt
