/*
 * Turns pointer events into a pressed state, a look written to an Image, and handler calls.
 * Pointer down, drag and up change two flags, and ApplyLook rebuilds the image's state tint and
 * sprite from them. Run then calls script functions first and content method calls second, the
 * latter delivered by name through InvokeMethodCall. Flags and look are settled before the
 * handlers run, so a handler sees the button's new state.
 */
#include "engine/ui/button.h"

#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

namespace rt {

bool InvokeMethodCall(const MethodCall& call) {
    GameObject* target = call.target.get();
    if (!target) {
        Log::Warn("method call '" + call.method + "': its target object is gone");
        return false;
    }
    std::vector<ObjectRef> owners;
    std::vector<uint64_t> uids;
    // A snapshot of uids: a component that a handler adds is not called in this round, and one it
    // removes is skipped.
    for (auto& c : target->components()) uids.push_back(c->uid());
    bool any = false;
    // Handlers may add or remove components: look each one up again before calling it.
    for (uint64_t uid : uids) {
        GameObject* o = call.target.get();
        if (!o) break;
        for (auto& c : o->components())
            if (c->uid() == uid) {
                if (c->CallMethod(call.method, call.arg, call.number)) any = true;
                break;
            }
    }
    if (!any) Log::Warn("method call: no component of '" + target->Path() + "' has a method '" + call.method + "'");
    return any;
}

void Button::Bind(FieldBinder& b) {
    b.Field("interactable", interactable);
    b.Field("onClick", onClick);
    b.Field("onPress", onPress);
    b.Field("onRelease", onRelease);
    b.Field("image", image);
    b.Field("pressedSprite", pressedSprite);
    b.Field("pressedColor", pressedColor);
    b.Field("disabledColor", disabledColor);
    b.Field("pressedScale", pressedScale);
    b.Method("Click", [this] { Click(); });
}

void Button::RemoveAllListeners() {
    clickFns_.clear();
    pressFns_.clear();
    releaseFns_.clear();
}

Image* Button::TargetImage() const {
    if (GameObject* o = image.get()) return o->GetComponent<Image>();
    return gameObject() ? gameObject()->GetComponent<Image>() : nullptr;
}

void Button::ApplyLook() {
    Image* img = TargetImage();
    if (!img) return;
    // Clearing first lets each call build the look from scratch, and leaves the image plain when
    // the component is disabled.
    img->stateSprite = {};
    img->stateTint = Color{};
    if (!enabled()) return;
    if (!interactable) {
        img->stateTint = disabledColor;
    } else if (showsPressed()) {
        if (!pressedSprite.empty())
            img->stateSprite = pressedSprite;
        else
            img->stateTint = pressedColor;
    }
}

void Button::Run(const std::vector<std::function<void()>>& fns, const std::vector<MethodCall>& calls) {
    // Copies, so a handler may add or remove listeners during the loops; the change counts from
    // the next run.
    auto fnCopy = fns;
    auto callCopy = calls;
    for (auto& fn : fnCopy)
        if (fn) fn();
    for (auto& c : callCopy) InvokeMethodCall(c);
}

void Button::Click() { Run(clickFns_, onClick); }

void Button::OnPointerDown(const WidgetPointer&) {
    pressed_ = true;
    inside_ = true;
    ApplyLook();
    Run(pressFns_, onPress);
}

void Button::OnPointerDrag(const WidgetPointer& p) {
    inside_ = p.inside;
    ApplyLook();
}

void Button::OnPointerUp(const WidgetPointer& p) {
    // Settled before the flags are cleared and before the release handlers run, so one that turns
    // off interactable does not stop this click.
    bool click = pressed_ && p.inside && Interactable();
    pressed_ = false;
    inside_ = false;
    ApplyLook();
    Run(releaseFns_, onRelease);
    if (click) Click();
}

void Button::OnDisable() {
    pressed_ = false;
    inside_ = false;
    if (Image* img = TargetImage()) {
        img->stateSprite = {};
        img->stateTint = Color{};
    }
}

RT_REGISTER(Button);

}  // namespace rt
