#pragma once
// On-screen controls that feed the virtual axes and buttons (engine/input/virtual_input.h).
//
//   ArrowButton: while held, its axis reads exactly its value (+1 or -1); 0 again on release.
//                Calls the scene's "onPress" / "onRelease" method lists (ArrowButtonPressed with
//                the button's own object, ArrowButtonReleased).
//   Joystick:    the knob follows the finger within the ring; both axes in -1..1; on release the
//                axes read 0 at once and the knob springs back to the centre.
//   PushButton:  holds a named button ("Shoot", "Race"): went down / went up on one frame each.
#include <string>
#include <vector>

#include "engine/input/virtual_input.h"
#include "engine/ui/widget_touch.h"
#include "engine/scene/component.h"
#include "engine/ui/widget.h"

namespace rt {

// The widgets sit on a canvas like buttons: a touch on one is "over a widget", and the canvas's
// own press handling stops at them. Their presses come from WidgetTouch, which follows every
// finger, so two of them can be held at once.
class InputWidget : public Component, public WidgetGraphic, public PointerHandler {
public:
    ~InputWidget() override;
    void DrawWidget(DrawContext&, const WidgetPlacement&) override {}  // their Image draws them
    bool CatchesTouches() const override { return true; }
    bool Interactable() const override { return isActiveAndEnabled(); }
    void OnEnable() override;
    void OnDisable() override;
    bool held() const { return finger_ >= 0; }
    int finger() const { return finger_; }  // the finger holding it; -1 when none

protected:
    friend struct WidgetTouch;
    virtual void Press(Vec2 screen, const WidgetRect& rect) = 0;
    virtual void Drag(Vec2 /*screen*/) {}
    virtual void Lift() = 0;  // the finger went up, or the widget went away while held
    // Runs the method calls of a list, as a scene button does.
    static void Call(const std::vector<MethodCall>& calls);
    int finger_ = -1;
    VirtualInput::Source source_ = VirtualInput::NewSource();
};

class ArrowButton : public InputWidget {
    RT_COMPONENT(ArrowButton)
public:
    std::string axis = "Horizontal";
    float value = 1;  // +1 right/up, -1 left/down
    std::vector<MethodCall> onPress, onRelease;
    void Bind(FieldBinder& b) override;

protected:
    void Press(Vec2 screen, const WidgetRect& rect) override;
    void Lift() override;
};

class Joystick : public InputWidget {
    RT_COMPONENT(Joystick)
public:
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    ObjectRef knob;         // empty: the first child
    float radius = 0;       // canvas units the knob may travel; 0: half the ring's width
    float returnTime = 0.1f;  // seconds (real time) the knob takes back to the centre
    void Bind(FieldBinder& b) override;
    void Awake() override;
    // The axes this joystick gives now (-1..1 each).
    Vec2 direction() const { return direction_; }

protected:
    friend struct WidgetTouch;
    void Press(Vec2 screen, const WidgetRect& rect) override;
    void Drag(Vec2 screen) override;
    void Lift() override;
    void SpringBack(float realSeconds);

private:
    GameObject* Knob() const;
    WidgetRect rect_;
    Vec2 direction_;
    Vec3 knobRest_;
    bool restKnown_ = false;
    float returnSpeed_ = 0;
};

class PushButton : public InputWidget {
    RT_COMPONENT(PushButton)
public:
    std::string button = "Shoot";
    void Bind(FieldBinder& b) override;

protected:
    void Press(Vec2 screen, const WidgetRect& rect) override;
    void Lift() override;
};

}  // namespace rt
