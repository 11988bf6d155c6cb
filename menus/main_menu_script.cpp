/*
 * Runs the menu's entrance as a chain of tweens and its exit as a fade into another scene. Start
 * launches two independent strands: the truck drives in and ends in TruckArrived, while the title
 * drops and leads through ActivateButton to buttons that respond. The tween lengths derive from
 * GameManager::gameSpeed. Once leaving_ is set, a late end of the entrance can no longer switch
 * the buttons on again.
 */
#include "menus/main_menu_script.h"

#include <algorithm>

#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "menus/rate_us_script.h"
#include "shell/game_manager.h"
#include "shell/scene_change.h"
#include "shell/sound_manager.h"

using namespace rt;

namespace {
// A null object or too few children gives null, so calls can be nested without checks in between,
// as WheelAnimation does.
GameObject* ChildOf(GameObject* o, size_t index) {
    return o && o->childCount() > index ? o->GetChild(index) : nullptr;
}
Animator* WheelAnimation(GameObject* truck) { 
    GameObject* wheels = ChildOf(ChildOf(truck, 0), 0);
    return wheels ? wheels->GetComponent<Animator>() : nullptr;
}
}  // namespace

void MainMenuScript::Bind(FieldBinder& b) {
    b.Field("truck", truck);
    b.Field("title", title);
    b.Field("playButton", playButton);
    b.Field("rateUsButton", rateUsButton);
    b.Field("settingButton", settingButton);
    b.Field("ppButton", ppButton);
    b.Field("exitButton", exitButton);
    b.Field("exit", exit);
    b.Field("dirtPS", dirtPS);
    b.Field("bgMusicInstance", bgMusicInstance);
    b.Field("grownUpGate", grownUpGate);
    b.Method("OnClickPlayButton", [this] { OnClickPlayButton(); });
    b.Method("OnClickRateUs", [this] { OnClickRateUs(); });
    b.Method("ActivateButton", [this] { ActivateButton(); });
}

// An empty handle passes; only an assigned music object has its name checked.
void MainMenuScript::CheckContent() {
    GameObject* music = bgMusicInstance.get();
    if (music && music->name != kMusicObjectName)
        throw ContentError("", "", "bgMusicInstance",
                           "the menu music is object '" + music->name + "', but the music switch and volume find "
                           "the music by the name \"" + kMusicObjectName + "\"");
}

void MainMenuScript::Start() {
    Device::KeepScreenOn(true);
    StartMenuMusic(bgMusic, bgMusicInstance);

    const float speed = GameManager::gameSpeed;
    if (GameObject* t = truck.get()) {
        if (Animator* wheels = WheelAnimation(t)) wheels->SetEnabled(true);
        Vec3 p = t->position();
        // The truck takes 1.5 longer than the title: at a gameSpeed of 1 the title lands after 1
        // and the truck stops after 2.5.
        Tween::Move(t, Vec3(TruckStopX(), p.y, 0), speed + 1.5f).OnComplete([this] { TruckArrived(); });
    }
    // The buttons depend on the title's landing, so without a title that step is started directly.
    if (GameObject* t = title.get()) {
        Vec3 p = t->position();
        Tween::Move(t, Vec3(p.x, kTitleY, 0), speed).OnComplete([this] { ActivateButton(); });
    } else {
        ActivateButton();
    }
}

float MainMenuScript::TruckStopX() {
    // -7.13 keeps the truck on a 16:9 screen and wider ones; on narrower screens (4:3 tablets)
    // it stops with its back still in view.
    float stop = kTruckStopX;
    // The larger x is further right. With the camera at 0 and a half width of 7, the edge gives -7
    // + 2.35 = -4.65, which beats -7.13; with a half width of 10 it gives -7.65 and the constant
    // holds. The two meet at a half width of 9.48.
    if (Camera* cam = Camera::main()) stop = std::max(stop, cam->gameObject()->position().x - cam->HalfWidth() + kTruckHalfWidth);
    return stop;
}

void MainMenuScript::TruckArrived() {
    GameObject* t = truck.get();
    if (!t) return;
    if (Animator* wheels = WheelAnimation(t)) {
        wheels->Reset();
        wheels->SetEnabled(false);
    }
    GameObject* part = ChildOf(t, 1);
    if (!part) return;
    Tween::Rotate(part, 0, GameManager::gameSpeed).OnComplete([this] {
        // Looked up again from the handle, since the truck or its parts may be gone by the time
        // the tween ends.
        GameObject* p = ChildOf(truck.get(), 1);
        if (GameObject* animated = ChildOf(p, 0))
            if (Animator* a = animated->GetComponent<Animator>()) a->SetEnabled(true);
        if (ParticleSystem* dust = dirtPS.get()) dust->Play();
    });
}

// The rest of the entrance hangs on the play button: its slide starts the fades, and they lead to
// the buttons being switched on.
void MainMenuScript::ActivateButton() {
    Button* play = playButton.get();
    if (!play) return;
    const float speed = GameManager::gameSpeed;
    GameObject* playObject = play->gameObject();
    Vec3 lp = playObject->localPosition();
    Tween::MoveLocal(playObject, Vec3(lp.x, kPlayButtonY, 0), speed + 0.5f).OnComplete([this] {
        const float fade = GameManager::gameSpeed - 0.25f;
        for (Ref<Button>* small : {&rateUsButton, &ppButton, &exitButton})
            if (Button* b = small->get()) Tween::Alpha(b->gameObject(), 1, fade);
        auto activate = [this] {
            // Play may have been chosen during the fades; without this test the buttons would
            // respond again while the menu is being left.
            if (leaving_) return;
            for (Ref<Button>* any : {&playButton, &rateUsButton, &settingButton, &ppButton, &exitButton})
                if (Button* b = any->get()) b->SetInteractable(true);
            if (Button* p = playButton.get())
                if (Animator* idle = p->gameObject()->GetComponent<Animator>()) idle->SetEnabled(true);
            buttonsActive_ = true;
        };
        // The fades share one length, so the settings button's alone reports the end for all of
        // them. Without that button the others are switched on at once, while still fading in.
        if (Button* settings = settingButton.get())
            Tween::Alpha(settings->gameObject(), 1, fade).OnComplete(activate);
        else
            activate();
    });
}

void MainMenuScript::OnClickPlayButton() {
    if (leaving_) return;
    // Set before anything else, so a second press cannot start a second scene change.
    leaving_ = true;
    SceneChange::Begin();  // the menu is being left from the press on
    buttonsActive_ = false;
    if (Button* play = playButton.get()) {
        GameObject* o = play->gameObject();
        if (Animator* idle = o->GetComponent<Animator>()) idle->SetEnabled(false);
        play->SetInteractable(false);
        // Upright and at full size again, in case the idle animation stopped midway. The animator
        // is switched off first so that it cannot move the button afterwards.
        o->SetLocalRotation(0);
        o->SetLocalScale(1);
    }
    for (Ref<Button>* small : {&rateUsButton, &settingButton, &ppButton, &exitButton})
        if (Button* b = small->get()) b->SetInteractable(false);
    if (GameObject* e = exit.get()) e->SetActive(false);
    const float speed = GameManager::gameSpeed;
    for (Ref<Button>* any : {&playButton, &settingButton, &ppButton, &exitButton})
        if (Button* b = any->get()) Tween::Alpha(b->gameObject(), 0, speed);
    // Only the rate button's fade starts the scene change; the other fades have the same length.
    // Without that button the change starts at once.
    auto go = [this] { StartRoutine(SceneChangeRoutine(1)); };
    if (Button* rate = rateUsButton.get())
        Tween::Alpha(rate->gameObject(), 0, speed).OnComplete(go);
    else
        go();
}

void MainMenuScript::OnClickRateUs() {
    // The opening of the page is passed on as an action; a GrownUpGate runs it only after the
    // right digits.
    LinkGate::Through(grownUpGate, [] { Device::OpenURL(StoreListingAddress()); });
}

RT_REGISTER(MainMenuScript);
