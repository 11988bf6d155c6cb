/*
 * Maps a pointer position along the widget to a value from 0 to 1 and moves the fill and knob to
 * match. Presses and drags both reach SetValue, which stores, places and then notifies; drawing
 * calls Refresh too, so a directly written `value` shows without notifying.
 */
#include "engine/ui/slider.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"

namespace rt {

void Slider::Bind(FieldBinder& b) {
    b.Field("value", value);
    b.Field("interactable", interactable);
    b.Field("fill", fill);
    b.Field("handle", handle);
    b.Field("handleInset", handleInset);
    b.Field("onValueChanged", onValueChanged);
}

void Slider::SetValueWithoutNotify(float v) {
    value = std::clamp(v, 0.0f, 1.0f);
    Refresh();
}

void Slider::SetValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value) {
        Refresh();
        return;
    }
    value = v;
    Refresh();
    // The loops run over copies, so a handler that adds another cannot invalidate them.
    auto fns = changedFns_;
    auto calls = onValueChanged;
    for (auto& fn : fns)
        if (fn) fn(value);
    for (auto& c : calls) InvokeMethodCall(c);
}

void Slider::Refresh() {
    value = std::clamp(value, 0.0f, 1.0f);
    if (GameObject* f = fill.get())
        if (Image* img = f->GetComponent<Image>()) img->fillAmount = value;
    GameObject* h = handle.get();
    WidgetPlacement p;
    if (!h || !UI::Layout(gameObject(), p)) return;
    float half = std::max(0.0f, p.size.x * 0.5f - handleInset);
    Vec3 lp = h->localPosition();
    // The knob's x is measured from the slider's centre: width 200 and inset 20 give half 80, so
    // value 0.75 lands at 40.
    lp.x = -half + 2 * half * value;
    h->SetLocalPosition(lp);
}

void Slider::SetFromPointer(const WidgetPointer& e) {
    WidgetPlacement p;
    if (!UI::Layout(gameObject(), p)) return;
    float half = p.size.x * 0.5f - handleInset;
    if (half <= 0) return;
    SetValue((e.local.x + half) / (2 * half));
}

void Slider::OnPointerDown(const WidgetPointer& e) { SetFromPointer(e); }
void Slider::OnPointerDrag(const WidgetPointer& e) { SetFromPointer(e); }

RT_REGISTER(Slider);

}  // namespace rt
