/*
 * Drives one run through four flags that gate each frame's work: startGame lets Update read input
 * and act, stopMove holds the horizontal run, stopJump blocks jumping and moveCamera lets the view
 * follow. Start resets them and shows the first text, PerformNextTask then opens input, and the
 * first tap clears stopMove. From there Update turns presses and releases into a jump request,
 * then sets the body's velocity, the animator's switches and the camera. Lose and FinishedLevel
 * both stop the run through StopRunner, and whichever comes first shuts out the other.
 */
#include "minigames/minigame3_script.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/input/pointer.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/platform/advertising.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "shell/game_manager.h"
#include "shell/scene_change.h"
#include "shell/sound_manager.h"
#include "shell/screen_fader.h"

using namespace rt;

namespace {

// An empty reference is skipped, so optional scene objects need no check at each call.
void SetActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

}  // namespace

Minigame3Script::Minigame3Script() {
    frame.textForm = TextForm::List;
    frame.cheer = CheerForm::WithEffect;
    frame.afterCheer = AfterCheer::CompleteAndNext;
    // The start text is the second task's, so it is spoken and checked like every other text.
    textToShowForTask[1] = {kStartText};
}

void Minigame3Script::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("currentCharacter", currentCharacter);
    b.Field("deadCharacter", deadCharacter);
    b.Field("jumpForce", jumpForce);
    b.Field("jumpTime", jumpTime);
    b.Field("speed", speed);
    b.Field("WhatIsGround", WhatIsGround);
    b.Field("feetPos", feetPos);
    b.Field("checkRadius", checkRadius);
    b.Field("candyText", candyText);
    b.Field("heartText", heartText);
    b.Field("cupcakeText", cupcakeText);
    b.Field("losePopUp", losePopUp);
    b.Field("backButton", backButton);
    b.Field("replayButton", replayButton);
    b.Field("backButtonBefore", backButtonBefore);
    b.Field("maxBGPosition", maxBGPosition);
    b.Field("bgTransform", bgTransform);
    b.Field("chickSound", chickSound);
    b.Field("jumpPS", jumpPS);
    b.Field("tapIndicator", tapIndicator);
    b.Field("firstObstacle", firstObstacle);
    b.Field("hintDistance", hintDistance);
    // Lose hands the names "Delay1" and "Delay2" to Invoke, so a rename here has to be made in
    // HitGear and HitFloor too.
    b.Method("Delay1", [this] { Delay1(); });
    b.Method("Delay2", [this] { Delay2(); });
    b.Method("BackButtonPressedBefore", [this] { BackButtonPressedBefore(); });
    b.Method("BackButtonPressed", [this] { BackButtonPressed(); });
    b.Method("ReplayButtonPressed", [this] { ReplayButtonPressed(); });
}

void Minigame3Script::Start() {
    LevelScript::Start();
    stopJump = false;
    startGame = false;
    stopMove = true;
    moveCamera = true;
    firstTime = true;
    isJumping = isGrounded = jump = false;
    candyCount = heartCount = cupcakeCount = 0;
    knockedOut = reachedEnd = leaving = hasJumped = false;
    musicHushed = false;
    taskCount = 0;
    SetBackgroundMusicVolume(0);  // the minigame plays its own music
    // Must come before the camera is placed, since it works out minimum_CameraX and horzExtent.
    SetCameraRelatedSettings();
    Vec3 cam = Self()->position();
    Self()->SetPosition(Vec3(minimum_CameraX, cam.y, -10));
    // With minimum_CameraX at -20 and the character at -26, offset is 6, and Update then keeps the
    // camera 6 units to the right of the character.
    if (GameObject* c = currentCharacter.get()) offset = minimum_CameraX - c->position().x;
    for (const ObjectRef& t : {candyText, heartText, cupcakeText}) SetLabel(t.get(), "0");
    AddTextToArray();
    ShowText();
}

// Finds the camera x values at which the view's edges meet the background's edges, taking the
// sprite as centred on its position. A background 100 wide at x 40 with a half view of 9.6 gives
// -10 + 9.6 = -0.4 and 90 - 9.6 = 80.4. With no background the width equals the view, so both
// limits are 0.
void Minigame3Script::SetCameraRelatedSettings() {
    Camera* camera = Self()->GetComponent<Camera>();
    horzExtent = camera ? camera->HalfWidth() : 9.6f;
    float bgX = 0, bgWidth = 2 * horzExtent;
    if (GameObject* bg = bgTransform.get()) {
        bgX = bg->position().x;
        if (auto* sr = bg->GetComponent<SpriteRenderer>()) bgWidth = sr->WorldBounds().max.x - sr->WorldBounds().min.x;
    }
    minimum_CameraX = bgX - 0.5f * bgWidth + horzExtent;
    maximum_CameraX = bgX + 0.5f * bgWidth - horzExtent;
}

// The last task text has gone: the start text comes in and the first tap starts the run.
void Minigame3Script::PerformNextTask() {
    GameObject* t = textObject.get();
    if (!textToShowForTask[1].empty()) {
        SetLabel(t, textToShowForTask[1].front());
        SayLabel(t);
    }
    // Input opens only when the text has finished scaling in. With no text object there is no
    // tween to wait for, so it opens at once.
    auto ready = [this] {
        startGame = true;
        SetActive(tapIndicator, true);
    };
    if (t)
        Tween::Scale(t, Vec3(1, 1, 1), GameManager::gameSpeed).OnComplete(ready);
    else
        ready();
}

Rigidbody2D* Minigame3Script::Body() const {
    GameObject* c = currentCharacter.get();
    return c ? c->GetComponent<Rigidbody2D>() : nullptr;
}

void Minigame3Script::SetSwitch(const char* name, bool on) {
    if (GameObject* c = currentCharacter.get())
        if (auto* a = c->GetComponent<Animator>()) a->SetBool(name, on);
}

// ---- the run ---------------------------------------------------------------------------------

void Minigame3Script::Update() {
    // The settings popup starts after this script and sets the menu music by its switch: hush it
    // once more on the first frame.
    if (!musicHushed) {
        SetBackgroundMusicVolume(0);
        musicHushed = true;
    }
    if (GameManager::gamePaused || !startGame) return;
    if (Input::GetMouseButtonDown(0))
        OnTouchBegin();
    else if (Input::GetMouseButtonUp(0))
        CallForJump(false);
    if (!startGame) return;  // the tap may have ended the run's input (a widget took it)

    GameObject* c = currentCharacter.get();
    Rigidbody2D* rb = Body();
    if (!c || !rb) return;
    GameObject* feet = feetPos.get();
    Vec3 f = feet ? feet->position() : c->position();
    // Grounded means that something on the WhatIsGround layers overlaps a small circle at the
    // feet, or at the character's own position when no feet object is set. The running and jumping
    // steps below both rely on this frame's answer.
    isGrounded = Physics2D::OverlapCircle({f.x, f.y}, checkRadius, Physics2D::GetMask(WhatIsGround)) != nullptr;

    if (!stopMove) {
        // The vertical part is kept, so falling and landing are left to physics. In the air this
        // line is skipped and the x velocity stays what the jump gave it.
        if (isGrounded) rb->SetVelocity({speed, rb->velocity().y});
        SetSwitch("isOnGround", isGrounded);
        SetSwitch("isRunning", isGrounded);
    }
    if (!stopJump) {
        // A press made in the air leaves jump set, so the runner takes off on landing if the tap
        // is still held. Clearing it below makes one press give one jump.
        if (jump && isGrounded) {
            rb->SetVelocity({0, jumpForce});
            jumpTimeCount = jumpTime;
            if (auto* a = c->GetComponent<AudioSource>()) a->Play();
            PlayEffectAt(jumpPS, f);
            jump = false;
            isJumping = true;
            hasJumped = true;
        }
        // While the tap is held, the upward velocity is renewed each frame until jumpTimeCount
        // runs out. With jumpTime 0.25 and frames of 0.05 seconds that is about five frames, and
        // an earlier release gives a lower jump. On the take-off frame this already replaces the
        // zero x velocity with speed, as long as jumpTime is above 0.
        if (isJumping) {
            SetSwitch("isJumping", true);
            if (jumpTimeCount > 0) {
                rb->SetVelocity({speed, jumpForce});
                jumpTimeCount -= Time::deltaTime;
            } else {
                isJumping = false;
            }
        }
        // isGrounded was sampled before the take-off, so on that frame these switches win over the
        // one set above. The animator's isJumping is cleared only here, so it outlasts the boost
        // and holds until landing.
        if (isGrounded) {
            SetSwitch("isJumping", false);
            SetSwitch("isRunning", true);
            SetSwitch("isOnGround", true);
        } else {
            SetSwitch("isOnGround", false);
        }
    }
    // With hintDistance 3.5 and the obstacle at x 20, the hand shows while the runner is between
    // 16.5 and 20. The first take-off sets hasJumped and hides it for the rest of the run.
    if (GameObject* o = firstObstacle.get(); o && !stopMove) {
        const float ahead = o->position().x - c->position().x;
        SetActive(tapIndicator, !hasJumped && ahead > 0 && ahead < hintDistance);
    }
    // The view's right edge is camera x plus horzExtent. With 9.6 and the end marker at x 100,
    // following stops once the camera reaches 90.4, and the runner goes on across a still view.
    if (moveCamera) {
        Vec3 cam = Self()->position();
        Self()->SetPosition(Vec3(c->position().x + offset, cam.y, -10));
        cameraHorPosition = Vec3(Self()->position().x + horzExtent, cam.y, -10);
        GameObject* end = maxBGPosition.get();
        if (end && Self()->position().x + horzExtent >= end->position().x) moveCamera = false;
    }
}

void Minigame3Script::OnTouchBegin() {
    if (!startGame) return;
    if (firstTime) {
        // The starting tap only starts the run.
        firstTime = false;
        SetActive(textObject, false);
        // hasJumped is still false here, so Update can bring the hand back near firstObstacle.
        SetActive(tapIndicator, false);
        stopMove = false;
        SetAnimatorEnabled(currentCharacter.get(), true);
        return;
    }
    // Without this, pressing one of those buttons would also make the runner jump.
    if (UI::IsPointerOverWidget()) return;  // the back button, the settings button
    CallForJump(true);
}

// jump is a request that Update uses up on the ground; isJumping is the boost in progress. A
// release drops both, which cuts the boost short.
void Minigame3Script::CallForJump(bool isJump) {
    if (GameManager::gamePaused) return;
    jump = isJump;
    if (!isJump) isJumping = false;
}

// ---- sweets ----------------------------------------------------------------------------------

void Minigame3Script::GetCandy() { SetLabel(candyText.get(), std::to_string(++candyCount)); }
void Minigame3Script::GetHeart() { SetLabel(heartText.get(), std::to_string(++heartCount)); }
void Minigame3Script::GetCupcake() { SetLabel(cupcakeText.get(), std::to_string(++cupcakeCount)); }

// ---- the end of a run ------------------------------------------------------------------------

void Minigame3Script::StopRunner() {
    stopJump = true;
    // With startGame off, Update returns before it reaches the body, so the zero velocity set
    // below is not overwritten by the running speed.
    startGame = false;
    stopMove = true;
    jump = isJumping = false;
    if (Rigidbody2D* rb = Body()) rb->SetVelocity({0, 0});
    SetAnimatorEnabled(currentCharacter.get(), false);
    PlayEffect(chickSound);
}

// The two knock-outs differ only in the name they pass on, and both names show the same popup.
void Minigame3Script::HitGear() { Lose("Delay2"); }
void Minigame3Script::HitFloor() { Lose("Delay1"); }

void Minigame3Script::Lose(const char* delayedCall) {
    if (knockedOut || reachedEnd) return;  // one ending per run
    knockedOut = true;
    StopRunner();
    SetActive(backButtonBefore, false);
    SetActive(tapIndicator, false);
    GameObject* c = currentCharacter.get();
    if (GameObject* dead = deadCharacter.get(); dead && c) {
        dead->SetPosition(c->position());
        dead->SetActive(true);
    }
    SetActive(currentCharacter, false);
    // Fall measures its path from deadCharacter's position, so it has to start after the object is
    // placed.
    StartRoutine(Fall());
    AdvertisingService::Get().ShowInterstitial();
    // The popup waits on its own delay of one second, not on the end of Fall.
    Invoke(delayedCall, 1.0f);
}

// Rises by 2 and then drops by 15 from there, so a start at y 1 goes up to 3 and ends at -12. The
// reference is read again after the first leg because the object may have gone during the wait.
Routine Minigame3Script::Fall() {
    const float t = GameManager::gameSpeed + 0.5f;
    GameObject* dead = deadCharacter.get();
    if (!dead) co_return;
    co_await Tween::Move(dead, dead->position() + Vec3(0, 2, 0), t);
    if (GameObject* d = deadCharacter.get()) co_await Tween::Move(d, d->position() + Vec3(0, -15, 0), t);
}

void Minigame3Script::Delay1() { SetActive(losePopUp, true); }
void Minigame3Script::Delay2() { SetActive(losePopUp, true); }

void Minigame3Script::FinishedLevel() {
    if (knockedOut || reachedEnd) return;
    reachedEnd = true;
    StopRunner();
    if (GameObject* c = currentCharacter.get())
        if (auto* a = c->GetComponent<Animator>()) a->Reset();
    SetActive(backButtonBefore, false);
    ShowCheerText();
}

// ---- buttons ---------------------------------------------------------------------------------

void Minigame3Script::BackButtonPressedBefore() {
    // All three buttons share this flag, so a second press, on the same button or another, cannot
    // start a second scene change.
    if (leaving) return;
    leaving = true;
    // The interactive items are hidden by the button's next call, to the settings popup
    // ("Settings", DisableInteractiveItems).
    startGame = false;
    StartRoutine(SceneChangeRoutine(kSelectionScene));
}

void Minigame3Script::BackButtonPressed() {
    if (leaving) return;
    leaving = true;
    if (Button* b = backButton.get()) b->SetInteractable(false);
    if (Button* b = replayButton.get()) b->SetInteractable(false);
    StartRoutine(SceneChangeRoutine(kSelectionScene));
}

void Minigame3Script::ReplayButtonPressed() {
    if (leaving) return;
    leaving = true;
    if (Button* b = backButton.get()) b->SetInteractable(false);
    if (Button* b = replayButton.get()) b->SetInteractable(false);
    StartRoutine(ReplayScene());
}

// Loads this same scene again, so counts, positions and flags start afresh instead of being put
// back one by one.
Routine Minigame3Script::ReplayScene() {
    SceneChange::Begin();  // the scene is being left: no pausing popup opens now
    co_await WaitSeconds(0.8f);
    if (ScreenFader* fader = ScreenFader::instance.get()) fader->FadingDirection = 1;
    SceneManager::LoadScene(kSceneName);
}

RT_REGISTER(Minigame3Script);
