/*
 * Turns held on-screen controls into virtual axis and button values. Each widget writes under its
 * own input source, and finger_ marks it as held. Press starts a hold, Drag follows the finger on
 * a joystick, and Lift puts the values back to rest and clears finger_. Disabling a held widget
 * lifts it too, so its input cannot stay on after it is hidden.
 */
#include "engine/ui/input_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"

namespace rt {

RT_REGISTER(ArrowButton);
RT_REGISTER(Joystick);
RT_REGISTER(PushButton);

namespace widgets {
// Every active and enabled input widget, in the order they came on.
std::vector<InputWidget*>& Live() {
    // Created on first use and not freed, so a widget destroyed while the program exits can still
    // reach the list.
    static std::vector<InputWidget*>* list = new std::vector<InputWidget*>();
    return *list;
}
}  // namespace widgets

InputWidget::~InputWidget() {
    auto& live = widgets::Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Lift is not called here: the derived part is already gone, and in this class the function is
    // pure virtual.
    VirtualInput::Release(source_);
}

void InputWidget::OnEnable() {
    auto& live = widgets::Live();
    // The check keeps a repeated enable from listing the widget twice.
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void InputWidget::OnDisable() {
    auto& live = widgets::Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (held()) Lift();  // hidden while held: nothing stays pressed
    finger_ = -1;
    VirtualInput::Release(source_);
}

void InputWidget::Call(const std::vector<MethodCall>& calls) {
    std::vector<MethodCall> copy = calls;  // a handler may change the list
    for (const MethodCall& call : copy) InvokeMethodCall(call);
}

// ---- arrow button ----

void ArrowButton::Bind(FieldBinder& b) {
    InputWidget::Bind(b);
    b.Field("axis", axis);
    b.Field("value", value);
    b.Field("onPress", onPress);
    b.Field("onRelease", onRelease);
}

void ArrowButton::Press(Vec2, const WidgetRect&) {
    // Set before the handlers run.
    VirtualInput::SetAxis(axis, source_, value);
    Call(onPress);
}

void ArrowButton::Lift() {
    VirtualInput::SetAxis(axis, source_, 0);
    // Cleared before the handlers run: if one disables this widget, OnDisable finds it not held
    // and does not lift it a second time.
    finger_ = -1;
    Call(onRelease);
}

// ---- joystick ----

void Joystick::Bind(FieldBinder& b) {
    InputWidget::Bind(b);
    b.Field("horizontalAxis", horizontalAxis);
    b.Field("verticalAxis", verticalAxis);
    b.Field("knob", knob);
    b.Field("radius", radius);
    b.Field("returnTime", returnTime);
}

void Joystick::Awake() {
    if (GameObject* k = Knob()) {
        knobRest_ = k->localPosition();
        restKnown_ = true;
    }
}

GameObject* Joystick::Knob() const {
    if (GameObject* k = knob.get()) return k;
    GameObject* o = gameObject();
    return o && o->childCount() > 0 ? o->GetChild(0) : nullptr;
}

void Joystick::Press(Vec2 screen, const WidgetRect& rect) {
    rect_ = rect;
    // Awake may have found no knob; this second try records the rest position before Drag moves
    // the knob.
    if (!restKnown_) Awake();
    Drag(screen);
}

void Joystick::Drag(Vec2 screen) {
    float ppu = rect_.pixelsPerUnit > 0 ? rect_.pixelsPerUnit : 1;
    // Without a radius, half the ring's width is converted from pixels: 120 pixels at 2 per unit
    // give a reach of 60.
    float reach = radius > 0 ? radius : rect_.halfSize.x / ppu;  // canvas units
    if (!(reach > 0)) reach = 1;
    // Canvas units, y up, from the ring's centre; the knob stays within the ring.
    Vec2 offset{(screen.x - rect_.centre.x) / ppu, (rect_.centre.y - screen.y) / ppu};
    float len = offset.Length();
    // Scaling the whole vector keeps its direction, which clamping each axis would not: with a
    // reach of 50, (60, 80) has length 100 and becomes (30, 40), so the axes read 0.6 and 0.8.
    if (len > reach) offset = offset * (reach / len);
    direction_ = {std::clamp(offset.x / reach, -1.0f, 1.0f), std::clamp(offset.y / reach, -1.0f, 1.0f)};
    VirtualInput::SetAxis(horizontalAxis, source_, direction_.x);
    VirtualInput::SetAxis(verticalAxis, source_, direction_.y);
    returnSpeed_ = 0;
    if (GameObject* k = Knob()) k->SetLocalPosition(knobRest_ + Vec3(offset, 0));
}

void Joystick::Lift() {
    direction_ = {};
    VirtualInput::SetAxis(horizontalAxis, source_, 0);
    VirtualInput::SetAxis(verticalAxis, source_, 0);
    finger_ = -1;
    GameObject* k = Knob();
    if (!k) return;
    float away = (k->localPosition() - knobRest_).Length();
    if (returnTime > 0) {
        // The speed comes from the distance at release, so the return takes returnTime from
        // anywhere: 30 units in 0.1 s is 300 units per second.
        returnSpeed_ = away / returnTime;
    } else {
        k->SetLocalPosition(knobRest_);
        returnSpeed_ = 0;
    }
}

void Joystick::SpringBack(float realSeconds) {
    if (held() || returnSpeed_ <= 0) return;
    GameObject* k = Knob();
    if (!k) return;
    Vec3 at = MoveTowards(k->localPosition(), knobRest_, returnSpeed_ * realSeconds);
    k->SetLocalPosition(at);
    if (at == knobRest_) returnSpeed_ = 0;
}

// ---- push button ----

void PushButton::Bind(FieldBinder& b) {
    InputWidget::Bind(b);
    b.Field("button", button);
}

void PushButton::Press(Vec2, const WidgetRect&) { VirtualInput::SetButton(button, source_, true); }

void PushButton::Lift() {
    VirtualInput::SetButton(button, source_, false);
    finger_ = -1;
}

}  // namespace rt
