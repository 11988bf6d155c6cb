#pragma once
// The widget pointer and hit test. Widget input is handled right after input sampling, so a
// click runs its handlers before the scripts' frame update of the same frame.
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/widget.h"

namespace rt {

class UI {
public:
    // Whether the pointer is over an active widget that catches touches (an image with
    // "catchesTouches", a button, a slider, a scroll view), topmost first.
    static bool IsPointerOverWidget();
    static bool IsPointerOverWidget(Vec2 screen);
    // The topmost widget that catches touches at a screen point; nullptr when none.
    static GameObject* WidgetAt(Vec2 screen);
    // The widget being pressed (a button or slider under a held pointer); nullptr when none.
    static GameObject* SelectedWidget();

    // Where a widget is on the screen; false when the object is not under an active canvas.
    static bool Layout(const GameObject* object, WidgetPlacement& out);
    // The world point (z 0) under a widget's centre, through the main camera; a world object's
    // own position. For effects that play where a widget is shown.
    static Vec3 WorldPointOf(const GameObject* object);
    // The canvas that holds an object; nullptr when none.
    static Canvas* CanvasOf(const GameObject* object);

    // Engine internal.
    static void HandleInput();
    static void Draw(DrawContext& context);
    static void Reset();
    static bool WidgetScreenPoint(const GameObject* object, Vec2& out);
};

}  // namespace rt
