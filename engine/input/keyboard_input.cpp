/*
 * Turns held keys into values for the virtual axes and buttons. The bindings sit in one static
 * table, and a new binding gets its own VirtualInput source, under which Update writes its value.
 * Update reads the keys sampled by Input::BeginFrame, so it has to run after it.
 */
#include "engine/input/keyboard_input.h"

#include "engine/input/pointer.h"
#include "engine/input/virtual_input.h"

namespace rt {

namespace {
struct AxisKeys {
    std::string axis;
    std::vector<std::string> negative, positive;
    VirtualInput::Source source;
};
struct ButtonKeys {
    std::string button;
    std::vector<std::string> keys;
    VirtualInput::Source source;
};
struct Bindings {
    std::vector<AxisKeys> axes;
    std::vector<ButtonKeys> buttons;
};
Bindings& B() {
    static Bindings b;
    return b;
}
bool AnyHeld(const std::vector<std::string>& keys) {
    for (auto& k : keys)
        if (Input::GetKey(k)) return true;
    return false;
}
}  // namespace

void KeyboardInput::BindAxis(const std::string& axis, std::vector<std::string> negative,
                             std::vector<std::string> positive) {
    // Rebinding keeps the entry and its source, so the next Update overwrites the old value
    // instead of adding a second one.
    for (auto& a : B().axes)
        if (a.axis == axis) {
            a.negative = std::move(negative);
            a.positive = std::move(positive);
            return;
        }
    B().axes.push_back({axis, std::move(negative), std::move(positive), VirtualInput::NewSource()});
}

void KeyboardInput::BindButton(const std::string& button, std::vector<std::string> keys) {
    for (auto& b : B().buttons)
        if (b.button == button) {
            b.keys = std::move(keys);
            return;
        }
    B().buttons.push_back({button, std::move(keys), VirtualInput::NewSource()});
}

void KeyboardInput::Clear() {
    // Release comes before the table is emptied, because the sources are stored only there.
    for (auto& a : B().axes) VirtualInput::Release(a.source);
    for (auto& b : B().buttons) VirtualInput::Release(b.source);
    B() = {};
}

void KeyboardInput::Defaults() {
    Clear();
    // Switches the keyboard back on even if it had been disabled.
    enabled = true;
    BindAxis("Horizontal", {"Left", "A"}, {"Right", "D"});
    BindAxis("Vertical", {"Down", "S"}, {"Up", "W"});
    BindButton("Shoot", {"Space"});
    BindButton("Race", {"R"});
}

void KeyboardInput::Update() {
    for (auto& a : B().axes) {
        // While disabled it still writes 0, so a key held at that moment does not leave the axis
        // deflected.
        float v = enabled ? (AnyHeld(a.positive) ? 1.0f : 0.0f) - (AnyHeld(a.negative) ? 1.0f : 0.0f) : 0.0f;
        VirtualInput::SetAxis(a.axis, a.source, v);
    }
    for (auto& b : B().buttons) VirtualInput::SetButton(b.button, b.source, enabled && AnyHeld(b.keys));
}

}  // namespace rt
