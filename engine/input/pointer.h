#pragma once
// Pointer (mouse or first finger) and keyboard, sampled once per frame in step 1.
// Screen points are in pixels with the origin at the top-left corner of the screen.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/math.h"

namespace rt {

struct PointerEvent {
    enum Type { Down, Move, Up } type = Move;
    Vec2 screen;    // pixels
    int finger = 0;  // 0 for the mouse or the first finger
};

// One finger (finger 0 is the primary pointer: the mouse or the first finger).
struct Touch {
    int finger = 0;
    Vec2 screen;
    bool down = false, held = false, up = false;  // went down / is held / went up this frame
};

struct KeyEvent {
    std::string key;  // "Left", "Right", "Up", "Down", "Space", "Escape", "A" ... "Z"
    bool down = true;
};

class Input {
public:
    // Feeding (platform events, the test driver, replays).
    static void Queue(const PointerEvent& e);
    static void Queue(const KeyEvent& e);
    // Step 1: takes queued events up to the first change that would hide another one
    // (a press and its release always land on different frames).
    static void BeginFrame();
    static void Reset();

    static bool GetMouseButtonDown(int button = 0) { return button == 0 && wentDown_; }
    static bool GetMouseButtonUp(int button = 0) { return button == 0 && wentUp_; }
    static bool GetMouseButton(int button = 0) { return button == 0 && held_; }
    static Vec3 mousePosition() { return Vec3(position_, 0); }
    static int touchCount() {
        int n = 0;
        for (auto& t : touches_) n += t.held ? 1 : 0;
        return n;
    }
    // Every finger seen this frame: held ones, and those that went up this frame.
    static const std::vector<Touch>& touches() { return touches_; }

    // When false, fingers other than the first are ignored.
    static inline bool multiTouchEnabled = true;

    static bool GetKey(const std::string& key) { return keys_.count(key) > 0; }
    static bool GetKeyDown(const std::string& key) { return keysDown_.count(key) > 0; }
    static bool GetKeyUp(const std::string& key) { return keysUp_.count(key) > 0; }

private:
    static inline std::deque<PointerEvent> pointerQueue_;
    static inline std::deque<KeyEvent> keyQueue_;
    static inline bool wentDown_ = false, wentUp_ = false, held_ = false;
    static inline Vec2 position_;
    static inline std::vector<Touch> touches_;
    static inline std::set<std::string> keys_, keysDown_, keysUp_;
};

}  // namespace rt
