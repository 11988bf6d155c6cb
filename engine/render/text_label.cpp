/*
 * Draws a text at its object by converting label sizes to screen pixels, fetching the rendered
 * text from TextRender and placing it as one quad. The vertical scale sets the type size, and a
 * different horizontal scale only stretches the finished picture.
 */
#include "engine/render/text_label.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/scene_loader.h"

namespace rt {

void TextLabel::Bind(FieldBinder& b) {
    b.Field("text", text);
    b.Field("fontSize", fontSize);
    b.Field("color", color);
    b.Field("outlineColor", outlineColor);
    b.Field("outlineWidth", outlineWidth);
    b.Field("alignment", alignment);
    b.Field("width", width);
    b.Field("drawLayer", drawLayer);
    b.Field("order", order);
}

void TextLabel::CheckContent() {
    DrawLayers::Check(drawLayer);
    CheckTextAlign(alignment);
}

void TextLabel::Draw(DrawContext& ctx) {
    if (text.empty() || color.a <= 0.002f) return;
    GameObject* o = gameObject();
    Vec3 scale = o->lossyScale();
    float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    float k = ctx.pixelsPerUnit * 0.01f * sy;  // screen pixels per label pixel
    if (k <= 0 || sx <= 0) return;
    TextStyle style;
    ParseTextAlign(alignment, style.align);
    style.pixelSize = fontSize * k;
    style.outlinePixels = outlineWidth * k;
    // The text is rendered opaque and the alpha is applied to the quad below, so a fade reuses one
    // texture and takes the outline along.
    style.color = {color.r, color.g, color.b, 1};
    style.outlineColor = outlineColor;
    style.wrapPixels = width > 0 ? width * k : 0;
    if (style.pixelSize < 1) return;
    if (ctx.NoteText(text, style)) return;
    TextPicture pic = TextRender::Get(text, style);
    if (!pic.texture) return;
    ScreenQuad q;
    q.center = ctx.WorldToScreen(o->position().xy());
    // At scale (2, 1) the text keeps its height and becomes twice as wide.
    q.size = {pic.width * pic.scale * sx / sy, pic.height * pic.scale};
    q.angle = o->rotation();
    q.flipX = scale.x < 0;
    q.flipY = scale.y < 0;
    ctx.DrawTextureQuad(pic.texture, q, {1, 1, 1, color.a});
}

RT_REGISTER(TextLabel);

}  // namespace rt
