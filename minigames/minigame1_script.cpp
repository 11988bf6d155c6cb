/*
 * Runs the player's side of the car battle from instructions to fight to win or loss. ShowText and
 * WaitForFewMoment take turns until the texts run out, then PerformNextTask sets gameStart here
 * and on the other cars. During the fight Update reads the controls and FixedUpdate applies them
 * to the body. A hit on the last other car leads through EndFight to the cheer, the ad and the
 * next button, while a hit on the player's car leads through EndFight to the lose popup. The flags
 * gameLose and leaving keep these endings from overlapping.
 */
#include "minigames/minigame1_script.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/platform/advertising.h"
#include "engine/platform/device.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "minigames/ai_car_script.h"
#include "minigames/rocket_stock.h"
#include "shell/game_manager.h"
#include "shell/scene_change.h"
#include "shell/screen_fader.h"
#include "shell/sound_manager.h"

using namespace rt;

namespace {

// Seconds a text stays at full size, used for the instructions and the cheer alike.
constexpr float kTextHold = 5.0f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kPressedScale = 0.9f;

void PlaySound(const ClipRef& clip) {
    if (clip.empty()) return;
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(clip);
}

void PlayEffectAt(GameObject* effect, Vec3 at) {
    if (!effect) return;
    // The effect keeps its own z, so it stays in its drawing depth wherever it is played.
    effect->SetPosition({at.x, at.y, effect->position().z});
    if (auto* ps = effect->GetComponent<ParticleSystem>()) ps->Play();
}

// Shows an instruction or a cheer on a label; the voice says it.
void SetLabel(GameObject* o, const std::string& text) {
    if (!o) return;
    Text* label = o->GetComponent<Text>();
    // The label may sit on a child of the object that is scaled. The text is spoken even when no
    // label is found, but not when the object itself is missing.
    if (!label) label = o->GetComponentInChildren<Text>(true);
    if (label) label->SetText(text);
    Speech::Say(text);
}

void SetActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

void StopSound(GameObject* o) {
    if (!o) return;
    if (auto* s = o->GetComponent<AudioSource>()) s->Stop();
}

// A car out of the fight: a static wreck with its damaged look that rockets explode on.
void MakeWreck(GameObject* o, const SpriteRef& damaged) {
    if (!o) return;
    if (auto* body = o->GetComponent<Rigidbody2D>()) {
        // The speed is cleared before the body turns static, so the wreck stops where it was hit.
        body->SetVelocity({0, 0});
        body->bodyType = BodyType::Static;
    }
    // The new tag also ends any sighting by computer cars, as CanSeePlayer asks for "playercar".
    o->tag = "obstacle";
    StopSound(o);
    if (!damaged.empty())
        if (auto* sprite = o->GetComponent<SpriteRenderer>()) sprite->SetSprite(damaged);
}

}  // namespace

// Relies on the script sitting on the main camera's object; callers must be ready for null.
Minigame1Script* Minigame1Script::Find() {
    Camera* camera = Camera::main();
    return camera ? camera->gameObject()->GetComponent<Minigame1Script>() : nullptr;
}

void Minigame1Script::Bind(FieldBinder& b) {
    b.Field("car", car);
    b.Field("damagedCar", damagedCar);
    b.Field("rockets", rockets);
    b.Field("rocketObject", rocketObject);
    b.Field("delayTimeToShoot", delayTimeToShoot);
    b.Field("delayTimeToReload", delayTimeToReload);
    b.Field("otherCars", otherCars);
    b.Field("minY", minY);
    b.Field("maxY", maxY);
    b.Field("moveSpeed", moveSpeed);
    b.Field("joystickParent", joystickParent);
    b.Field("shootButton", shootButton);
    b.Field("raceButton", raceButton);
    b.Field("backButtonObject", backButtonObject);
    b.Field("backButtonBefore", backButtonBefore);
    b.Field("losePopUp", losePopUp);
    b.Field("backButton", backButton);
    b.Field("replayButton", replayButton);
    b.Field("textObject", textObject);
    b.Field("textToShowForTask1", textToShowForTask1);
    b.Field("cheerTextObject", cheerTextObject);
    b.Field("cheerTextToShow", cheerTextToShow);
    b.Field("shootSound", shootSound);
    b.Field("emptyShellSound", emptyShellSound);
    b.Field("explosionSound", explosionSound);
    b.Field("taskCompleteSound", taskCompleteSound);
    b.Field("endSound", endSound);
    b.Field("explosionPS", explosionPS);
    b.Field("taskCompletePS", taskCompletePS);
    b.Field("endPS", endPS);
    b.Field("nextButton", nextButton);
    b.Field("sideWalls", sideWalls);
    b.Field("joystickIndicator", joystickIndicator);
    b.Field("shootIndicator", shootIndicator);
    b.Method("ReloadAmmo", [this] { ReloadAmmo(); });
    b.Method("Delay1", [this] { Delay1(); });
    b.Method("BackButtonPressed", [this] { BackButtonPressed(); });
    b.Method("ReplayButtonPressed", [this] { ReplayButtonPressed(); });
    b.Method("BackButtonPressedBefore", [this] { BackButtonPressedBefore(); });
}

void Minigame1Script::Start() {
    gameLose = gameStart = stopShoot = leaving = false;
    rocketCount = static_cast<int>(rockets.size());
    GameObject* c = car.get();
    rb = c ? Ref<Rigidbody2D>(c) : Ref<Rigidbody2D>();
    const float cameraX = gameObject()->position().x;
    Camera* camera = gameObject()->GetComponent<Camera>();
    // The fallback half width serves when the object has no camera component.
    const float half = camera ? camera->HalfWidth() : 9.6f;
    minX = cameraX - half;
    maxX = cameraX + half;
    // Entry 0 is the left wall and entry 1 the right; further entries are ignored. Each is moved
    // in by half its thickness so its outer edge meets the edge of the view. With the camera at 0,
    // a half width of 9.6 and a wall 1 unit thick, they stand at -9.1 and 9.1.
    for (size_t i = 0; i < sideWalls.size() && i < 2; ++i) {
        GameObject* wall = sideWalls[i].get();
        if (!wall) continue;
        Bounds b = ColliderBounds(wall);
        const float halfThickness = b.valid ? (b.max.x - b.min.x) / 2 : 0;
        const float x = i == 0 ? minX + halfThickness : maxX - halfThickness;
        wall->SetPosition({x, wall->position().y, wall->position().z});
    }
    // The player's car begins facing left and keeps that heading until the stick is first moved.
    if (c) c->SetRotation(180);
    SetBackgroundMusicVolume(0);
    // The settings popup starts after this script and sets the menu music by its switch: hush it
    // once more when the first frame's delayed calls run.
    Invoke("HushMenuMusic", 0.0f, [] { SetBackgroundMusicVolume(0); });
    ShowHint(joystickIndicator.get(), false);
    ShowHint(shootIndicator.get(), false);
    AddTextToArray();
    ShowText();
}

// ---- instructions ------------------------------------------------------------------------------

void Minigame1Script::SpokenTexts(std::vector<SpokenText>& out) {
    // Mirrors what a label does on screen: grow, hold, shrink. With gameSpeed at 0.5 that is 0.5 +
    // 5 + 0.5 = 6 seconds, so a change to the timing in ShowText or WaitForFewMoment belongs here
    // too.
    const float shown = GameManager::gameSpeed + kTextHold + GameManager::gameSpeed;
    for (const std::string& t : textToShowForTask1) out.push_back({t, shown, "textToShowForTask1"});
    for (const std::string& t : cheerTextToShow) out.push_back({t, shown, "cheerTextToShow"});
}

// Works on a copy, because the queue is eaten from the front as texts are shown while SpokenTexts
// still reads the full list.
void Minigame1Script::AddTextToArray() { textToShow = textToShowForTask1; }

void Minigame1Script::ShowText() {
    GameObject* t = textObject.get();
    // With no texts or no label there is nothing to wait for, and the fight starts at once.
    if (textToShow.empty() || !t) {
        PerformNextTask();
        return;
    }
    SetLabel(t, textToShow.front());
    Tween::Scale(t, Vec3(1, 1, 1), GameManager::gameSpeed).OnComplete([this] { StartRoutine(WaitForFewMoment()); });
}

Routine Minigame1Script::WaitForFewMoment() {
    co_await WaitSeconds(kTextHold);
    Tween::Scale(textObject.get(), Vec3(0, 0, 1), GameManager::gameSpeed).OnComplete([this] {
        // The text is dropped only after it has shrunk away, and the next one grows from there.
        // When the last is gone the fight begins.
        if (!textToShow.empty()) textToShow.erase(textToShow.begin());
        if (!textToShow.empty())
            ShowText();
        else
            PerformNextTask();
    });
}

// The single start signal for both sides: until now the computer cars' Update and the player's
// controls return at once.
void Minigame1Script::PerformNextTask() {
    for (ObjectRef& o : otherCars)
        if (GameObject* g = o.get())
            if (auto* ai = g->GetComponent<AICarScript>()) ai->gameStart = true;
    gameStart = true;
    ShowHint(joystickIndicator.get(), !carHasMoved);
    ShowHint(shootIndicator.get(), carHasMoved && !hasShot);
}

void Minigame1Script::ShowHint(GameObject* hint, bool on) {
    // Called every frame from Update, so the object is touched only when its state really changes.
    if (hint && hint->activeSelf() != on) hint->SetActive(on);
}

// ---- controls ----------------------------------------------------------------------------------

void Minigame1Script::Update() {
    // The settings popup sets gamePaused, so button presses made while it is open are not acted on
    // here.
    if (GameManager::gamePaused || !gameStart) return;
    // The speeds are only stored here; FixedUpdate hands them to the physics body.
    dirX = VirtualInput::GetAxis("Horizontal") * moveSpeed;
    dirY = VirtualInput::GetAxis("Vertical") * moveSpeed;
    // During the shooting delay a press does nothing at all. After it, an empty stock gives a
    // click without starting a new delay.
    if (VirtualInput::GetButtonDown("Shoot") && !stopShoot) {
        if (!rockets.empty())
            Fire();
        else
            PlaySound(emptyShellSound);
    }
    GameObject* c = car.get();
    if (VirtualInput::GetButtonDown("Race")) {
        if (c)
            if (auto* s = c->GetComponent<AudioSource>()) s->Play();
    } else if (VirtualInput::GetButtonUp("Race")) {
        StopSound(c);
    }
    // With the stick at rest the car keeps its last heading. Straight up gives atan2(1, 0), about
    // 1.5708, times 57.29578, which is 90 degrees.
    if ((dirX != 0 || dirY != 0) && c) {
        c->SetRotation(std::atan2(dirY, dirX) * kRadToDeg);
        carHasMoved = true;
    }
    ShowHint(joystickIndicator.get(), !carHasMoved);
    ShowHint(shootIndicator.get(), carHasMoved && !hasShot);
    // The push buttons' pressed look: a little smaller while held.
    for (auto [button, name] : {std::pair{shootButton.get(), "Shoot"}, std::pair{raceButton.get(), "Race"}})
        if (button) {
            const float s = VirtualInput::GetButton(name) ? kPressedScale : 1.0f;
            button->SetLocalScale(Vec3(s, s, 1));
        }
}

void Minigame1Script::FixedUpdate() {
    if (GameManager::gamePaused || !gameStart) return;
    GameObject* c = car.get();
    if (!c) return;
    Vec3 p = c->position();
    // Keeps the car in the view and on the plane z 0. With maxX at 9.6, an x of 10.2 is put back
    // to 9.6, while a car already inside is not moved by hand.
    Vec3 clamped{std::clamp(p.x, minX, maxX), std::clamp(p.y, minY, maxY), 0};
    if (!(clamped == p)) c->SetPosition(clamped);
    // Set on every physics step, so releasing the stick stops the car instead of letting it glide.
    if (Rigidbody2D* body = rb.get()) body->SetVelocity({dirX, dirY});
}

// Expects at least one rocket in stock, which Update checks. stopShoot closes the trigger until
// WaitForFewMoments opens it again after delayTimeToShoot.
void Minigame1Script::Fire() {
    stopShoot = true;
    hasShot = true;
    PlaySound(shootSound);
    instRocket = RocketStock::Fire(car.get(), rocketObject.get(), rockets, removeRocket);
    // The reload wait counts from the latest shot, so quick firing keeps putting the refill off.
    CancelInvoke("ReloadAmmo");
    Invoke("ReloadAmmo", delayTimeToReload);
    StartRoutine(WaitForFewMoments());
}

Routine Minigame1Script::WaitForFewMoments() {
    co_await WaitSeconds(delayTimeToShoot);
    stopShoot = false;
}

// Schedules itself again while Reload returns true, with rocketCount from Start passed along as
// the full stock.
void Minigame1Script::ReloadAmmo() {
    if (RocketStock::Reload(rockets, removeRocket, rocketCount)) Invoke("ReloadAmmo", delayTimeToReload);
}

// ---- hits ----------------------------------------------------------------------------------------

void Minigame1Script::DestroyRockets(GameObject* tmp) {
    PlaySound(explosionSound);
    if (tmp) PlayEffectAt(explosionPS.get(), tmp->position());
}

// Turns the car into a wreck and takes it off the list of cars still fighting. The win comes when
// that list is empty, unless the player has already lost or is leaving.
void Minigame1Script::OtherCarsDestroyed(GameObject* tmp) {
    if (!tmp) return;
    auto* ai = tmp->GetComponent<AICarScript>();
    MakeWreck(tmp, ai ? ai->damagedCar : SpriteRef{});
    otherCars.erase(std::remove_if(otherCars.begin(), otherCars.end(),
                                   [tmp](const ObjectRef& o) { return o.get() == tmp; }),
                    otherCars.end());
    if (!otherCars.empty() || gameLose || leaving) return;
    if (GameObject* c = car.get()) {
        c->tag = "obstacle";
        // A held "Race" button goes away with the controls: the driving sound stops with it.
        StopSound(c);
    }
    // Must come before the cheer: EndFight stops all routines of this script, and the cheer runs
    // on new ones.
    EndFight();
    ShowCheerText();
}

void Minigame1Script::OwnCarDestroyed() {
    // Further hits on the wreck end here, so the ad and the popup come once.
    if (gameLose) return;
    // Set even when the player is leaving, so that a later hit on the last other car cannot count
    // as a win.
    gameLose = true;
    MakeWreck(car.get(), damagedCar);
    // On the way out (a back or replay button was pressed), a late hit leaves the car a wreck but
    // must not stop the scene change for a popup that nobody asked for.
    if (leaving) return;
    for (ObjectRef& o : otherCars)
        if (GameObject* g = o.get()) {
            if (auto* ai = g->GetComponent<AICarScript>()) {
                ai->gameStart = false;
                // They stand still from here on; so does their engine noise.
                ai->StopDrivingSound();
            }
        }
    EndFight();
    AdvertisingService::Get().ShowInterstitial();
    // The popup follows a second later, leaving time for the wreck to be seen.
    Invoke("Delay1", 1.0f);
}

// Shared by the win and the loss. With gameStart off, FixedUpdate no longer writes a speed, so the
// body has to be stopped here or it would drift on with its last one. Routines started before this
// call are gone, so whatever should follow has to be started after it.
void Minigame1Script::EndFight() {
    StopAllRoutines();
    gameStart = false;
    dirX = dirY = 0;
    if (Rigidbody2D* body = rb.get()) body->SetVelocity({0, 0});
    SetActive(joystickParent, false);
    SetActive(shootButton, false);
    SetActive(raceButton, false);
    SetActive(backButtonBefore, false);
    ShowHint(joystickIndicator.get(), false);
    ShowHint(shootIndicator.get(), false);
}

void Minigame1Script::Delay1() { SetActive(losePopUp, true); }

// ---- the win ---------------------------------------------------------------------------------------

void Minigame1Script::ShowCheerText() {
    GameObject* c = cheerTextObject.get();
    // With no cheer texts the label still grows and shrinks with the text it already has, and the
    // steps after it go on.
    if (!cheerTextToShow.empty())
        SetLabel(c, cheerTextToShow[Random::Range(0, static_cast<int>(cheerTextToShow.size()))]);
    auto shown = [this] {
        // The label is looked up again when the tween ends, rather than held as a pointer across
        // the wait.
        if (GameObject* t = cheerTextObject.get()) PlayEffectAt(taskCompletePS.get(), UI::WorldPointOf(t));
        PlaySound(taskCompleteSound);
        StartRoutine(DelayTime());
    };
    if (c)
        Tween::Scale(c, Vec3(1, 1, 1), GameManager::gameSpeed).OnComplete(shown);
    else
        shown();
}

// Holds the cheer, shrinks it, and then starts the final effects and the way to the next button. A
// missing label skips the shrinking but not what follows.
Routine Minigame1Script::DelayTime() {
    co_await WaitSeconds(kTextHold);
    auto done = [this] {
        TaskComplete();
        StartRoutine(NextScene());
    };
    if (GameObject* c = cheerTextObject.get())
        Tween::Scale(c, Vec3(0, 0, 1), GameManager::gameSpeed).OnComplete(done);
    else
        done();
}

void Minigame1Script::TaskComplete() {
    PlaySound(endSound);
    if (GameObject* e = endPS.get())
        if (auto* ps = e->GetComponent<ParticleSystem>()) ps->Play();
    // Respects the vibration switch that the settings popup writes.
    if (!GameManager::disableVibration) Device::Vibrate();
}

// The last leg of the win: one second, the ad, one more second, then the button. With gameSpeed at
// 0.5 the button is fully grown about 0.5 + 5 + 0.5 + 1 + 1 + 0.5 = 8.5 seconds after the cheer
// began.
Routine Minigame1Script::NextScene() {
    co_await WaitSeconds(1);
    if (GameManager* gm = GameManager::instance.get()) gm->ShowAdOnSceneComplete();
    co_await WaitSeconds(1);
    GameObject* next = nextButton.get();
    if (!next) co_return;
    next->SetActive(true);
    // Starts from nothing so the tween below can grow it into place.
    next->SetLocalScale(Vec3(0, 0, 1));
    // The callback holds a reference instead of a bare pointer, so it can tell if the button has
    // gone before the tween ends.
    ObjectRef ref = next;
    Tween::Scale(next, Vec3(1, 1, 1), GameManager::gameSpeed).OnComplete([ref] {
        GameObject* n = ref.get();
        if (!n) return;
        if (auto* button = n->GetComponent<Button>()) button->SetInteractable(true);
        // Button and animator are switched on after the growth, so the animation does not work
        // against the tween's scale.
        if (auto* a = n->GetComponent<Animator>()) a->SetEnabled(true);
    });
}

// ---- leaving ---------------------------------------------------------------------------------------

void Minigame1Script::BackButtonPressed() {
    // From here on OwnCarDestroyed and OtherCarsDestroyed no longer start an ending. Both popup
    // buttons are locked, so back and replay cannot run together.
    leaving = true;
    if (Button* b = backButton.get()) b->SetInteractable(false);
    if (Button* b = replayButton.get()) b->SetInteractable(false);
    StartRoutine(BackScene());
}

void Minigame1Script::ReplayButtonPressed() {
    leaving = true;
    if (Button* b = backButton.get()) b->SetInteractable(false);
    if (Button* b = replayButton.get()) b->SetInteractable(false);
    StartRoutine(ReplayScene());
}

// The back button of the running fight, not of the popup. gameStart is cleared for the player
// alone; the computer cars keep theirs, which is why a late hit can still arrive.
void Minigame1Script::BackButtonPressedBefore() {
    if (Button* b = backButtonObject.get()) b->SetInteractable(false);
    leaving = true;
    gameStart = false;
    // The scene's interactive items are hidden by the button's next call, to the settings popup's
    // switch ("Settings", DisableInteractiveItems).
    if (GameManager* gm = GameManager::instance.get()) gm->ShowAdsOnScene();
    StartRoutine(BackScene());
}

// Hands on the shared scene change as it is, without a step of its own.
Routine Minigame1Script::BackScene() { return SceneChangeRoutine(kSelectionScene); }

Routine Minigame1Script::ReplayScene() {
    SceneChange::Begin();  // the scene is being left: no pausing popup opens now
    // The fade starts after this pause; without a fader the second wait lasts 0.8 seconds as well.
    co_await WaitSeconds(0.8f);
    float fadeSeconds = 0.8f;
    if (ScreenFader* fader = ScreenFader::instance.get()) {
        fader->FadingDirection = 1;
        // FadingSpeed is used as a length in seconds, so the load waits just as long as the
        // fader's value says.
        fadeSeconds = fader->FadingSpeed;
    }
    // Counted in real time, so the time scale has no effect on this wait.
    co_await WaitRealSeconds(fadeSeconds);
    SceneManager::LoadScene(kSceneName);
}

RT_REGISTER(Minigame1Script);
