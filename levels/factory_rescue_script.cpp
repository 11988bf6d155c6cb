/*
 * Runs three tasks in a row, told apart by taskCount: drive the truck into the rocks, lift the
 * fallen trees with the crane, put out the fire with the hose. PerformNextTask starts a task, its
 * end leads through a routine to ShowCheerText, and PrepareNextTask sets the scene for the next
 * one. ContinuousWork reads the input and PhysicsWork moves the vehicle from it, both steered by
 * gameStart, moveTruck and moveCrane. Scripted moves and steering share the same objects, so the
 * flags go down before a tween takes an object over and up again after it.
 */
#include "levels/factory_rescue_script.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/fx/particle_system.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/physics_2d.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"

using namespace rt;

namespace {

void SetActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

}  // namespace

FactoryRescueScript::FactoryRescueScript() {
    frame.textForm = TextForm::List;
    frame.cheer = CheerForm::WithEffect;
    frame.afterCheer = AfterCheer::TaskCounting;
    frame.writesLevelComplete = true;
    // Matches cases 0 to 2 of PerformNextTask; a further task needs a case there and its
    // preparation in PrepareNextTask.
    numberOfTask = 3;
}

void FactoryRescueScript::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("truck", truck);
    b.Field("tyres", tyres);
    b.Field("maxTruckSpeed", maxTruckSpeed);
    b.Field("maxTruckPitch", maxTruckPitch);
    b.Field("minX", minX);
    b.Field("maxX", maxX);
    b.Field("rocksToDestroy", rocksToDestroy);
    b.Field("raceLeftButton", raceLeftButton);
    b.Field("raceRightButton", raceRightButton);
    b.Field("fallenTrees", fallenTrees);
    b.Field("hose", hose);
    b.Field("hoseMinX", hoseMinX);
    b.Field("hoseMaxX", hoseMaxX);
    b.Field("hoseeMinY", hoseeMinY);
    b.Field("hoseMaxY", hoseMaxY);
    b.Field("fire", fire);
    b.Field("fireIndicator", fireIndicator);
    b.Field("waterHoseSound", waterHoseSound);
    b.Field("glassBreakSound", glassBreakSound);
    b.Field("glassPS", glassPS);
    b.Field("truckSound", truckSound);
    b.Field("waterPS", waterPS);
    b.Field("hoseIndicator", hoseIndicator);
    b.Field("intactWindow", intactWindow);
    b.Field("brokenWindow", brokenWindow);
    b.Field("rockSmashPS", rockSmashPS);
    b.Field("rockSmashSound", rockSmashSound);
    b.Field("waterJet", waterJet);
    b.Field("hoseLines", hoseLines);
    b.Field("hoseStart", hoseStart);
    b.Field("hoseEnd", hoseEnd);
    b.Field("hoseSag", hoseSag);
    b.Method("DestroyRocks", [this](ObjectRef rock) { DestroyRocks(rock); });
}

void FactoryRescueScript::Start() {
    LevelScript::Start();
    taskCount = 0;
    moveCrane = false;
    gameStart = true;
    moveTruck = false;
    raceDown = false;
    speed = 0;
    pitch = 1;
    velocity = 0;
    stop = true;
    a = 0;
    lastPosition = {};
    // The hose is not held when the level opens, whatever the scene before left behind.
    CameraControllerIndependentScript::stop = false;

    GameObject* cam = gameObject();
    // The camera's own x serves when there is no controller. Otherwise the controller's minimum
    // replaces it, read after its settings have been refreshed.
    minCameraX = cam->position().x;
    if (auto* cc = CameraControllerIndependentScript::instance.get()) {
        cc->SetCameraRelatedSettings();
        minCameraX = cc->minimum_CameraX;
    }
    cam->SetPosition(Vec3(minCameraX, cam->position().y, -10));

    AddTextToArray();
    PlayEffect(truckSound);
    // A negative spin is the one for driving right, as in PhysicsWork. DriveIn sets it back to
    // zero when the truck stands.
    SetTyresSpin(-360);
    StartRoutine(DriveIn());
}

Routine FactoryRescueScript::DriveIn() {
    if (GameObject* t = truck.get()) {
        co_await Tween::Move(t, Vec3(-9, t->position().y, 0), GameManager::gameSpeed + 1.5f);
        GameObject* tr = truck.get();
        // PhysicsWork moves this copy and writes it to the truck, so it must be taken after the
        // drive in; an older value would make the truck jump on the first step.
        truckPosition = tr->position();
        if (auto* engine = tr->GetComponent<AudioSource>()) engine->Play();
        SetTyresSpin(0);
    }
    ShowText();
}

// ---- tasks -----------------------------------------------------------------------------------

void FactoryRescueScript::PerformNextTask() {
    switch (taskCount) {
        case 0:
            StartRoutine(RaceButtonsIn());
            break;
        case 1:
            StartRoutine(CraneIn());
            break;
        case 2:
            SetAnimatorEnabled(hose.get(), true);
            SetActive(hoseIndicator, true);
            // The hose is the one thing here dragged by the pointer; truck and crane are worked by
            // buttons, so their cases leave stop alone.
            stop = false;
            EnableCameraController(true);
            break;
        default:
            break;
    }
}

Routine FactoryRescueScript::RaceButtonsIn() {
    float t = GameManager::gameSpeed;
    // Not awaited, so both buttons rise together. They take the same time, and waiting for the
    // left one covers both.
    if (GameObject* r = raceRightButton.get()) Tween::MoveLocal(r, Vec3(r->localPosition().x, -320, 0), t);
    if (GameObject* l = raceLeftButton.get()) co_await Tween::MoveLocal(l, Vec3(l->localPosition().x, -320, 0), t);
    SetAnimatorEnabled(raceLeftButton.get(), true);
    SetAnimatorEnabled(raceRightButton.get(), true);
    gameStart = true;
    // Until this is set a press on a race button does nothing, so the buttons cannot be used while
    // they slide in.
    moveTruck = true;
    EnableCameraController(true);
}

Routine FactoryRescueScript::CraneIn() {
    // The same order as for the truck: the panels are in place before moveCrane lets them steer.
    co_await MoveArrowPanels(true);
    ShowMarkers(true);
    moveCrane = true;
    gameStart = true;
    EnableCameraController(true);
}

void FactoryRescueScript::PrepareNextTask(int finished) {
    // The truck and tree tasks end away from the factory and need the camera brought back and the
    // next tool set up. Other tasks go the base class's way.
    if (finished == 0 || finished == 1) {
        StartRoutine(BackToTheFactory(finished));
    } else {
        LevelScript::PrepareNextTask(finished);
    }
}

Routine FactoryRescueScript::BackToTheFactory(int finished) {
    float t = GameManager::gameSpeed;
    co_await Tween::Move(gameObject(), Vec3(0, 0, -10), t).SetEase(Ease::InOutQuad);
    if (finished == 0) {
        // The truck is done: the crane comes down.
        if (GameObject* c = crane.get()) co_await Tween::Move(c, Vec3(c->position().x, 6, 0), t);
        // The crane's counterpart of truckPosition, brought up to date after each scripted move of
        // the crane.
        if (GameObject* c = crane.get()) cranePosition = c->position();
    } else {
        // The trees are done: the window breaks and the fire starts; the hose comes in.
        PlayEffect(glassBreakSound);
        if (GameObject* g = glassPS.get())
            if (auto* ps = g->GetComponent<ParticleSystem>()) ps->Play();
        SetActive(intactWindow, false);
        SetActive(brokenWindow, true);
        // The fire has to reach full size here, as OnTouchMoved takes it down from 1 in small
        // steps.
        co_await Tween::Scale(fire.get(), Vec3(1, 1, 1), t - 0.25f);
        if (GameObject* f = fire.get())
            if (auto* crackle = f->GetComponent<AudioSource>()) crackle->Play();
        if (GameObject* h = hose.get()) co_await Tween::Move(h, Vec3(2, h->position().y, 0), t);
    }
    AddTextToArray();
    ShowText();
}

// ---- every frame -----------------------------------------------------------------------------

void FactoryRescueScript::ContinuousWork() {
    // Truck and crane steering exclude each other; with neither flag set, the input is not read
    // and dirX and dirY keep their last values.
    if (gameStart && moveTruck) {
        dirX = VirtualInput::GetAxis("Horizontal");
        GameObject* t = truck.get();
        if (raceDown) {
            // Speed and pitch climb by a tenth a frame up to their limits, so a limit of 5 takes
            // about 50 frames. velocity goes on falling by 10 a frame for as long as the button is
            // held.
            if (speed < maxTruckSpeed) speed += 0.1f;
            if (pitch < maxTruckPitch) pitch += 0.1f;
            velocity -= 10;
            for (Rigidbody2D* tyre : Tyres()) tyre->AddTorque(10);
        } else {
            // Letting go drops everything to rest at once, and the next press builds the speed up
            // from zero again.
            speed = 0;
            pitch = 1;
            velocity = 0;
            if (t)
                for (Rigidbody2D* body : t->GetComponentsInChildren<Rigidbody2D>()) body->AddTorque(-10);
            for (Rigidbody2D* tyre : Tyres()) tyre->SetAngularVelocity(velocity);
        }
        if (t)
            if (auto* engine = t->GetComponent<AudioSource>()) engine->pitch = pitch;
    } else if (gameStart && !moveTruck && moveCrane) {
        dirX = VirtualInput::GetAxis("Horizontal");
        dirY = VirtualInput::GetAxis("Vertical");
        GameObject* c = crane.get();
        // The crane's first child is its hook, so the order of its children in the scene matters.
        GameObject* hook = c && c->childCount() > 0 ? c->GetChild(0) : nullptr;
        for (const ObjectRef& tree : fallenTrees) {
            if (Overlaps(tree.get(), hook)) {
                // One tree at a time: LiftTree ends the steering, and leaving the loop at once
                // keeps it clear of later changes to fallenTrees.
                LiftTree(tree);
                break;
            }
        }
    }
}

void FactoryRescueScript::PhysicsWork(float dt) {
    if (!gameStart) return;
    if (moveTruck) {
        GameObject* t = truck.get();
        if (!t) return;
        float x = t->position().x;
        // Compares with exactly 1 and -1, so a part-way axis value such as 0.5 does not move the
        // truck.
        if (dirX == 1.0f) {
            if (x < maxX) {
                for (Rigidbody2D* tyre : Tyres()) tyre->SetAngularVelocity(velocity);
                // Moves toward the limit without overshooting, so the truck comes to rest on maxX
                // itself. At speed 5 and a step of 0.02 seconds it advances 0.1.
                truckPosition = MoveTowards(truckPosition, Vec3(maxX, truckPosition.y, 0), speed * dt);
                t->SetPosition(truckPosition);
            } else {
                raceDown = false;  // stands at the limit until a race button is pressed again
            }
        } else if (dirX == -1.0f) {
            if (x > minX) {
                // velocity is negative while racing, so turning its sign makes the tyres roll the
                // other way for the drive left.
                for (Rigidbody2D* tyre : Tyres()) tyre->SetAngularVelocity(-velocity);
                truckPosition = MoveTowards(truckPosition, Vec3(minX, truckPosition.y, 0), speed * dt);
                t->SetPosition(truckPosition);
            } else {
                raceDown = false;
            }
        }
    } else if (moveCrane) {
        SteerStep(dt);
    }
}

void FactoryRescueScript::LateUpdate() {
    ChangeFace();
    DrawHose();
    // The driven truck, and the crane both while it is steered and while it lifts a tree, stay
    // in view; between tasks the camera glides to a stop.
    if (gameStart && moveTruck)
        KeepInView(truck.get());
    else if (gameStart && taskCount == 1)
        KeepInView(crane.get());
    else
        KeepInView(nullptr);
}

void FactoryRescueScript::ChangeFace() {
    GameObject* t = truck.get();
    if (!t) return;
    // Mirrors the truck through its x scale. With no direction held, it keeps facing the way it
    // last drove.
    if (dirX == 1.0f || dirX == -1.0f) t->SetLocalScale(Vec3(dirX, 1, 1));
}

// ---- race and arrow buttons ------------------------------------------------------------------

void FactoryRescueScript::ArrowButtonPressed(ObjectRef arrowButton) {
    if (!gameStart) return;
    GameObject* b = arrowButton.get();
    if (moveTruck) {
        PlayClick();
        // Off while the button is held, so that its animation does not work against the pressed
        // size set next. ArrowButtonReleased turns it on again.
        SetAnimatorEnabled(b, false);
        if (b) b->SetLocalScale(Vec3(0.95f, 0.95f, 1));
        tempButton = arrowButton;
        raceDown = true;
    } else if (moveCrane) {
        PlayClick();
        PlayLoop(craneSound);
        if (b) b->SetLocalScale(Vec3(0.95f, 0.95f, 1));
        // The release comes without an argument, so the button is remembered here to be restored
        // later.
        tempButton = arrowButton;
    }
}

void FactoryRescueScript::ArrowButtonReleased() {
    if (!gameStart) return;
    GameObject* b = tempButton.get();
    // Empty when no press was accepted or when DestroyRocks has already let the button go; a late
    // release then changes nothing.
    if (!b) return;
    if (moveTruck) {
        SetAnimatorEnabled(b, true);
        raceDown = false;
    }
    b->SetLocalScale(Vec3(1, 1, 1));
    tempButton.Reset();
    StopLoop();
}

// ---- rocks -----------------------------------------------------------------------------------

void FactoryRescueScript::DestroyRocks(ObjectRef rock) {
    auto it = std::find(rocksToDestroy.begin(), rocksToDestroy.end(), rock);
    // A rock reported twice (or something that is no rock) must not end the task again.
    if (it == rocksToDestroy.end()) return;
    // Played while the rock still exists, since DestroyStoneScript destroys it right after this
    // call.
    if (GameObject* r = rock.get()) PlayEffectAt(rockSmashPS, r->position());
    PlayEffect(rockSmashSound);
    rocksToDestroy.erase(it);
    if (!rocksToDestroy.empty()) return;

    // Takes the truck away from the player before TruckLeaves moves it; otherwise PhysicsWork
    // would keep writing its own position over the tween's.
    gameStart = false;
    moveTruck = false;
    for (ObjectRef* r : {&raceLeftButton, &raceRightButton}) {
        if (GameObject* b = r->get()) {
            SetAnimatorEnabled(b, false);
            b->SetLocalScale(Vec3(1, 1, 1));
        }
    }
    // The race button still held is let go with the task: the crane's buttons come next.
    tempButton.Reset();
    if (GameObject* t = truck.get()) PlayEffectAt(completePS, t->position());
    PlayEffect(completeSound);
    EnableCameraController(false);
    if (GameObject* t = truck.get()) t->SetLocalScale(Vec3(1, 1, 1));

    StartRoutine(TruckLeaves());
}

Routine FactoryRescueScript::TruckLeaves() {
    float d = GameManager::gameSpeed;
    if (GameObject* r = raceRightButton.get()) Tween::MoveLocal(r, Vec3(r->localPosition().x, -529, 0), d);
    if (GameObject* l = raceLeftButton.get()) co_await Tween::MoveLocal(l, Vec3(l->localPosition().x, -529, 0), d);
    // Off the view to the right (at least to x 20), where it is put away, so that it waits
    // nowhere in the play area.
    bool drove = false;
    if (GameObject* t = truck.get()) {
        GameObject* cam = gameObject();
        Camera* camera = cam->GetComponent<Camera>();
        // Half the view plus a margin beyond the camera. A camera at x 10 with a half width of 9.6
        // gives 23.1, which is used; at x 0 it gives 13.1, and the minimum of 20 applies.
        float offView = cam->position().x + (camera ? camera->HalfWidth() : 9.6f) + 3.5f;
        co_await Tween::Move(t, Vec3(std::max(20.0f, offView), t->position().y, 0), d + 0.5f);
        // Records that the drive took place, so that only a truck that has left the view is
        // switched off at the end.
        drove = true;
    }
    if (GameObject* tr = truck.get())
        if (auto* engine = tr->GetComponent<AudioSource>()) {
            engine->Stop();
            engine->pitch = 0;
        }
    raceDown = false;
    speed = 0;
    pitch = 0;
    velocity = 0;
    ShowCheerText();
    if (GameObject* tr = truck.get(); tr && drove) tr->SetActive(false);
}

// ---- trees -----------------------------------------------------------------------------------

void FactoryRescueScript::ShowMarkers(bool show) {
    // A tree's marker is its first child; trees without children are skipped.
    for (const ObjectRef& tree : fallenTrees)
        if (GameObject* t = tree.get())
            if (t->childCount() > 0) t->GetChild(0)->SetActive(show);
}

void FactoryRescueScript::LiftTree(ObjectRef tree) {
    // Cleared before the routine starts, so neither steering nor another overlap can disturb the
    // lift. gameStart stays true, so LateUpdate keeps the crane in view and a held arrow button
    // can still be released.
    moveCrane = false;
    ShowMarkers(false);
    EnableCameraController(false);
    StartRoutine(Lift(tree));
}

Routine FactoryRescueScript::Lift(ObjectRef tree) {
    GameObject* c = crane.get();
    GameObject* t = tree.get();
    if (!c || !t) co_return;
    co_await ReachForTree(c, t);
    // Both are resolved again, as the pointers from before the wait may no longer be valid.
    GameObject* cr = crane.get();
    GameObject* tr = tree.get();
    if (!cr || !tr) co_return;
    // The tree hangs from the hook, or from the crane itself when it has no child.
    co_await HangAndLiftTree(cr, cr->childCount() > 0 ? cr->GetChild(0) : cr, tr, 12);
    StopLoop();
    PutTreeAway(tree, fallenTrees);
    GameObject* down = crane.get();
    if (!fallenTrees.empty() && down) {
        // With trees left, the crane comes down again and its stored position is refreshed before
        // moveCrane hands it back. After the last tree the arrow panels leave and the task ends.
        co_await Tween::Move(down, Vec3(down->position().x, 6, 0), GameManager::gameSpeed);
        if (GameObject* c3 = crane.get()) cranePosition = c3->position();
        EnableCameraController(true);
        ShowMarkers(true);
        moveCrane = true;
    } else {
        gameStart = false;
        co_await MoveArrowPanels(false);
        ShowCheerText();
    }
}

// ---- the hose --------------------------------------------------------------------------------

GameObject* FactoryRescueScript::FindPickable(Vec3 point) {
    // Only the hose can be picked up in this level, and only where its bounds contain the pointer.
    GameObject* h = hose.get();
    return h && BoundsContain(h, point) ? h : nullptr;
}

void FactoryRescueScript::OnPicked(GameObject* o) {
    o->SetLocalScale(Vec3(0.5f, 0.5f, 1));
    SetWater(true);
    PlayClick();
    PlayLoop(waterHoseSound);
    // A static flag that outlives the scene. It is set while the hose is in hand, and both
    // OnReturned and Start clear it.
    CameraControllerIndependentScript::stop = true;
    SetActive(fireIndicator, true);
    SetActive(hoseIndicator, false);
}

void FactoryRescueScript::OnTouchMoved() {
    GameObject* h = selectedItem.get();
    if (!h) return;
    Vec3 pointer = PointerWorld();
    location = Vec3(pointer.x + offset.x, pointer.y + offset.y, 0);
    // Movement check: `a` is 0 on every second frame of a steady movement.
    if (a == 0) {
        // Traced: the first move stores the place and sets `a` to 1; the second finds the hose
        // elsewhere and sets it to 0; the third stores again. A hose held still leaves `a` at 1.
        cpos = h->position();
        a = 1;
    }
    Vec3 d = cpos - h->position();
    // Compares squares to spare the root: 1e-10 is a distance of 0.00001.
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) a = 0;
    // The hose stays in its box however far the pointer goes. The inner max keeps each upper limit
    // from lying below its lower one, which std::clamp does not allow.
    h->SetPosition(Vec3(std::clamp(location.x, hoseMinX, std::max(hoseMinX, hoseMaxX)),
                        std::clamp(location.y, hoseeMinY, std::max(hoseeMinY, hoseMaxY)), 0));
    if ((lastPosition - h->position()).Length() == 0.0f || h != hose.get()) {
        lastPosition = h->position();
        return;
    }
    GameObject* nozzle = h->childCount() > 0 ? h->GetChild(0) : nullptr;
    GameObject* f = fire.get();
    // The water works only while the nozzle, the hose's first child, is over the fire and `a` is
    // 0. Holding still does not shrink the fire, and a steady drag shrinks it on every second
    // move, so a hundred shrinks take about two hundred moves.
    if (!nozzle || !f || !Overlaps(nozzle, f) || a != 0) return;
    Vec3 s = f->localScale();
    f->SetLocalScale(Vec3(s.x - kFireShrink, s.y - kFireShrink, 1));
    // A hundred shrinks of 0.01 leave float rounding behind; half a shrink counts as out.
    if (f->localScale().x <= kFireShrink * 0.5f) PutFireOut();
}

void FactoryRescueScript::PutFireOut() {
    EnableCameraController(false);
    GameObject* f = fire.get();
    if (f) {
        // Exactly zero, which clears the rounding left by the many small steps.
        f->SetLocalScale(Vec3(0, 0, 1));
        if (auto* crackle = f->GetComponent<AudioSource>()) crackle->Stop();
    }
    StopLoop();
    SetWater(false);
    SetActive(fireIndicator, false);
    SetActive(hoseIndicator, false);
    // The smoke from the window dies down with the fire, and its soot fades.
    if (GameObject* w = brokenWindow.get()) {
        for (ParticleSystem* smoke : w->GetComponentsInChildren<ParticleSystem>()) smoke->Stop();
        // The search also finds the window's own sprite, which is left out so that only the
        // sprites below it fade.
        for (SpriteRenderer* soot : w->GetComponentsInChildren<SpriteRenderer>())
            if (soot->gameObject() != w) Tween::Alpha(soot->gameObject(), 0, GameManager::gameSpeed);
    }
    if (f) PlayEffectAt(completePS, f->position());
    PlayEffect(completeSound);
    // The hose is let go before HoseLeaves moves it, so that a finger still down does not pull
    // against the tween.
    LetGo();
    StartRoutine(HoseLeaves());
}

Routine FactoryRescueScript::HoseLeaves() {
    if (GameObject* h = hose.get()) {
        co_await Tween::Move(h, Vec3(20, h->position().y, 0), GameManager::gameSpeed);
        SetSpritesLayer(hose.get(), kDefaultLayer, true);
        ShowRepaired();
    }
    // Outside the check on the hose, so the level reaches its end even when there is none.
    ShowCheerText();
}

void FactoryRescueScript::ShowRepaired() {
    SetActive(brokenWindow, false);
    SetActive(intactWindow, true);
    if (GameObject* w = intactWindow.get()) PlayEffectAt(completePS, w->position());
    PlayEffect(completeSound);
    // The factory in the middle of the view for the end of the level.
    GameObject* cam = gameObject();
    // Not awaited, so the camera glides while the cheer comes up. A camera already at x 0 needs no
    // move.
    if (cam->position().x != 0)
        Tween::Move(cam, Vec3(0, cam->position().y, cam->position().z), GameManager::gameSpeed).SetEase(Ease::InOutQuad);
}

GameObject* FactoryRescueScript::SuggestedArrow() {
    GameObject* c = crane.get();
    if (!c) return nullptr;
    float x = c->position().x;
    Bounds nearest;
    for (const ObjectRef& tree : fallenTrees) {
        Bounds b = ColliderBounds(tree.get());
        // The nearest tree is judged by x alone. The bounds start out invalid, so the first tree
        // with a collider is taken and later ones must be closer.
        if (b.valid && (!nearest.valid || std::abs(b.Center().x - x) < std::abs(nearest.Center().x - x))) nearest = b;
    }
    if (!nearest.valid) return nullptr;
    // Over the middle part of the tree the hook goes down; elsewhere it goes toward it.
    float reach = (nearest.max.x - nearest.min.x) * 0.3f;
    // A tree from x 2 to 6 has its centre at 4 and a reach of 1.2: a crane at 2.5 is sent right,
    // one at 5.5 left, and one at 3.5 down.
    if (x < nearest.Center().x - reach) return ArrowButtonFor("Horizontal", 1);
    if (x > nearest.Center().x + reach) return ArrowButtonFor("Horizontal", -1);
    return ArrowButtonFor("Vertical", -1);
}

// Takes back what OnPicked set up for water, hints and camera, so the hose can be picked up again.
void FactoryRescueScript::OnReturned(GameObject*) {
    SetActive(fireIndicator, false);
    CameraControllerIndependentScript::stop = false;
    SetWater(false);
    SetActive(hoseIndicator, true);
}

void FactoryRescueScript::EnableCameraController(bool on) {
    if (auto* cc = gameObject()->GetComponent<CameraControllerIndependentScript>()) cc->SetEnabled(on);
}

// Collects the tyres that still exist, so callers can loop without checks and do nothing when
// there are none.
std::vector<Rigidbody2D*> FactoryRescueScript::Tyres() const {
    std::vector<Rigidbody2D*> bodies;
    for (const Ref<Rigidbody2D>& tyre : tyres)
        if (Rigidbody2D* body = tyre.get()) bodies.push_back(body);
    return bodies;
}

void FactoryRescueScript::SetTyresSpin(float degreesPerSecond) {
    for (Rigidbody2D* tyre : Tyres()) tyre->SetAngularVelocity(degreesPerSecond);
}

void FactoryRescueScript::SetWater(bool on) {
    // The particles are started and stopped, while the jet is an object switched on and off;
    // either may be absent.
    if (GameObject* w = waterPS.get())
        if (auto* ps = w->GetComponent<ParticleSystem>()) on ? ps->Play() : ps->Stop();
    SetActive(waterJet, on);
}

void FactoryRescueScript::DrawHose() {
    GameObject* from = hoseStart.get();
    GameObject* to = hoseEnd.get();
    if (!from || !to || hoseLines.empty()) return;
    Vec3 a = from->position(), b = to->position();
    // A hanging curve: the middle sags more the further apart the ends are.
    float span = std::abs(b.x - a.x);
    // The control point hangs below the lower end. The sag grows with the distance: half of
    // hoseSag at a span of 2, all of it at 4, and one and a half times from 6 on.
    Vec3 mid((a.x + b.x) * 0.5f, std::min(a.y, b.y) - hoseSag * std::min(span / 4.0f, 1.5f), 0);
    constexpr int kSegments = 12;
    std::vector<Vec3> points;
    // Twelve segments need thirteen points, both ends included.
    points.reserve(kSegments + 1);
    for (int i = 0; i <= kSegments; ++i) {
        float t = static_cast<float>(i) / kSegments, u = 1 - t;
        // A quadratic Bezier curve. Its weights add up to 1, so it starts exactly at one end and
        // finishes at the other, while the control point only pulls it down: halfway along, the
        // weights are 0.25, 0.5 and 0.25.
        points.push_back(a * (u * u) + mid * (2 * u * t) + b * (t * t));
    }
    for (const ObjectRef& line : hoseLines)
        if (GameObject* l = line.get())
            if (auto* lr = l->GetComponent<LineRenderer>()) lr->SetPositions(points);
}

RT_REGISTER(FactoryRescueScript);
