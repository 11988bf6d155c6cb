/*
 * Scrolls a content object vertically behind this widget by dragging, by its scrollbar or by
 * inertia. The lasting state is verticalNormalizedPosition, 1 at the top and 0 at the bottom;
 * Offset and SetOffset convert it to and from canvas units, and Apply turns it into the content's
 * local y. A press records the starting offset, drags move from there and measure a velocity, and
 * Update carries that velocity on after release.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_context.h"
#include "engine/scene/game_object.h"
#include "engine/time/clock.h"
#include "engine/ui/ui.h"

namespace rt {

void ScrollView::Bind(FieldBinder& b) {
    b.Field("content", content);
    b.Field("showScrollbar", showScrollbar);
    b.Field("scrollbarWidth", scrollbarWidth);
    b.Field("scrollbarColor", scrollbarColor);
    b.Field("scrollbarHandleColor", scrollbarHandleColor);
    b.Field("inertia", inertia);
    b.Field("decelerationRate", decelerationRate);
    b.Field("verticalNormalizedPosition", verticalNormalizedPosition);
}

float ScrollView::ViewportHeight() const {
    WidgetPlacement p;
    return UI::Layout(gameObject(), p) ? p.size.y : 0.0f;
}

float ScrollView::ContentHeight() const {
    GameObject* c = content.get();
    WidgetPlacement p;
    return c && UI::Layout(c, p) ? p.size.y : 0.0f;
}

float ScrollView::ScrollRange() const { return std::max(0.0f, ContentHeight() - ViewportHeight()); }

float ScrollView::Offset() const {
    // Distance scrolled down from the top: with a range of 400, position 0.75 gives 100.
    return (1 - std::clamp(verticalNormalizedPosition, 0.0f, 1.0f)) * ScrollRange();
}

void ScrollView::SetOffset(float offset) {
    float range = ScrollRange();
    offset = std::clamp(offset, 0.0f, range);
    // With nothing to scroll the position is 1, the top, which also avoids dividing by zero.
    verticalNormalizedPosition = range > 0 ? 1 - offset / range : 1;
    Apply();
}

void ScrollView::SetNormalizedPosition(float v) {
    verticalNormalizedPosition = std::clamp(v, 0.0f, 1.0f);
    Apply();
}

void ScrollView::Apply() {
    GameObject* c = content.get();
    if (!c) return;
    float vh = ViewportHeight(), ch = ContentHeight();
    float range = std::max(0.0f, ch - vh);
    verticalNormalizedPosition = std::clamp(verticalNormalizedPosition, 0.0f, 1.0f);
    float offset = (1 - verticalNormalizedPosition) * range;
    // The content's top edge sits at the viewport's top edge, moved up by the offset.
    Vec3 lp = c->localPosition();
    // For a viewport of 300, content of 700 and offset of 100 this is 150 - 350 + 100 = -100,
    // which puts the content's top at 250, 100 above the viewport's top at 150.
    lp.y = vh * 0.5f - ch * 0.5f + offset;
    c->SetLocalPosition(lp);
}

void ScrollView::Update() {
    // The decay below only shrinks the speed, so at 15 units per second or less the else branch
    // ends the glide.
    if (!dragging_ && inertia && std::fabs(velocity_) > 15) {
        float dt = Time::unscaledDeltaTime;
        float before = Offset();
        SetOffset(before + velocity_ * dt);
        float after = Offset();
        if (after == before) velocity_ = 0;  // hit an end
        // The rate is the share of speed left after one second, whatever the frame rate: at 0.25,
        // half a second leaves half.
        velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    } else {
        velocity_ = dragging_ ? velocity_ : 0;
        // Applied on idle frames too, so a changed position or content size takes effect.
        Apply();
    }
}

void ScrollView::OnPointerDown(const WidgetPointer& e) {
    dragging_ = true;
    velocity_ = 0;
    startOffset_ = Offset();
    lastLocalY_ = e.pressLocal.y;
    lastTime_ = Time::unscaledTime;
    WidgetPlacement p;
    draggingBar_ = false;
    // The grab zone is two bar widths deep at the right edge: a widget 200 wide with a bar of 10
    // takes presses from x = 80.
    if (showScrollbar && ScrollRange() > 0 && UI::Layout(gameObject(), p))
        draggingBar_ = e.pressLocal.x >= p.size.x * 0.5f - scrollbarWidth * 2;
}

void ScrollView::OnPointerDrag(const WidgetPointer& e) {
    if (!dragging_) return;
    float dy = e.local.y - e.pressLocal.y;
    float before = Offset();
    if (draggingBar_) {
        float vh = ViewportHeight(), ch = ContentHeight();
        // The handle moves against the content, hence the minus: with content three times the
        // viewport's height, dragging down 10 scrolls 30.
        SetOffset(startOffset_ - dy * (vh > 0 ? ch / vh : 1));
    } else {
        SetOffset(startOffset_ + dy);
    }
    double now = Time::unscaledTime;
    float dt = static_cast<float>(now - lastTime_);
    // Two events at the same time would divide by zero, so the old velocity stays.
    if (dt > 0) {
        float v = (Offset() - before) / dt;
        // Blending evens out jumpy finger speeds: 1000 after 500 gives 600 + 200 = 800. A bar drag
        // leaves no glide.
        velocity_ = draggingBar_ ? 0 : 0.6f * v + 0.4f * velocity_;
    }
    lastTime_ = now;
    lastLocalY_ = e.local.y;
}

void ScrollView::OnPointerUp(const WidgetPointer&) {
    dragging_ = false;
    draggingBar_ = false;
    if (!inertia) velocity_ = 0;
}

namespace {

// A rounded bar in the widget's own units.
void Capsule(DrawContext& ctx, const WidgetPlacement& p, Vec2 center, Vec2 size, Color color) {
    if (color.a <= 0.002f || size.x <= 0 || size.y <= 0) return;
    float r = std::min(size.x, size.y) * 0.5f;
    float hx = size.x * 0.5f - r, hy = size.y * 0.5f - r;
    std::vector<Vec2> pts;
    const int n = 8;
    const Vec2 corners[4] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    // Each corner adds a quarter circle that starts where the last one ended in angle, so the
    // points run around the outline in order.
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i <= n; ++i) {
            float a = (q * 90.0f + 90.0f * static_cast<float>(i) / n) * kDegToRad;
            Vec2 local{center.x + corners[q].x + r * std::cos(a), center.y + corners[q].y + r * std::sin(a)};
            pts.push_back(p.LocalToScreen(local));
        }
    ctx.FillPolygon(pts, {color});
}

}  // namespace

void ScrollView::DrawOverChildren(DrawContext& ctx, const WidgetPlacement& p) {
    float range = ScrollRange();
    if (!showScrollbar || range <= 0 || scrollbarWidth <= 0) return;
    float vh = p.size.y, ch = vh + range;
    float margin = scrollbarWidth * 0.5f;
    float trackH = vh - 2 * margin;
    if (trackH <= 0) return;
    float x = p.size.x * 0.5f - margin - scrollbarWidth * 0.5f;
    Color tint = p.tint;
    auto mul = [&](Color c) { return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; };
    Capsule(ctx, p, {x, 0}, {scrollbarWidth, trackH}, mul(scrollbarColor));
    // At least two bar widths, so long content does not shrink it to a sliver. A track of 280 with
    // viewport 300 and content 1200 gives 70.
    float handleH = std::max(trackH * vh / ch, scrollbarWidth * 2);
    float t = Offset() / range;
    // The handle travels only the track's spare length: with track 280 and handle 70, t = 0 gives
    // y = 105 and t = 1 gives -105.
    float y = trackH * 0.5f - handleH * 0.5f - t * (trackH - handleH);
    Capsule(ctx, p, {x, y}, {scrollbarWidth, handleH}, mul(scrollbarHandleColor));
}

RT_REGISTER(ScrollView);

}  // namespace rt
