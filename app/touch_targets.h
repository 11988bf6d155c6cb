#pragma once
// The things on screen a child would touch: buttons and sliders a tap would reach, objects of
// the world with a collider, and the hints that point at the next thing to do. Screen points in
// pixels; only what lies on the screen.
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/math.h"

namespace TouchTargets {

struct Widget {
    rt::GameObject* object = nullptr;
    rt::Vec2 screen;             // its centre
    rt::Vec2 size;               // on screen, pixels
    bool slider = false, scroll = false;
};

// Buttons, sliders and scroll views that are shown, can be used, and are what a tap at their
// centre reaches (nothing that catches touches lies over them).
std::vector<Widget> UsableWidgets();
// Centres of enabled colliders of active objects, not under a widget.
std::vector<rt::Vec2> WorldThings();
// Active hints: objects named "Hint" or "...Indicator".
std::vector<rt::Vec2> Hints();

}  // namespace TouchTargets
