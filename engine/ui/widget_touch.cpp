/*
 * Routes the frame's touches to the on-screen input widgets. A press ties a finger to the widget
 * it lands on, and that widget gets the drags and the lift wherever the finger goes. Update runs
 * from the afterInput hook and keeps a fixed order: touches, keyboard, VirtualInput::Commit, then
 * the joysticks' spring back.
 */
#include "engine/ui/widget_touch.h"

#include "engine/module/module.h"
#include "engine/ui/input_widgets.h"
#include "engine/input/keyboard_input.h"
#include "engine/input/pointer.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"

namespace rt {

namespace widgets {
std::vector<InputWidget*>& Live();
}

namespace {
bool warnedNoRects = false;

// The top-most live widget under the point: the last one that came on wins.
InputWidget* WidgetAt(Vec2 screen, WidgetRect& rect) {
    auto& live = widgets::Live();
    if (!WidgetTouch::rectOf) {
        if (!live.empty() && !warnedNoRects)
            Log::Warn("input: no screen-widget layout is known; on-screen controls cannot be pressed");
        warnedNoRects = true;
        return nullptr;
    }
    // Counts down with the test before the decrement, so the unsigned index ends at 0 without
    // wrapping.
    for (size_t i = live.size(); i-- > 0;) {
        InputWidget* w = live[i];
        // A held widget is passed over, so a second finger cannot take it from the first.
        if (w->held() || !w->isActiveAndEnabled()) continue;
        WidgetRect r;
        if (!WidgetTouch::rectOf(w->gameObject(), r) || !r.Contains(screen)) continue;
        if (WidgetTouch::reaches && !WidgetTouch::reaches(w->gameObject(), screen)) continue;
        rect = r;
        return w;
    }
    return nullptr;
}

InputWidget* HeldBy(int finger) {
    for (InputWidget* w : widgets::Live())
        if (w->finger() == finger) return w;
    return nullptr;
}
}  // namespace

std::vector<TouchPoint> WidgetTouch::CurrentTouches() {
    if (touches) return touches();
    std::vector<TouchPoint> out;
    for (const Touch& t : Input::touches()) {
        TouchPoint p;
        p.finger = t.finger;
        p.screen = t.screen;
        p.down = t.down;
        p.held = t.held;
        p.up = t.up;
        out.push_back(p);
    }
    return out;
}

void WidgetTouch::Update() {
    for (const TouchPoint& t : CurrentTouches()) {
        InputWidget* w = HeldBy(t.finger);
        // Only a fresh press can take a widget; a finger that went down elsewhere and slides onto
        // one does not press it.
        if (t.down && !w) {
            WidgetRect rect;
            if ((w = WidgetAt(t.screen, rect))) {
                w->finger_ = t.finger;
                w->Press(t.screen, rect);
            }
        } else if (w && t.held) {
            w->Drag(t.screen);
        }
        // Looked up again after the press above, so a touch that goes down and up within one frame
        // is both pressed and lifted.
        if (t.up && (w = HeldBy(t.finger))) w->Lift();
    }
    KeyboardInput::Update();
    VirtualInput::Commit();
    // A copy, so the loop stays valid if the live list changes while it runs.
    std::vector<InputWidget*> live = widgets::Live();
    for (InputWidget* w : live)
        if (auto* j = dynamic_cast<Joystick*>(w)) j->SpringBack(Time::unscaledDeltaTime);
}

namespace {
void InitInput(const EngineOptions&) {
    KeyboardInput::Defaults();
    // Lets each start of the engine give the warning anew.
    warnedNoRects = false;
    EngineHooks::Get().afterInput.push_back([] { WidgetTouch::Update(); });
}
void ShutdownInput() { KeyboardInput::Clear(); }
}  // namespace

RT_ENGINE_MODULE(ui_input_widgets, 50, InitInput, ShutdownInput);

}  // namespace rt
