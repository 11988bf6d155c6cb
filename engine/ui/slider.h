#pragma once
// A horizontal slider from 0 to 1. The pointer sets the value anywhere along the slider and
// drags it. `fill` (an object with an Image) gets the value as its fill amount, and `handle`
// (the knob) is moved along the slider's width, `handleInset` canvas units in from each end.
//
//   {"type": "Slider", "value": 0.7, "fill": "Canvas/Volume/Fill", "handle": "Canvas/Volume/Knob",
//    "onValueChanged": [{"target": "SoundManager", "method": "ChangeVolume"}]}
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/widget.h"

namespace rt {

class Slider : public Component, public WidgetGraphic, public PointerHandler {
    RT_COMPONENT(Slider)
public:
    float value = 1;
    bool interactable = true;
    ObjectRef fill, handle;
    float handleInset = 0;
    std::vector<MethodCall> onValueChanged;

    void Bind(FieldBinder& b) override;
    // Clamps to 0..1; calls the value-changed handlers when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void AddOnValueChanged(std::function<void(float)> fn) { changedFns_.push_back(std::move(fn)); }
    void SetInteractable(bool on) { interactable = on; }
    // Places the fill and the knob for the current value.
    void Refresh();

    void Start() override { Refresh(); }
    void DrawWidget(DrawContext&, const WidgetPlacement&) override { Refresh(); }
    bool CatchesTouches() const override { return true; }
    bool Interactable() const override { return interactable && enabled(); }
    void OnPointerDown(const WidgetPointer& p) override;
    void OnPointerDrag(const WidgetPointer& p) override;

private:
    void SetFromPointer(const WidgetPointer& p);
    std::vector<std::function<void(float)>> changedFns_;
};

}  // namespace rt
