#pragma once
// Named virtual axes ("Horizontal", "Vertical") and buttons ("Shoot", "Race"), fed by on-screen
// arrow buttons, joysticks, push buttons and, on desktop, the keyboard.
//
// Every feeder writes its own share under a source id: an axis reads the sum of its shares
// clamped to -1..1 (a held arrow button gives exactly +1 or -1, nothing held gives 0), a button
// is held while any source holds it. Went-down and went-up each last exactly one frame.
#include <cstdint>
#include <map>
#include <string>

namespace rt {

class VirtualInput {
public:
    using Source = uint64_t;
    static constexpr Source kScript = 0;  // the share of SetAxis / SetButton without a source

    static float GetAxis(const std::string& name);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);

    static void SetAxis(const std::string& name, float value) { SetAxis(name, kScript, value); }
    static void SetButton(const std::string& name, bool held) { SetButton(name, kScript, held); }
    static void SetAxis(const std::string& name, Source source, float value);
    static void SetButton(const std::string& name, Source source, bool held);
    // Takes back every share of a source (a widget that goes away while held).
    static void Release(Source source);
    static Source NewSource();

    // Step 1 of the frame, before the widgets: last frame's went-down / went-up end, and changes
    // made since then (by scripts) show now.
    static void BeginFrame();
    // After the widgets and keys of this frame: their changes show in this same frame.
    static void Commit();
    static void Reset();

private:
    struct ButtonState {
        std::map<Source, bool> holders;
        bool held = false, down = false, up = false, pendingDown = false, pendingUp = false;
    };
    static void Update(ButtonState& s);
    static inline std::map<std::string, std::map<Source, float>> axes_;
    static inline std::map<std::string, ButtonState> buttons_;
    static inline Source nextSource_ = 1;
};

}  // namespace rt
