#include "shell/back_key_script.h"

#include <algorithm>

#include "engine/input/pointer.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "shell/game_manager.h"

using namespace rt;

void BackKeyScript::Bind(FieldBinder& b) {
    b.Field("backButtons", backButtons);
    b.Field("pauseButton", pauseButton);
    b.Field("priority", priority);
    b.Method("BackPressed", [] { BackPressed(); });
    b.Method("FocusLost", [] { FocusLost(); });
}

void BackKeyScript::OnEnable() {
    enabled_.push_back(this);
    // The window's callback only notes the loss; the popup opens in the next frame update, in
    // the frame order every other script relies on.
    Renderer::onFocusLost = [] { focusLostPending_ = true; };
}

void BackKeyScript::OnDisable() { std::erase(enabled_, this); }

void BackKeyScript::Update() {
    // One enabled script answers for all of them (found without a search of the scene).
    if (enabled_.empty() || enabled_.front() != this) return;
    if (focusLostPending_) {
        focusLostPending_ = false;
        FocusLost();
    }
    if (Input::GetKeyDown("Escape")) BackPressed();
}

std::vector<BackKeyScript*> BackKeyScript::ByPriority() {
    std::vector<BackKeyScript*> scripts;
    for (BackKeyScript* s : World::FindAll<BackKeyScript>())
        if (s->isActiveAndEnabled()) scripts.push_back(s);
    std::stable_sort(scripts.begin(), scripts.end(),
                     [](const BackKeyScript* a, const BackKeyScript* b) { return a->priority > b->priority; });
    return scripts;
}

bool BackKeyScript::Usable(const GameObject* button) {
    if (!button || !button->activeInHierarchy()) return false;
    Button* b = button->GetComponent<Button>();
    if (!b || !b->Interactable()) return false;
    WidgetPlacement placement;
    if (UI::Layout(button, placement)) {
        // Locked or faded out by a group: nobody can see or press it.
        if (!placement.interactable || placement.tint.a <= 0.01f) return false;
    }
    if (Image* image = b->TargetImage())
        if (image->color.a <= 0.01f) return false;
    return true;
}

bool BackKeyScript::PressFirstUsable() {
    for (ObjectRef& ref : backButtons) {
        GameObject* o = ref.get();
        if (!Usable(o)) continue;
        o->GetComponent<Button>()->Click();
        return true;
    }
    return false;
}

bool BackKeyScript::BackPressed() {
    if (UI::SelectedWidget()) return false;  // a finger is on a button already
    for (BackKeyScript* s : ByPriority())
        if (s->PressFirstUsable()) return true;
    return false;
}

bool BackKeyScript::FocusLost() {
    for (BackKeyScript* s : ByPriority()) {
        if (GameManager::gamePaused) return false;  // a popup already holds the game
        GameObject* o = s->pauseButton.get();
        if (!Usable(o)) continue;
        o->GetComponent<Button>()->Click();
        return true;
    }
    return false;
}

RT_REGISTER(BackKeyScript);
