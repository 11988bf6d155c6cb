/*
 * Finds points on screen worth touching, in pixels, from the live world on each call; nothing is
 * kept between calls. Widgets must be laid out, usable and really reached by a press at their
 * centre, while colliders and hints are turned into screen points. In all three searches a point
 * outside the screen is dropped.
 */
#include "app/touch_targets.h"

#include <string>

#include "engine/driver.h"
#include "engine/physics/collider_2d.h"
#include "engine/platform/screen.h"
#include "engine/scene/world.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget.h"

using namespace rt;

namespace TouchTargets {

namespace {
// The far edges are outside: on a screen 800 wide, x = 799.5 is in and x = 800 is out.
bool OnScreen(Vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Screen::width) && p.y < static_cast<float>(Screen::height);
}

// Climbs the parents from o, counting o itself; a null o gives false.
bool IsAtOrBelow(const GameObject* o, const GameObject* top) {
    for (; o; o = o->parent())
        if (o == top) return true;
    return false;
}

bool EndsWith(const std::string& s, const std::string& end) {
    // The size test comes first, as the subtraction would wrap around for a string shorter than
    // the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

std::vector<Widget> UsableWidgets() {
    std::vector<Widget> out;
    World::ForEach(
        [&](GameObject* o) {
            for (auto& c : o->components()) {
                auto* handler = dynamic_cast<PointerHandler*>(c.get());
                if (!handler || !c->enabled() || !handler->Interactable()) continue;
                WidgetPlacement p;
                if (!UI::Layout(o, p) || !p.interactable || !p.blocksRaycasts || p.tint.a <= 0.01f) continue;
                Vec2 centre = p.ScreenCenter();
                if (!OnScreen(centre)) continue;
                // The press goes to the first handler at or above the widget that was touched.
                GameObject* hit = UI::WidgetAt(centre);
                // The hit may be a child such as a label on a button, so it counts when o is found
                // among its parents; a widget of another branch lying on top does not.
                if (!hit || !IsAtOrBelow(hit, o)) continue;
                out.push_back({o, centre, p.ScreenSize(), dynamic_cast<Slider*>(c.get()) != nullptr,
                               dynamic_cast<ScrollView*>(c.get()) != nullptr});
                // One entry for an object, even if it carries several handlers.
                break;
            }
        },
        false);
    return out;
}

std::vector<Vec2> WorldThings() {
    std::vector<Vec2> out;
    for (Collider2D* c : World::FindAll<Collider2D>()) {
        if (!c->enabled()) continue;
        Bounds b = c->bounds();
        if (!b.valid) continue;
        Vec2 p = WorldToScreen(b.Center());
        // A collider whose centre lies under a widget is left out, since the widget would be
        // touched instead.
        if (OnScreen(p) && !UI::IsPointerOverWidget(p)) out.push_back(p);
    }
    return out;
}

std::vector<Vec2> Hints() {
    std::vector<Vec2> out;
    World::ForEach(
        [&](GameObject* o) {
            if (o->name != "Hint" && !EndsWith(o->name, "Indicator")) return;
            // Hints in the world are placed by their position, those on a canvas by their layout,
            // which replaces this first value.
            Vec2 p = UI::CanvasOf(o) ? Vec2{} : WorldToScreen(o->position().xy());
            if (UI::CanvasOf(o)) {
                WidgetPlacement placement;
                if (!UI::Layout(o, placement)) return;
                p = placement.ScreenCenter();
            }
            if (OnScreen(p)) out.push_back(p);
        },
        false);
    return out;
}

}  // namespace TouchTargets
