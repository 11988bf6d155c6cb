/*
 * Draws a string as one aligned picture inside a widget, wrapped or shrunk on request, with an
 * optional rounded plate behind it. DrawWidget converts canvas units to pixels, builds the style,
 * settles the size, gets the picture and only then places it, since each step needs the sizes
 * fixed by the one before. The plate is built from the text's own quad, so it follows the text's
 * size, position and rotation.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/platform/log.h"
#include "engine/render/draw_context.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_loader.h"

namespace rt {

void Text::Bind(FieldBinder& b) {
    b.Field("text", text);
    b.Field("fontSize", fontSize);
    b.Field("color", color);
    b.Field("outlineColor", outlineColor);
    b.Field("outlineWidth", outlineWidth);
    b.Field("alignment", alignment);
    b.Field("wrap", wrap);
    b.Field("shrinkToFit", shrinkToFit);
    b.Field("balanceLines", balanceLines);
    b.Field("plateColor", plateColor);
    b.Field("platePadding", platePadding);
    b.Field("raycastTarget", raycastTarget);
    b.Field("spoken", spoken);
    b.Field("shownFor", shownFor);
}

void Text::SetText(const std::string& t) {
    if (t == text) return;
    text = t;
    if (spoken && isActiveAndEnabled()) Speech::Say(text);
}

void Text::OnEnable() {
    if (spoken) Speech::Say(text);
}

void Text::OnDisable() {
    if (spoken) Speech::Hush(text);
}

void Text::SpokenTexts(std::vector<SpokenText>& out) {
    if (spoken && !text.empty()) out.push_back({text, shownFor, "text"});
}

void Text::CheckContent() {
    CheckTextAlign(alignment);
    if (!(shownFor >= 0)) throw ContentError("", "", "shownFor", "must be 0 or more seconds");
}

namespace {

// A rounded rectangle around a quad's centre, turned with it: convex, as FillPolygon needs.
std::vector<Vec2> RoundedRect(const ScreenQuad& q, Vec2 half, float radius) {
    // A radius above half the shorter side would make the corner centres cross over and fold the
    // outline.
    radius = std::min({radius, half.x, half.y});
    constexpr int kArc = 6;
    const float turn = q.angle * 3.14159265f / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn);
    const Vec2 corners[4] = {{half.x - radius, half.y - radius}, {-(half.x - radius), half.y - radius},
                             {-(half.x - radius), -(half.y - radius)}, {half.x - radius, -(half.y - radius)}};
    std::vector<Vec2> points;
    // Corner k sweeps from k * 90 to k * 90 + 90 degrees in 7 points, so the 28 points run round
    // the outline in order.
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= kArc; ++i) {
            float a = (k * 90.0f + 90.0f * i / kArc) * 3.14159265f / 180.0f;
            // Local y up, turned counter-clockwise; the screen's y runs down.
            Vec2 local{corners[k].x + radius * std::cos(a), corners[k].y + radius * std::sin(a)};
            points.push_back({q.center.x + local.x * c - local.y * s, q.center.y - (local.x * s + local.y * c)});
        }
    return points;
}

}  // namespace

void Text::DrawPlate(DrawContext& ctx, const ScreenQuad& q, float pixelsPerUnit, float tintAlpha) {
    // Padding is smaller above and below: 22 units at 2 pixels per unit add 44 pixels at each side
    // but 17.6 at top and bottom.
    Vec2 half{q.size.x * 0.5f + platePadding * pixelsPerUnit, q.size.y * 0.5f + platePadding * 0.4f * pixelsPerUnit};
    float radius = std::min(half.y, 48 * pixelsPerUnit);
    float edge = 5 * pixelsPerUnit;
    auto fill = [&ctx](const std::vector<Vec2>& pts, Color col) {
        ctx.FillPolygon(pts, std::vector<Color>(pts.size(), col));
    };
    Color rim = outlineColor;
    // The rim is a larger shape drawn first, with the face laid over it. Taking the plate's alpha
    // as well makes both fade together.
    rim.a *= plateColor.a * tintAlpha;
    fill(RoundedRect(q, {half.x + edge, half.y + edge}, radius + edge), rim);
    Color face = plateColor;
    face.a *= tintAlpha;
    fill(RoundedRect(q, half, radius), face);
}

void Text::DrawWidget(DrawContext& ctx, const WidgetPlacement& p) {
    float alpha = color.a * p.tint.a;
    if (text.empty() || alpha <= 0.002f) return;
    float sx = std::fabs(p.scale.x), sy = std::fabs(p.scale.y);
    float k = p.canvasScale * sy;  // pixels per canvas unit of font size
    if (k <= 0 || sx <= 0) return;
    TextStyle style;
    if (!ParseTextAlign(alignment, style.align)) {
        // Shared by all labels, so each unknown alignment name is logged once and not on every
        // frame.
        static std::set<std::string> warned;
        if (warned.insert(alignment).second)
            Log::Warn("text '" + gameObject()->Path() + "': unknown alignment '" + alignment + "' (left, center, right)");
    }
    style.pixelSize = fontSize * k;
    style.outlinePixels = outlineWidth * k;
    // Alpha stays 1 here and is applied to the finished picture at the end, so letters and outline
    // fade as one.
    style.color = {color.r * p.tint.r, color.g * p.tint.g, color.b * p.tint.b, 1};
    style.outlineColor = outlineColor;
    Vec2 box = p.ScreenSize();
    // Lines wrap so that, outline included, they stay inside the widget.
    if (wrap && box.x > 0) style.wrapPixels = std::max(1.0f, box.x - 2 * style.outlinePixels);
    style.balance = balanceLines;
    if (shrinkToFit && box.x > 0 && box.y > 0) {
        auto fits = [&](float size) {
            TextStyle t = style;
            t.pixelSize = size;
            t.outlinePixels = style.outlinePixels * size / style.pixelSize;
            Vec2 m = TextRender::Measure(text, t);
            return m.x <= box.x + 0.5f && m.y <= box.y + 0.5f;
        };
        if (!fits(style.pixelSize)) {
            // The largest size that fits. Wrapping makes the measure jump as lines break, so
            // search the size rather than scale by one measure.
            float lo = 1, hi = style.pixelSize;
            // `hi` is always a size that failed. From 64 the gap of 63 halves to under 0.5 in 7
            // rounds; `lo` is what gets used, so the result errs on the small side.
            for (int i = 0; i < 8 && hi - lo > 0.5f; ++i) {
                float mid = (lo + hi) * 0.5f;
                (fits(mid) ? lo : hi) = mid;
            }
            // The outline must be scaled first, because the ratio needs the old pixelSize.
            style.outlinePixels *= lo / style.pixelSize;
            style.pixelSize = lo;
        }
    }
    if (style.pixelSize < 1) return;
    if (ctx.NoteText(text, style)) return;
    TextPicture pic = TextRender::Get(text, style);
    if (!pic.texture) return;
    ScreenQuad q;
    // The picture is rendered for the vertical scale, so uneven scaling stretches its width: with
    // sx 2 and sy 1, 100 pixels become 200.
    q.size = {pic.width * pic.scale * sx / sy, pic.height * pic.scale};
    // Aligned inside the widget, centred vertically; in the widget's own units first.
    float halfW = p.size.x * 0.5f;
    // Back to the widget's own units, as LocalToScreen applies the scale again. In a widget 400
    // wide, left-aligned text 100 wide is centred at -150.
    float textW = q.size.x / (p.canvasScale * sx);
    float x = 0;
    if (style.align == TextAlign::Left) x = -halfW + textW * 0.5f;
    if (style.align == TextAlign::Right) x = halfW - textW * 0.5f;
    q.center = p.LocalToScreen({x, 0});
    q.angle = p.rotation;
    q.flipX = p.scale.x < 0;
    q.flipY = p.scale.y < 0;
    if (plateColor.a * p.tint.a > 0.002f) DrawPlate(ctx, q, k * std::min(sx, sy) / sy, p.tint.a);
    ctx.DrawTextureQuad(pic.texture, q, {1, 1, 1, alpha});
}

RT_REGISTER(Text);

}  // namespace rt
