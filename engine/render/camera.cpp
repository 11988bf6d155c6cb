/*
 * Tracks the enabled cameras in the order they were enabled and converts between screen pixels and
 * world units. orthographicSize is half the visible height in world units; the width follows from
 * the screen's shape.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/platform/screen.h"

namespace rt {

void Camera::Bind(FieldBinder& b) {
    b.Field("orthographicSize", orthographicSize);
    b.Field("background", background);
}

void Camera::OnEnable() { enabled_.push_back(this); }

void Camera::OnDisable() { std::erase(enabled_, this); }

Camera* Camera::main() {
    // The first enabled camera with the tag wins; without one, the camera enabled earliest serves,
    // and null means none is enabled.
    for (Camera* c : enabled_)
        if (c->gameObject()->tag == "MainCamera") return c;
    return enabled_.empty() ? nullptr : enabled_.front();
}

float Camera::HalfWidth() const {
    return orthographicSize * static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 c = gameObject()->position();
    // With size 5 and height 720, a pixel is 10/720 units. Screen y grows downwards and world y
    // upwards, hence the minus: pixel row 0 lies 5 units above the centre.
    float unitsPerPixel = 2 * orthographicSize / static_cast<float>(Screen::height);
    return {c.x + (screen.x - Screen::width * 0.5f) * unitsPerPixel,
            c.y - (screen.y - Screen::height * 0.5f) * unitsPerPixel, 0};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 c = gameObject()->position();
    // The inverse of the scale in ScreenToWorldPoint; the two must change together.
    float pixelsPerUnit = static_cast<float>(Screen::height) / (2 * orthographicSize);
    return {Screen::width * 0.5f + (world.x - c.x) * pixelsPerUnit,
            Screen::height * 0.5f - (world.y - c.y) * pixelsPerUnit, 0};
}

RT_REGISTER(Camera);

}  // namespace rt
