/*
 * Runs the repair as a chain of stages, in which a press picks something up or starts a step, a
 * drag that reaches its target starts a coroutine, and that coroutine animates the step and sets
 * up the next. The flags removePlank, putPlanks, useScrews and useScrewDriver select the stage,
 * while stop makes OnTouchBegin ignore presses until a step is ready for them. Progress is kept by
 * erasing finished entries from the lists, so an empty list ends a stage, and the front plank or
 * screw is the one in use. The new planks are walked twice, once to lay them and once to fill
 * their holes, so a full copy is kept from Start. The screwdriver stage hands control to the
 * turning handle and gets it back through Next.
 */
#include "levels/rollercoaster_repairing_script.h"

#include <algorithm>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "levels/handle_rotation.h"
#include "shell/game_manager.h"

using namespace rt;

namespace {
void SetActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
void SetFirstChildActive(GameObject* o, bool on) {
    if (o && o->childCount() > 0) o->GetChild(0)->SetActive(on);
}
// Switches every Collider2D on the object, not just the first.
void SetColliderEnabled(GameObject* o, bool on) {
    if (!o) return;
    for (Collider2D* c : o->GetComponents<Collider2D>()) c->SetEnabled(on);
}
// Removes every entry equal to o and does nothing if there is none. Pass a separate copy, not a
// reference to an element of the same list, because std::remove shifts elements while it is still
// comparing against o.
template <class List>
void EraseRef(List& list, const ObjectRef& o) {
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
}
}  // namespace

RollercoasterRepairingScript::RollercoasterRepairingScript() {
    frame.textForm = TextForm::Single;
    frame.cheer = CheerForm::None;
    frame.writesLevelComplete = true;
    frame.releaseKeepsIndicators = true;
}

void RollercoasterRepairingScript::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("brokenRollercoaster", brokenRollercoaster);
    b.Field("newRollerCoasterSprite", newRollerCoasterSprite);
    b.Field("repairingArea", repairingArea);
    b.Field("repairingPopUp", repairingPopUp);
    b.Field("brokenPlanks", brokenPlanks);
    b.Field("newPlanks", newPlanks);
    b.Field("planksArea", planksArea);
    b.Field("plankIndicator", plankIndicator);
    b.Field("screws", screws);
    b.Field("screwDriver", screwDriver);
    b.Field("screwdriverFrontView", screwdriverFrontView);
    b.Field("rotationIndicator", rotationIndicator);
    b.Field("repairIndicator", repairIndicator);
    b.Field("screwSound", screwSound);
    // The name must match the string given to Invoke in OnTouchBegin.
    b.Method("NextProcess", [this] { NextProcess(); });
    b.Method("Next", [this] { Next(); });
}

void RollercoasterRepairingScript::Start() {
    LevelScript::Start();
    // Presses stay blocked until EnableTask clears this.
    stop = true;
    useScrews = putPlanks = useScrewDriver = removePlank = false;
    // Must be copied before any plank is laid, since PlacePlank empties newPlanks and both later
    // stages refill it from here.
    planksTemp = newPlanks;
    screwArea.clear();
    screwTemp.Reset();
    ShowText();
}

void RollercoasterRepairingScript::EnableTask() {
    SetActive(repairIndicator, true);
    stop = false;
}

// Looks at direct children only. Each new plank needs at least one hole, because the screw stage
// moves to the next plank only when a screw goes into the last hole of the current one.
std::vector<ObjectRef> RollercoasterRepairingScript::HolesOf(const GameObject* plank) {
    std::vector<ObjectRef> holes;
    if (!plank) return holes;
    for (size_t i = 0; i < plank->childCount(); ++i)
        if (GameObject* c = plank->GetChild(i); c->tag == kHoleTag) holes.push_back(c);
    return holes;
}

void RollercoasterRepairingScript::SetHoleHints(bool on) {
    for (const ObjectRef& h : screwArea) SetFirstChildActive(h.get(), on);
}

void RollercoasterRepairingScript::SetBrokenPlanksWobble(bool on) {
    for (const ObjectRef& p : brokenPlanks) {
        SetAnimatorEnabled(p.get(), on);
        // Stopping the animator can leave a plank at whatever scale it had reached, so the scale
        // is put back to 1.
        if (!on)
            if (GameObject* g = p.get()) g->SetLocalScale(Vec3(1, 1, 1));
    }
}

// Takes the smaller of the fixed spot and the view's right edge less the margin. With the camera
// at x 0 and a half width of 7, the edge gives 7 - 1.3 = 5.7, which is used; with a half width of
// 8 it gives 6.7, so 6.55 stands.
float RollercoasterRepairingScript::WorkingSpotX() const {
    Camera* cam = Camera::main();
    if (!cam) return kWorkX;
    return std::min(kWorkX, cam->gameObject()->position().x + cam->HalfWidth() - kWorkEdgeMargin);
}

// Slides the object sideways at its own height and sets its z to 0.
TweenHandle RollercoasterRepairingScript::ToWorkingSpot(GameObject* o) {
    if (!o) return {};
    return Tween::Move(o, Vec3(WorkingSpotX(), o->position().y, 0), GameManager::gameSpeed);
}

// ---- presses ---------------------------------------------------------------------------------

void RollercoasterRepairingScript::OnTouchBegin() {
    location = PointerWorld();
    if (stop) return;
    if (GameObject* spot = repairingArea.get(); spot && IsInside(spot, location)) {
        stop = true;
        SetColliderEnabled(spot, false);
        PlayClick();
        SetActive(repairingPopUp, true);
        SetActive(repairIndicator, false);
        // Clearing the reference makes the opening tap work once only. The checks below still run
        // for this press, but no stage flag is set yet.
        repairingArea.Reset();
        SetBrokenPlanksWobble(true);
        Invoke("NextProcess", 1.0f);
    }
    if (!brokenPlanks.empty() && removePlank) {
        for (const ObjectRef& p : brokenPlanks) {
            if (!IsInside(p.get(), location)) continue;
            stop = true;
            SetBrokenPlanksWobble(false);
            PlayClick();
            StartRoutine(TakeBrokenPlank(p));
            break;
        }
    }
    // Only the front plank can be picked, which keeps it paired with the front entries of
    // planksArea and plankIndicator.
    if (!newPlanks.empty() && putPlanks && IsInside(newPlanks.front().get(), location)) {
        GameObject* plank = newPlanks.front().get();
        Pick(plank);
        plank->SetLocalScale(Vec3(1, 1, 1));
        if (!plankIndicator.empty()) SetActive(plankIndicator.front(), true);
    }
    if (!screws.empty() && useScrews && IsInside(screws.front().get(), location)) {
        GameObject* screw = screws.front().get();
        Pick(screw);
        SetFirstChildActive(screw, false);
        SetHoleHints(true);
    }
    if (GameObject* sd = screwDriver.get(); sd && sd->activeInHierarchy() && useScrewDriver && IsInside(sd, location)) {
        Pick(sd);
        sd->SetLocalScale(Vec3(1, 1, 1));
        SetHoleHints(true);
    }
}

// Called a second after the close-up opens; until then both flags keep the broken planks from
// being tapped.
void RollercoasterRepairingScript::NextProcess() {
    removePlank = true;
    stop = false;
}

// The plank is taken by value because the caller passes an element of brokenPlanks, which is
// erased here while the coroutine is still running.
Routine RollercoasterRepairingScript::TakeBrokenPlank(ObjectRef plank) {
    Vec3 p = plank->position();
    co_await Tween::Move(plank.get(), Vec3(p.x, kPlankGoneY, 0), GameManager::gameSpeed);
    // Plays where the plank was fixed, not where it ended up below.
    PlayEffectAt(completePS, p);
    PlayEffect(completeSound);
    EraseRef(brokenPlanks, plank);
    if (!brokenPlanks.empty()) {
        SetBrokenPlanksWobble(true);
        stop = false;
        co_return;
    }
    removePlank = false;
    if (!newPlanks.empty()) {
        co_await ToWorkingSpot(newPlanks.front().get());
        // The list is checked again because it may have changed while the coroutine was suspended.
        if (!newPlanks.empty()) SetAnimatorEnabled(newPlanks.front().get(), true);
    }
    putPlanks = true;
    stop = false;
}

// ---- drags -----------------------------------------------------------------------------------

void RollercoasterRepairingScript::OnDragged(GameObject* o) {
    if (o->position() == lastPosition) return;
    ObjectRef held = o;
    if (putPlanks && !newPlanks.empty() && held == newPlanks.front()) {
        // A plank counts as placed when the finger is inside the area, whereas a screw must itself
        // overlap a hole and the screwdriver must do so with its tip.
        if (!planksArea.empty() && IsInside(planksArea.front().get(), location)) {
            LetGo();
            if (!plankIndicator.empty()) SetActive(plankIndicator.front(), false);
            StartRoutine(PlacePlank(held));
            return;
        }
    } else if (useScrews && !screws.empty() && held == screws.front()) {
        for (const ObjectRef& hole : screwArea) {
            if (!Overlaps(hole.get(), o)) continue;
            LetGo();
            SetHoleHints(false);
            StartRoutine(PlaceScrew(held, hole));
            return;
        }
        return;
    } else if (o->name == kScrewDriverName) {
        GameObject* tip = o->childCount() > 0 ? o->GetChild(0) : nullptr;
        // Holds the holes of all the planks in this stage, so the screws can be tightened in any
        // order.
        for (const ObjectRef& hole : screwArea) {
            if (!Overlaps(hole.get(), tip)) continue;
            LetGo();
            SetHoleHints(false);
            StartRoutine(PutScrewDriver(hole));
            return;
        }
        return;
    }
    lastPosition = o->position();
}

Routine RollercoasterRepairingScript::PlacePlank(ObjectRef plank) {
    GameObject* place = planksArea.front().get();
    Vec3 at = place->position();
    co_await Tween::Move(plank.get(), at, GameManager::gameSpeed);
    SetSpritesLayer(plank.get(), kDefaultLayer, true, &indicators);
    PlayEffectAt(completePS, at);
    PlayEffect(completeSound);
    // The three lists lose their matching entries together, so after plank 0 is laid the fronts
    // are plank 1, its indicator and its area.
    EraseRef(newPlanks, plank);
    if (!plankIndicator.empty()) plankIndicator.erase(plankIndicator.begin());
    if (!planksArea.empty()) planksArea.erase(planksArea.begin());
    if (!newPlanks.empty()) {
        co_await ToWorkingSpot(newPlanks.front().get());
        if (!newPlanks.empty()) SetAnimatorEnabled(newPlanks.front().get(), true);
        stop = false;
        co_return;
    }
    // Every plank lies in its place: the screws, plank by plank.
    if (!screws.empty()) {
        co_await ToWorkingSpot(screws.front().get());
        if (!screws.empty()) SetFirstChildActive(screws.front().get(), true);
    }
    // From here the list means planks still waiting for screws, and screwArea holds the open holes
    // of the front one only.
    newPlanks = planksTemp;
    if (!newPlanks.empty()) screwArea = HolesOf(newPlanks.front().get());
    putPlanks = false;
    useScrews = true;
    stop = false;
}

Routine RollercoasterRepairingScript::PlaceScrew(ObjectRef screw, ObjectRef hole) {
    Vec3 h = hole->position();
    co_await Tween::Move(screw.get(), Vec3(h.x, h.y + 0.25f, 0), GameManager::gameSpeed);
    // The dragged screw disappears and the hole's own sprite takes its place, so the hole object
    // stands for the fitted screw from now on.
    SetActive(screw, false);
    if (GameObject* g = hole.get())
        if (auto* s = g->GetComponent<SpriteRenderer>()) s->SetEnabled(true);
    EraseRef(screwArea, hole);
    EraseRef(screws, screw);
    PlayEffectAt(completePS, h);
    PlayEffect(completeSound);
    // The stage ends when the holes run out, not the screws, so there must be at least one screw
    // per hole. With two planks of two holes, the second screw empties screwArea and drops plank
    // one, and plank two's holes are loaded; the fourth empties both lists and falls through to
    // the screwdriver.
    bool plankFull = screwArea.empty();
    if (plankFull && !newPlanks.empty()) newPlanks.erase(newPlanks.begin());
    if (!plankFull || !newPlanks.empty()) {
        // The next screw, for this plank or the next.
        if (!screws.empty()) {
            co_await ToWorkingSpot(screws.front().get());
            if (!screws.empty()) SetFirstChildActive(screws.front().get(), true);
        }
        if (!plankFull) {
            stop = false;
            co_return;
        }
        if (!newPlanks.empty()) screwArea = HolesOf(newPlanks.front().get());
        stop = false;
        co_return;
    }
    // Every screw is in: the screwdriver tightens them one by one.
    GameObject* sd = screwDriver.get();
    if (sd) co_await ToWorkingSpot(sd);
    SetAnimatorEnabled(screwDriver.get(), true);
    newPlanks = planksTemp;
    screwArea.clear();
    for (const ObjectRef& plank : newPlanks)
        for (const ObjectRef& hole : HolesOf(plank.get())) screwArea.push_back(hole);
    // Recorded after the slide, so that ScrewDriverAway brings the tool back to the working spot
    // before it leaves.
    if (GameObject* s = screwDriver.get()) screwDriverPosition = s->position();
    useScrewDriver = true;
    useScrews = false;
    stop = false;
}

// Swaps the dragged screwdriver for the front view at the hole, gives the handle that hole to work
// on, and ends without starting another step. The task goes on when Next is called.
Routine RollercoasterRepairingScript::PutScrewDriver(ObjectRef hole) {
    Vec3 h = hole->position();
    co_await Tween::Move(screwDriver.get(), Vec3(h.x, h.y - 1, 0), GameManager::gameSpeed);
    SetActive(screwDriver, false);
    for (const ObjectRef* o : {&screwdriverFrontView, &rotationIndicator}) {
        if (GameObject* g = o->get()) {
            g->SetPosition(Vec3(h.x, h.y, g->position().z));
            g->SetActive(true);
        }
    }
    if (GameObject* fv = screwdriverFrontView.get()) {
        SetColliderEnabled(fv, true);
        if (auto* handle = fv->GetComponent<handleRotation>()) {
            handle->bolt = hole;
            handle->nutSound = screwSound;
        }
    }
    // Next needs this to know which hole to cross off.
    screwTemp = hole;
}

// Undoes the swap made by PutScrewDriver and crosses off the finished hole. Presses are allowed
// again only if holes remain; after the last one the closing routine starts instead.
void RollercoasterRepairingScript::Next() {
    SetActive(screwdriverFrontView, false);
    SetActive(rotationIndicator, false);
    if (GameObject* h = screwTemp.get()) PlayEffectAt(completePS, h->position());
    PlayEffect(completeSound);
    SetColliderEnabled(screwdriverFrontView.get(), false);
    EraseRef(screwArea, screwTemp);
    SetActive(screwDriver, true);
    if (!screwArea.empty()) {
        SetAnimatorEnabled(screwDriver.get(), true);
        stop = false;
        return;
    }
    useScrewDriver = false;
    StartRoutine(ScrewDriverAway());
}

Routine RollercoasterRepairingScript::ScrewDriverAway() {
    if (GameObject* sd = screwDriver.get()) {
        co_await Tween::Move(sd, screwDriverPosition, 1.0f);
        if (GameObject* s = screwDriver.get()) co_await Tween::Move(s, Vec3(kScrewDriverGoneX, s->position().y, 0), 1.0f);
    }
    // The repaired track is put in place before the close-up is hidden.
    if (GameObject* rc = brokenRollercoaster.get()) {
        SetFirstChildActive(rc, false);
        if (auto* s = rc->GetComponent<SpriteRenderer>()) s->SetSprite(newRollerCoasterSprite);
    }
    SetActive(repairingPopUp, false);
    TaskComplete();
    StartRoutine(NextScene());
}

// ---- release ---------------------------------------------------------------------------------

void RollercoasterRepairingScript::OnReturned(GameObject* o) {
    // While planks are being laid screwArea is still empty, so there are no hole hints to hide.
    // Once the screws have run out this block is skipped, and the useScrewDriver check below hides
    // the hints instead.
    if (!screws.empty()) {
        SetHoleHints(false);
        SetFirstChildActive(o, true);
    }
    if (!plankIndicator.empty()) SetActive(plankIndicator.front(), false);
    if (useScrewDriver) SetHoleHints(false);
}

RT_REGISTER(RollercoasterRepairingScript);
