#pragma once
// A button: press, release and click (released over it). Its look comes from an Image (its own,
// or `image`): while pressed it shows `pressedSprite` if set, else the darker `pressedColor`, and
// shrinks to `pressedScale`; when not interactable it is tinted `disabledColor`.
//
//   {"type": "Button", "onClick": [{"target": "Main Camera", "method": "PlayButtonPressed"}],
//    "pressedSprite": "common/button-play-pressed.svg"}
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/widget.h"

namespace rt {

class Image;

class Button : public Component, public WidgetGraphic, public PointerHandler {
    RT_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<MethodCall> onClick, onPress, onRelease;  // called on every component that has the method
    ObjectRef image;  // the Image that shows the state; empty: this object's
    SpriteRef pressedSprite;
    Color pressedColor{0.82f, 0.82f, 0.82f, 1};
    Color disabledColor{0.7f, 0.7f, 0.7f, 0.6f};
    float pressedScale = 0.95f;

    void Bind(FieldBinder& b) override;
    void SetInteractable(bool on) { interactable = on; }

    // Script callbacks, called before the content's method lists.
    void AddOnClick(std::function<void()> fn) { clickFns_.push_back(std::move(fn)); }
    void AddOnPress(std::function<void()> fn) { pressFns_.push_back(std::move(fn)); }
    void AddOnRelease(std::function<void()> fn) { releaseFns_.push_back(std::move(fn)); }
    void RemoveAllListeners();
    // Runs the click handlers as a tap would (no pointer needed).
    void Click();

    bool pressed() const { return pressed_; }      // held down by the pointer
    bool showsPressed() const { return pressed_ && inside_; }
    float LookScale() const { return showsPressed() ? pressedScale : 1.0f; }
    Image* TargetImage() const;
    void ApplyLook();

    void OnDisable() override;
    void DrawWidget(DrawContext&, const WidgetPlacement&) override {}
    bool CatchesTouches() const override { return true; }
    bool Interactable() const override { return interactable && enabled(); }
    void OnPointerDown(const WidgetPointer& p) override;
    void OnPointerDrag(const WidgetPointer& p) override;
    void OnPointerUp(const WidgetPointer& p) override;

private:
    void Run(const std::vector<std::function<void()>>& fns, const std::vector<MethodCall>& calls);
    std::vector<std::function<void()>> clickFns_, pressFns_, releaseFns_;
    bool pressed_ = false, inside_ = false;
};

// Calls a content method on every component of the target object that binds it; false (with a
// warning) when none does.
bool InvokeMethodCall(const MethodCall& call);

}  // namespace rt
