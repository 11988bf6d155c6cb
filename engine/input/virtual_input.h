#pragma once
// Named virtual axes ("Horizontal", "Vertical") and buttons ("Shoot", "Race"), fed by on-screen
// arrow buttons, joysticks, push buttons and, on desktop, the keyboard.
#include <map>
#include <string>

namespace rt {

class VirtualInput {
public:
    static float GetAxis(const std::string& name);
    static void SetAxis(const std::string& name, float value);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);
    static void SetButton(const std::string& name, bool held);
    // Step 1 of the frame: went-down / went-up flags last exactly one frame.
    static void BeginFrame();
    static void Reset();

private:
    struct ButtonState {
        bool held = false, down = false, up = false, pendingDown = false, pendingUp = false;
    };
    static inline std::map<std::string, float> axes_;
    static inline std::map<std::string, ButtonState> buttons_;
};

}  // namespace rt
