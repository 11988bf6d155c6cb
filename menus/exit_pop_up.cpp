/*
 * Asks before quitting by switching scene objects on and off. Start hides the panel and its cover,
 * ExitButtonPressed shows them in place of the listed buttons, and NoButton swaps them back. Each
 * object is optional: an empty handle is skipped.
 */
#include "menus/exit_pop_up.h"

#include "engine/audio/audio_source.h"
#include "engine/platform/device.h"
#include "engine/scene/game_object.h"

using namespace rt;

void ExitPopUp::Bind(FieldBinder& b) {
    b.Field("ExitPopBg", ExitPopBg);
    b.Field("blackTexture", blackTexture);
    b.Field("arrayOfButtonsToHide", arrayOfButtonsToHide);
    b.Field("buttonClickSound", buttonClickSound);
    b.Method("ExitButtonPressed", [this] { ExitButtonPressed(); });
    b.Method("YesButton", [this] { YesButton(); });
    b.Method("NoButton", [this] { NoButton(); });
}

void ExitPopUp::Start() {
    if (GameObject* bg = ExitPopBg.get()) bg->SetActive(false);
    if (GameObject* cover = blackTexture.get()) cover->SetActive(false);
}

// The parents count too: a panel switched on under a hidden parent is not open.
bool ExitPopUp::popUpOpen() const {
    GameObject* bg = ExitPopBg.get();
    return bg && bg->activeInHierarchy();
}

void ExitPopUp::ExitButtonPressed() {
    if (GameObject* bg = ExitPopBg.get()) bg->SetActive(true);
    if (GameObject* cover = blackTexture.get()) cover->SetActive(true);
    for (ObjectRef& ref : arrayOfButtonsToHide)
        if (GameObject* o = ref.get()) o->SetActive(false);
}

void ExitPopUp::YesButton() {
    PlayClick();
    Device::Quit();
}

void ExitPopUp::NoButton() {
    PlayClick();
    if (GameObject* bg = ExitPopBg.get()) bg->SetActive(false);
    if (GameObject* cover = blackTexture.get()) cover->SetActive(false);
    // No earlier state is recorded, so every listed object that still exists is shown.
    for (ObjectRef& ref : arrayOfButtonsToHide)
        if (GameObject* o = ref.get()) o->SetActive(true);
}

void ExitPopUp::PlayClick() {
    // The click is optional: without a clip or an active, enabled source the buttons work
    // silently.
    if (buttonClickSound.empty()) return;
    if (AudioSource* source = gameObject()->GetComponent<AudioSource>())
        if (source->isActiveAndEnabled()) source->PlayOneShot(buttonClickSound);
}

RT_REGISTER(ExitPopUp);
