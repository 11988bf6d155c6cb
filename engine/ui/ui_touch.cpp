// The input widgets find themselves on screen through the canvas layout and its hit test.
#include <cmath>

#include "engine/module/module.h"
#include "engine/ui/widget_touch.h"
#include "engine/ui/ui.h"

namespace rt {

namespace {
bool RectOf(const GameObject* o, WidgetRect& r) {
    WidgetPlacement p;
    if (!UI::Layout(o, p)) return false;
    r.centre = p.ScreenCenter();
    r.halfSize = p.ScreenSize() * 0.5f;
    r.pixelsPerUnit = p.canvasScale * std::fabs(p.scale.x);
    return true;
}

// Nothing that catches touches lies above the widget there, and its canvas group lets it act.
bool Reaches(const GameObject* o, Vec2 screen) {
    WidgetPlacement p;
    if (!UI::Layout(o, p) || !p.interactable) return false;
    for (const GameObject* hit = UI::WidgetAt(screen); hit; hit = hit->parent())
        if (hit == o) return true;
    return false;
}

void InitUiTouch(const EngineOptions&) {
    WidgetTouch::rectOf = RectOf;
    WidgetTouch::reaches = Reaches;
    WidgetTouch::touches = nullptr;
}
}  // namespace

RT_ENGINE_MODULE(ui_touch, 51, InitUiTouch, nullptr);

}  // namespace rt
