#pragma once
// How the on-screen input widgets (arrow buttons, joystick, push buttons) see touches and find
// themselves on screen. The screen-widget module supplies the rectangles and the "is this widget
// the one under the finger" test; tests may supply their own.
#include <functional>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/math.h"

namespace rt {

// A widget's rectangle on screen: pixels, origin top-left, y down.
struct WidgetRect {
    Vec2 centre;
    Vec2 halfSize;
    float pixelsPerUnit = 1;  // screen pixels per canvas unit
    bool Contains(Vec2 p) const {
        return p.x >= centre.x - halfSize.x && p.x <= centre.x + halfSize.x &&
               p.y >= centre.y - halfSize.y && p.y <= centre.y + halfSize.y;
    }
};

// One finger (or the mouse) this frame.
struct TouchPoint {
    int finger = 0;  // 0: the mouse or the first finger
    Vec2 screen;     // pixels
    bool down = false, held = false, up = false;
};

struct WidgetTouch {
    // The widget's screen rectangle; false when the object is not laid out on a canvas.
    static inline std::function<bool(const GameObject*, WidgetRect&)> rectOf;
    // Optional: whether a press at this screen point reaches the widget (nothing drawn above it
    // catches the touch). Unset: the rectangle alone decides.
    static inline std::function<bool(const GameObject*, Vec2)> reaches;
    // This frame's touches; unset: the primary pointer of rt::Input.
    static inline std::function<std::vector<TouchPoint>()> touches;

    static std::vector<TouchPoint> CurrentTouches();
    // Presses, drags and releases the widgets; then the keyboard; then the frame's changes show.
    // The input module runs it each frame right after input sampling.
    static void Update();
};

}  // namespace rt
