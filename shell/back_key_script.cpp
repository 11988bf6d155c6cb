#include "shell/back_key_script.h"

#include "engine/input/pointer.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "shell/game_manager.h"

using namespace rt;

namespace {
// The script that listens to the window's focus; one per scene.
ObjectRef& Listener() {
    static ObjectRef listener;
    return listener;
}
}  // namespace

void BackKeyScript::Bind(FieldBinder& b) {
    b.Field("backButtons", backButtons);
    b.Field("pauseButton", pauseButton);
    b.Method("BackPressed", [this] { BackPressed(); });
    b.Method("FocusLost", [this] { FocusLost(); });
}

void BackKeyScript::OnEnable() {
    Listener() = gameObject()->ref();
    // The window's callback only notes the loss; the popup opens in the next frame update, in
    // the frame order every other script relies on.
    Renderer::onFocusLost = [] {
        if (GameObject* o = Listener().get())
            if (BackKeyScript* s = o->GetComponent<BackKeyScript>()) s->focusLost_ = true;
    };
}

void BackKeyScript::OnDisable() {
    if (Listener() == gameObject()->ref()) {
        Listener().Reset();
        Renderer::onFocusLost = nullptr;
    }
}

void BackKeyScript::Update() {
    if (focusLost_) {
        focusLost_ = false;
        FocusLost();
    }
    if (Input::GetKeyDown("Escape")) BackPressed();
}

bool BackKeyScript::Usable(const GameObject* button) {
    if (!button || !button->activeInHierarchy()) return false;
    Button* b = button->GetComponent<Button>();
    if (!b || !b->Interactable()) return false;
    WidgetPlacement placement;
    if (UI::Layout(button, placement)) {
        // Faded out or locked by a group: nobody can see or press it.
        if (!placement.interactable || placement.tint.a <= 0.01f) return false;
    }
    return true;
}

bool BackKeyScript::BackPressed() {
    if (UI::SelectedWidget()) return false;  // a finger is on a button already
    for (ObjectRef& ref : backButtons) {
        GameObject* o = ref.get();
        if (!Usable(o)) continue;
        o->GetComponent<Button>()->Click();
        return true;
    }
    return false;
}

bool BackKeyScript::FocusLost() {
    if (GameManager::gamePaused) return false;  // a popup already holds the game
    GameObject* o = pauseButton.get();
    if (!Usable(o)) return false;
    o->GetComponent<Button>()->Click();
    return true;
}

RT_REGISTER(BackKeyScript);
