/*
 * Turns the settings of canvases, widgets and canvas groups into values a layout can use, and
 * converts points between a placed widget and the screen. Canvas units count from the canvas
 * centre with y up, screen pixels from the top left with y down, so each conversion flips y. An
 * unknown anchor name is rejected by CheckContent with an error, while anchorKind falls back to
 * the centre.
 */
#include "engine/ui/widget.h"

#include <cmath>
#include <set>

#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_loader.h"

namespace rt {

bool ParseAnchor(const std::string& name, Anchor& out) {
    static const std::pair<const char*, Anchor> names[] = {
        {"center", Anchor::Center},       {"centre", Anchor::Center},     {"left", Anchor::Left},
        {"right", Anchor::Right},         {"top", Anchor::Top},           {"bottom", Anchor::Bottom},
        {"topLeft", Anchor::TopLeft},     {"topRight", Anchor::TopRight}, {"bottomLeft", Anchor::BottomLeft},
        {"bottomRight", Anchor::BottomRight}, {"stretch", Anchor::Stretch},
        {"safeArea", Anchor::SafeArea}};
    for (auto& [n, a] : names)
        if (name == n) {
            out = a;
            return true;
        }
    return false;
}

void Canvas::Bind(FieldBinder& b) {
    b.Field("referenceWidth", referenceWidth);
    b.Field("referenceHeight", referenceHeight);
    b.Field("order", order);
}

float Canvas::Scale() const {
    // A zero or negative reference height would break the division, so 1080 stands in. The height
    // alone sets the scale: 540 pixels over 1080 units gives 0.5.
    float ref = referenceHeight > 0 ? referenceHeight : 1080.0f;
    return static_cast<float>(Screen::height) / ref;
}

Vec2 Canvas::Size() const {
    // The height comes out as the reference height again and the width follows the aspect: 2400 x
    // 1200 pixels at 1080 units gives 2160 x 1080.
    float k = Scale();
    return {static_cast<float>(Screen::width) / k, static_cast<float>(Screen::height) / k};
}

void Widget::Bind(FieldBinder& b) {
    b.Field("size", size);
    b.Field("anchor", anchor);
}

void Widget::CheckContent() {
    Anchor a;
    if (!ParseAnchor(anchor, a))
        throw ContentError("", "", "anchor", "unknown anchor '" + anchor + "'");
}

Anchor Widget::anchorKind() const {
    Anchor a = Anchor::Center;
    if (ParseAnchor(anchor, a)) return a;
    static std::set<std::string> warned;
    // insert reports true for a new name only, and the set is shared by all widgets, so a bad name
    // used by many of them is logged once.
    if (warned.insert(anchor).second) {
        std::string where = gameObject() ? gameObject()->Path() : std::string("?");
        Log::Warn("widget '" + where + "': unknown anchor '" + anchor + "', using center");
    }
    return Anchor::Center;
}

void CanvasGroup::Bind(FieldBinder& b) {
    b.Field("alpha", tint.a);
    b.Field("interactable", interactable);
    b.Field("blocksRaycasts", blocksRaycasts);
}

Vec2 WidgetPlacement::ScreenCenter() const {
    return {screenWidth * 0.5f + center.x * canvasScale, screenHeight * 0.5f - center.y * canvasScale};
}

Vec2 WidgetPlacement::ScreenSize() const {
    // A mirrored widget has a negative scale, hence the absolute values. Rotation does not enter
    // into the result.
    return {std::fabs(size.x * scale.x) * canvasScale, std::fabs(size.y * scale.y) * canvasScale};
}

Vec2 WidgetPlacement::ScreenToLocal(Vec2 screen) const {
    // Undoes LocalToScreen in reverse order: pixels, centre, rotation, scale. On a 1920 x 1080
    // screen at canvas scale 1, a widget centred at (100, 0) with scale 2 maps pixel (1160, 540)
    // to 200, then 100, then local x 50.
    Vec2 c{(screen.x - screenWidth * 0.5f) / canvasScale, (screenHeight * 0.5f - screen.y) / canvasScale};
    Vec2 d = c - center;
    float a = -rotation * kDegToRad, cs = std::cos(a), sn = std::sin(a);
    Vec2 r{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    return {scale.x != 0 ? r.x / scale.x : 0.0f, scale.y != 0 ? r.y / scale.y : 0.0f};
}

Vec2 WidgetPlacement::LocalToScreen(Vec2 local) const {
    Vec2 s{local.x * scale.x, local.y * scale.y};
    float a = rotation * kDegToRad, cs = std::cos(a), sn = std::sin(a);
    Vec2 c{center.x + s.x * cs - s.y * sn, center.y + s.x * sn + s.y * cs};
    return {screenWidth * 0.5f + c.x * canvasScale, screenHeight * 0.5f - c.y * canvasScale};
}

bool WidgetPlacement::Contains(Vec2 screen) const {
    // ScreenToLocal gives 0 on an axis of zero scale, which would count as inside, so a widget
    // shrunk to nothing is ruled out first.
    if (scale.x == 0 || scale.y == 0) return false;
    Vec2 l = ScreenToLocal(screen);
    return std::fabs(l.x) <= size.x * 0.5f && std::fabs(l.y) <= size.y * 0.5f;
}

RT_REGISTER(Canvas);
RT_REGISTER(Widget);
RT_REGISTER(CanvasGroup);

}  // namespace rt
