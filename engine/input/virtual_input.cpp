/*
 * Merges the input of several sources into named axes and buttons. The setters keep one share per
 * source and mark button edges as pending; BeginFrame and Commit move pending edges into the flags
 * that GetButtonDown and GetButtonUp read. All state is static and shared, so the frame has to
 * call BeginFrame before its widgets feed in and Commit after them.
 */
#include "engine/input/virtual_input.h"

#include <algorithm>
#include <cmath>

namespace rt {

float VirtualInput::GetAxis(const std::string& name) {
    auto it = axes_.find(name);
    if (it == axes_.end()) return 0.0f;
    float sum = 0;
    for (auto& [source, value] : it->second) sum += value;
    return std::clamp(sum, -1.0f, 1.0f);
}

void VirtualInput::SetAxis(const std::string& name, Source source, float value) {
    // NaN would pass through std::clamp and spoil the sum of all sources, so it counts as let go;
    // an infinity becomes 0 too, not 1.
    if (!std::isfinite(value)) value = 0;
    value = std::clamp(value, -1.0f, 1.0f);
    auto& shares = axes_[name];
    if (value == 0)
        shares.erase(source);
    else
        shares[source] = value;
}

bool VirtualInput::GetButton(const std::string& name) {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}

bool VirtualInput::GetButtonDown(const std::string& name) {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}

bool VirtualInput::GetButtonUp(const std::string& name) {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.up;
}

void VirtualInput::Update(ButtonState& s) {
    bool held = false;
    for (auto& [source, h] : s.holders) held = held || h;
    // An edge needs a change of the merged state, so a second source pressing a held button adds
    // none.
    if (held && !s.held) s.pendingDown = true;
    if (!held && s.held) s.pendingUp = true;
    s.held = held;
}

void VirtualInput::SetButton(const std::string& name, Source source, bool held) {
    ButtonState& s = buttons_[name];
    if (held)
        s.holders[source] = true;
    else
        s.holders.erase(source);
    Update(s);
}

void VirtualInput::Release(Source source) {
    for (auto& [name, shares] : axes_) shares.erase(source);
    for (auto& [name, s] : buttons_)
        if (s.holders.erase(source)) Update(s);
}

VirtualInput::Source VirtualInput::NewSource() { return nextSource_++; }

void VirtualInput::BeginFrame() {
    for (auto& [name, s] : buttons_) {
        s.down = s.pendingDown;
        s.up = s.pendingUp;
        s.pendingDown = s.pendingUp = false;
    }
}

void VirtualInput::Commit() {
    for (auto& [name, s] : buttons_) {
        // Or-ing keeps the edges BeginFrame has already shown this frame; plain assignment would
        // drop them.
        s.down = s.down || s.pendingDown;
        s.up = s.up || s.pendingUp;
        s.pendingDown = s.pendingUp = false;
    }
}

void VirtualInput::Reset() {
    axes_.clear();
    buttons_.clear();
}

}  // namespace rt
