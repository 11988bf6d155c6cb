#include "engine/input/virtual_input.h"

#include <algorithm>

namespace rt {

float VirtualInput::GetAxis(const std::string& name) {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void VirtualInput::SetAxis(const std::string& name, float value) {
    axes_[name] = std::clamp(value, -1.0f, 1.0f);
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

void VirtualInput::SetButton(const std::string& name, bool held) {
    ButtonState& s = buttons_[name];
    if (held && !s.held) s.pendingDown = true;
    if (!held && s.held) s.pendingUp = true;
    s.held = held;
}

void VirtualInput::BeginFrame() {
    for (auto& [name, s] : buttons_) {
        s.down = s.pendingDown;
        s.up = s.pendingUp;
        s.pendingDown = s.pendingUp = false;
    }
}

void VirtualInput::Reset() {
    axes_.clear();
    buttons_.clear();
}

}  // namespace rt
