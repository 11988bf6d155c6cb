/*
 * Plays three tasks in turn: digging a pit by button, dragging a pool into it and filling it, and
 * dragging things onto their places. PerformNextTask opens the input for the task in taskCount,
 * touch or button handlers start a routine, and the routine that completes a task shows the cheer
 * text. The per-dig and per-thing lists are used up from the front, so the front entry is the
 * current one. stop closes the touch handling while something is held or a routine is at work,
 * while putPool and putItems say what may be picked up.
 */
#include "levels/swimming_pool_digging_script.h"

#include "engine/audio/audio_source.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "shell/game_manager.h"

using namespace rt;

namespace {

void SetActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

void Play(const ObjectRef& effect, bool on) {
    if (GameObject* g = effect.get())
        if (auto* ps = g->GetComponent<ParticleSystem>()) on ? ps->Play() : ps->Stop();
}

void PlayOwnSound(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get())
        if (auto* a = g->GetComponent<AudioSource>()) on ? a->Play() : a->Stop();
}

// Sets plain white with the given opacity, so a tint set on the sprite in the scene is replaced.
void SetColour(GameObject* o, float alpha) {
    if (auto* s = o ? o->GetComponent<SpriteRenderer>() : nullptr) s->color = Color(1, 1, 1, alpha);
}

// Only the picture and its animator are switched. The object itself stays active, so a hidden
// place can be shown again without being reactivated.
void ShowOutline(GameObject* place, bool on) {
    if (auto* s = place ? place->GetComponent<SpriteRenderer>() : nullptr) s->SetEnabled(on);
    LevelScript::SetAnimatorEnabled(place, on);
}

}  // namespace

SwimmingPoolDiggingScript::SwimmingPoolDiggingScript() {
    frame.textForm = TextForm::List;
    frame.cheer = CheerForm::WithEffect;
    frame.afterCheer = AfterCheer::TaskCounting;
    frame.callsAdOnSceneComplete = false;
    frame.writesLevelComplete = true;
    // Matches the three branches of PerformNextTask, which handle taskCount 0, 1 and 2.
    numberOfTask = 3;
}

void SwimmingPoolDiggingScript::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("machine", machine);
    b.Field("machineArm", machineArm);
    b.Field("machineClaw", machineClaw);
    b.Field("dirt", dirt);
    b.Field("machineButton", machineButton);
    b.Field("machinePosition", machinePosition);
    b.Field("machineDropPosition", machineDropPosition);
    b.Field("dirtSite", dirtSite);
    b.Field("digSite", digSite);
    b.Field("digSiteSprite", digSiteSprite);
    b.Field("pool", pool);
    b.Field("poolOnGround", poolOnGround);
    b.Field("poolIndicator", poolIndicator);
    b.Field("poolWater", poolWater);
    b.Field("motor", motor);
    b.Field("itemsToPut", itemsToPut);
    b.Field("itemsOnGround", itemsOnGround);
    b.Field("machineSound", machineSound);
    b.Field("dirtSound", dirtSound);
    b.Field("waterSound", waterSound);
    b.Field("dirtPS", dirtPS);
    b.Field("waterPS", waterPS);
    b.Field("poolWaitX", poolWaitX);
    b.Field("itemWaitX", itemWaitX);
    b.Field("motorInX", motorInX);
    b.Field("motorGoneX", motorGoneX);
    b.Field("waitingIndicator", waitingIndicator);
    b.Method("MachineButtonPressed", [this] { MachineButtonPressed(); });
}

void SwimmingPoolDiggingScript::CheckContent() {
    LevelScript::CheckContent();
    // A dig without its drop place or heap, or a thing without its place, could never finish.
    size_t digs = machinePosition.size();
    if (digs == 0) throw ContentError("", "", "machinePosition", "needs at least one digging place");
    // Dig erases the front of these lists together, so they must start at the same length to stay
    // in step.
    auto perDig = [&](size_t n, const char* field) {
        if (n != digs)
            throw ContentError("", "", field, "needs one entry for each of the " + std::to_string(digs) +
                                                  " digging places in machinePosition");
    };
    perDig(machineDropPosition.size(), "machineDropPosition");
    perDig(dirtSite.size(), "dirtSite");
    // The first dig only makes the pit visible and uses no picture, so three digs need two
    // pictures. Adding 1 on the left avoids subtracting from an unsigned size.
    if (digSiteSprite.size() + 1 != digs)
        throw ContentError("", "", "digSiteSprite", "needs one pit picture for each dig after the first (" +
                                                        std::to_string(digs - 1) + ")");
    if (itemsOnGround.size() != itemsToPut.size())
        throw ContentError("", "", "itemsOnGround", "needs one place for each of the " +
                                                        std::to_string(itemsToPut.size()) + " things in itemsToPut");
    if (cheerTextToShow.empty()) throw ContentError("", "", "cheerTextToShow", "needs at least one cheer text");
}

void SwimmingPoolDiggingScript::Start() {
    LevelScript::Start();
    stop = false;
    firstTime = true;
    taskCount = 0;
    putItems = putPool = false;
    // Dig empties machinePosition, so the last digging place is remembered now for MachineLeaves,
    // which passes through it on the way out.
    if (GameObject* last = machinePosition.empty() ? nullptr : machinePosition.back().get())
        machineInitialPosition = last->position();
    // A second copy is kept because Dig erases entries from dirtSite, while MachineLeaves still
    // has to move the heaps away at the end.
    dirtSiteTemp = dirtSite;
    for (const ObjectRef& place : itemsOnGround) ShowOutline(place.get(), false);
    StartRoutine(DriveIn());
}

// Only direct children tagged "tyre" are turned; wheels nested deeper would stay still. The sign
// gives the direction: -360 while driving in, 360 while going to a heap or leaving.
void SwimmingPoolDiggingScript::SpinWheels(float v) {
    GameObject* m = machine.get();
    if (!m) return;
    for (size_t i = 0; i < m->childCount(); ++i) {
        GameObject* c = m->GetChild(i);
        if (c->tag != "tyre") continue;
        if (auto* body = c->GetComponent<Rigidbody2D>()) body->SetAngularVelocity(v);
    }
}

void SwimmingPoolDiggingScript::SetDigButtonLive(bool live) {
    GameObject* b = machineButton.get();
    if (!b) return;
    SetAnimatorEnabled(b, live);
    // Done after the animator is off, so that the button does not stay at whatever size the
    // animation had reached.
    if (!live) b->SetLocalScale(Vec3(1, 1, 1));
    if (auto* button = b->GetComponent<Button>()) button->SetInteractable(live);
}

// Passing null hides the hint. Otherwise it is placed once, centred 0.2 above the collider: a
// collider from x 2 to 4 with its top at 3 puts it at (3, 3.2). It does not follow the object, so
// call this after the object has stopped moving.
void SwimmingPoolDiggingScript::ShowWaitingHint(GameObject* over) {
    GameObject* hint = waitingIndicator.get();
    if (!hint) return;
    hint->SetActive(over != nullptr);
    if (over) hint->SetPosition(Vec3(ColliderBounds(over).Center().x, ColliderBounds(over).max.y + 0.2f, 0));
}

Routine SwimmingPoolDiggingScript::DriveIn() {
    float t = GameManager::gameSpeed;
    SpinWheels(-360);
    if (GameObject* m = machine.get(); m && !machinePosition.empty() && machinePosition.front())
        co_await Tween::Move(m, machinePosition.front()->position(), t + 0.5f);
    SpinWheels(0);
    // The button grows in only when the machine stands at the first digging place, and it becomes
    // usable later, through PerformNextTask.
    if (GameObject* b = machineButton.get()) co_await Tween::Scale(b, 1.0f, t);
    AddTextToArray();
    ShowText();
}

// ---- tasks -----------------------------------------------------------------------------------

void SwimmingPoolDiggingScript::PerformNextTask() {
    if (taskCount == 0) {
        SetDigButtonLive(true);
    } else if (taskCount == 1) {
        SetAnimatorEnabled(pool.get(), true);
        // Lets presses through again; putPool then allows the pool itself to be picked up.
        stop = false;
        putPool = true;
        ShowWaitingHint(pool.get());
    } else if (taskCount == 2) {
        StartRoutine(ItemIn());
    }
}

// After digging, the pool has to slide into view before its text appears, so PoolIn does the move
// and then shows the text itself. The other tasks take the base class's path.
void SwimmingPoolDiggingScript::PrepareNextTask(int finished) {
    if (finished == 0)
        StartRoutine(PoolIn());
    else
        LevelScript::PrepareNextTask(finished);
}

Routine SwimmingPoolDiggingScript::PoolIn() {
    if (GameObject* p = pool.get()) co_await Tween::Move(p, Vec3(poolWaitX, p->position().y, 0), GameManager::gameSpeed);
    AddTextToArray();
    ShowText();
}

// ---- task 1: digging -------------------------------------------------------------------------

void SwimmingPoolDiggingScript::MachineButtonPressed() {
    GameObject* b = machineButton.get();
    auto* button = b ? b->GetComponent<Button>() : nullptr;
    // A dig runs to its end before the next: the button is off meanwhile.
    if (button && !button->interactable) return;
    if (machinePosition.empty()) return;
    StartRoutine(Dig());
}

// One full dig: reach down, fill the bucket, change the pit, drive to the heap, pour, and go on to
// the next place. A tween without co_await runs alongside the next one that is awaited, so claw
// and arm, or claw and dirt, move together. The button is off from the first line until the
// machine is back in position.
Routine SwimmingPoolDiggingScript::Dig() {
    float t = GameManager::gameSpeed;
    SetDigButtonLive(false);
    PlayEffect(machineSound);
    if (GameObject* c = machineClaw.get()) Tween::Rotate(c, -120, t);
    if (GameObject* a = machineArm.get()) co_await Tween::Rotate(a, -35, t);
    // The dirt grows in the bucket while the claw closes, and the pit changes only after that.
    if (GameObject* d = dirt.get()) Tween::Scale(d, 1.0f, t);
    if (GameObject* c = machineClaw.get()) co_await Tween::Rotate(c, -35, t);
    // With three digs, the first switches the pit's renderer on, the second shows the first
    // picture in digSiteSprite and the third shows the next. Each picture is erased once used, so
    // the front is the one due.
    if (firstTime) {
        firstTime = false;
        if (GameObject* pit = digSite.get())
            if (auto* s = pit->GetComponent<SpriteRenderer>()) s->SetEnabled(true);
    } else if (!digSiteSprite.empty()) {
        if (GameObject* pit = digSite.get())
            if (auto* s = pit->GetComponent<SpriteRenderer>()) s->SetSprite(digSiteSprite.front());
        digSiteSprite.erase(digSiteSprite.begin());
    }
    if (GameObject* a = machineArm.get()) co_await Tween::Rotate(a, 0, t);
    SpinWheels(360);
    if (GameObject* m = machine.get(); m && !machineDropPosition.empty() && machineDropPosition.front())
        co_await Tween::Move(m, machineDropPosition.front()->position(), t + 0.5f);
    SpinWheels(0);
    if (GameObject* c = machineClaw.get()) Tween::Rotate(c, -90, t);
    if (GameObject* a = machineArm.get()) co_await Tween::Rotate(a, -60, t);
    // The earth pours onto its heap.
    if (GameObject* c = machineClaw.get(); c && dirtPS) dirtPS->SetPosition(c->position());
    Play(dirtPS, true);
    co_await WaitSeconds(0.5f);
    PlayLoop(dirtSound);
    // The bucket empties while the heap grows. Both tweens get the same timing value, and only the
    // heap's is awaited.
    if (GameObject* d = dirt.get()) Tween::Scale(d, 0.0f, t + 0.5f);
    if (!dirtSite.empty())
        if (GameObject* heap = dirtSite.front().get()) co_await Tween::Scale(heap, 1.0f, t + 0.5f);
    Play(dirtPS, false);
    StopLoop();
    co_await WaitSeconds(1.0f);
    if (GameObject* c = machineClaw.get()) co_await Tween::Rotate(c, -60, t);
    if (GameObject* a = machineArm.get()) co_await Tween::Rotate(a, 0, t);
    // The finished dig leaves the three lists together, so their front entries again belong to one
    // and the same dig. This has to come before the test below, where an empty machinePosition
    // means the digging is over.
    if (!machinePosition.empty()) machinePosition.erase(machinePosition.begin());
    if (!machineDropPosition.empty()) machineDropPosition.erase(machineDropPosition.begin());
    if (!dirtSite.empty()) dirtSite.erase(dirtSite.begin());
    if (!machinePosition.empty()) {
        if (GameObject* m = machine.get(); m && machinePosition.front())
            co_await Tween::Move(m, machinePosition.front()->position(), t + 0.5f);
        // Turned on only after the move, so a press cannot start a dig while the machine is still
        // driving.
        SetDigButtonLive(true);
        co_return;
    }
    StartRoutine(MachineLeaves());
}

Routine SwimmingPoolDiggingScript::MachineLeaves() {
    float t = GameManager::gameSpeed;
    SpinWheels(360);
    // First back to the last digging place, then straight out at that height to kMachineGoneX.
    if (GameObject* m = machine.get()) co_await Tween::Move(m, machineInitialPosition, t + 0.5f);
    if (GameObject* m = machine.get()) co_await Tween::Move(m, Vec3(kMachineGoneX, m->position().y, 0), t + 0.5f);
    SpinWheels(0);
    PlayOwnSound(machine, false);
    // The heaps sink out of view at the same time as the button shrinks. Only the button is
    // awaited, and it holds back the cheer text.
    for (const ObjectRef& heap : dirtSiteTemp)
        if (GameObject* h = heap.get()) Tween::Move(h, Vec3(h->position().x, kHeapGoneY, 0), t);
    if (GameObject* b = machineButton.get()) co_await Tween::Scale(b, 0.0f, t);
    ShowCheerText();
}

// ---- presses ---------------------------------------------------------------------------------

void SwimmingPoolDiggingScript::OnTouchBegin() {
    location = PointerWorld();
    if (stop) return;
    if (GameObject* p = pool.get(); p && putPool && IsInside(p, location)) {
        Pick(p);
        p->SetLocalScale(Vec3(0.5f, 0.5f, 0.5f));
        SetActive(poolIndicator, true);
        ShowWaitingHint(nullptr);
    }
    // The later branches test stop again, so a press that starts the motor cannot also lift a
    // thing. FillPool does not clear stop; it stays set until ItemIn, so a second press on the
    // motor does nothing.
    if (GameObject* m = motor.get(); m && !stop && IsInside(m, location)) {
        stop = true;
        SetAnimatorEnabled(m, false);
        ShowWaitingHint(nullptr);
        PlayOwnSound(motor, true);
        Play(waterPS, true);
        StartRoutine(FillPool());
    }
    // Only the front thing can be taken, because its place is the front of itemsOnGround and the
    // two are matched by position.
    if (!itemsToPut.empty() && putItems && !stop)
        if (GameObject* item = itemsToPut.front().get(); item && IsInside(item, location)) {
            stop = true;
            selectedItem = item;
            SetAnimatorEnabled(item, false);
            item->SetLocalScale(Vec3(1, 1, 1));
            Vec3 pointer = PointerWorld();
            // Keeps the thing from jumping to the pointer. A thing at (5, 1) pressed at (5.5, 1.2)
            // gives an offset of (-0.5, -0.2), and with the pointer at (2, 2) OnTouchMoved puts it
            // at (1.5, 1.8).
            offset = Vec3(item->position().x - pointer.x, item->position().y - pointer.y, 0);
            if (!itemsOnGround.empty()) ShowOutline(itemsOnGround.front().get(), true);
            SetSpritesLayer(item, kDragLayer, false);
            // Read before the drag moves the thing: OnTouchEnded returns it here when it is
            // dropped elsewhere, and PlaceItem puts it back here once it is hidden.
            previousPosition = item->position();
            ShowWaitingHint(nullptr);
        }
}

// Things are placed as soon as they touch their target during the drag, not when the finger lifts.
// Until then the method just returns and the drag goes on.
void SwimmingPoolDiggingScript::OnTouchMoved() {
    GameObject* o = selectedItem.get();
    if (!o) return;
    Vec3 pointer = PointerWorld();
    location = Vec3(pointer.x + offset.x, pointer.y + offset.y, 0);
    o->SetPosition(location);
    if (o == pool.get()) {
        GameObject* pit = digSite.get();
        GameObject* area = pit && pit->childCount() > 0 ? pit->GetChild(0) : nullptr;
        if (!Overlaps(area, o)) return;
        LetGo();
        // Keeps OnTouchBegin from picking the pool up again when presses are let through for the
        // motor.
        putPool = false;
        SetActive(poolIndicator, false);
        StartRoutine(SettlePool());
    } else if (!itemsToPut.empty() && o == itemsToPut.front().get()) {
        if (itemsOnGround.empty() || !Overlaps(itemsOnGround.front().get(), o)) return;
        LetGo();
        StartRoutine(PlaceItem(itemsToPut.front()));
    }
}

// Matters only while something is still selected, meaning it was let go before it reached its
// target. It goes back to where it was taken from, and its look, its layer and the hints return to
// the waiting state.
void SwimmingPoolDiggingScript::OnTouchEnded() {
    GameObject* o = selectedItem.get();
    if (!o) return;
    o->SetPosition(previousPosition);
    SetAnimatorEnabled(o, true);
    SetActive(poolIndicator, false);
    // putItems is false during the pool task, so releasing the pool leaves the outlines alone.
    if (putItems && !itemsOnGround.empty()) {
        GameObject* place = itemsOnGround.front().get();
        SetColour(place, 0.5f);
        ShowOutline(place, false);
    }
    SetSpritesLayer(o, kDefaultLayer, true);
    StopLoop();
    selectedItem.Reset();
    stop = false;
    // Comes after the object is back in place, because the hint is positioned from its current
    // bounds.
    ShowWaitingHint(o);
}

// ---- task 2: the pool ------------------------------------------------------------------------

Routine SwimmingPoolDiggingScript::SettlePool() {
    float t = GameManager::gameSpeed;
    GameObject* p = pool.get();
    GameObject* g = poolOnGround.get();
    if (!p || !g) co_return;
    // The pool first goes to a point 1 above its resting place and then sinks in while it scales
    // to 0.9, so it appears to be lowered into the pit.
    co_await Tween::Move(p, Vec3(g->position().x, g->position().y + 1, 0), t);
    if (GameObject* p2 = pool.get()) {
        Tween::Scale(p2, 0.9f, t);
        if (poolOnGround) co_await Tween::Move(p2, poolOnGround->position(), t);
    }
    SetActive(digSite, false);
    SetSpritesLayer(pool.get(), kDefaultLayer, false);
    if (GameObject* p3 = pool.get()) PlayEffectAt(completePS, p3->position());
    PlayEffect(completeSound);
    if (GameObject* m = motor.get()) co_await Tween::Move(m, Vec3(motorInX, m->position().y, 0), t);
    SetAnimatorEnabled(motor.get(), true);
    ShowWaitingHint(motor.get());
    // Cleared last, when the motor stands at motorInX with its hint, since pressing the motor is
    // the next thing to do.
    stop = false;
}

Routine SwimmingPoolDiggingScript::FillPool() {
    float t = GameManager::gameSpeed;
    // The motor's sound and the water effect already started with the press; the water loop and
    // the rising water follow a second later.
    co_await WaitSeconds(1.0f);
    PlayLoop(waterSound);
    if (GameObject* w = poolWater.get()) co_await Tween::Scale(w, 1.0f, t + 0.5f);
    Play(waterPS, false);
    StopLoop();
    PlayOwnSound(motor, false);
    if (GameObject* w = poolWater.get()) PlayEffectAt(completePS, w->position());
    PlayEffect(completeSound);
    co_await WaitSeconds(1.0f);
    // The motor is out of the way before the cheer text ends the task.
    if (GameObject* m = motor.get()) co_await Tween::Move(m, Vec3(motorGoneX, m->position().y, 0), t);
    ShowCheerText();
}

// ---- task 3: the pool's things ---------------------------------------------------------------

Routine SwimmingPoolDiggingScript::ItemIn() {
    if (itemsToPut.empty()) co_return;
    if (GameObject* item = itemsToPut.front().get())
        co_await Tween::Move(item, Vec3(itemWaitX, item->position().y, 0), GameManager::gameSpeed);
    // Set after the first thing has arrived, so it cannot be grabbed while it is still sliding in.
    putItems = true;
    if (!itemsToPut.empty()) {
        SetAnimatorEnabled(itemsToPut.front().get(), true);
        ShowWaitingHint(itemsToPut.front().get());
    }
    stop = false;
}

Routine SwimmingPoolDiggingScript::PlaceItem(ObjectRef item) {
    // Both references are held by value, because the entries they came from are erased further
    // down while this routine is still running.
    ObjectRef place = itemsOnGround.front();
    if (GameObject* p = place.get()) {
        SetAnimatorEnabled(p, false);
        p->SetLocalScale(Vec3(1, 1, 1));
        // The outline is held still at half opacity while the thing slides onto it, then goes to
        // full opacity below.
        SetColour(p, 0.5f);
    }
    if (GameObject* i = item.get(); i && place) co_await Tween::Move(i, place->position(), GameManager::gameSpeed);
    SetColour(place.get(), 1.0f);
    if (GameObject* i = item.get()) {
        // The dragged thing is hidden, and the place object, now fully opaque, stands for it from
        // here on.
        i->SetActive(false);
        i->SetPosition(previousPosition);
    }
    if (GameObject* p = place.get()) PlayEffectAt(completePS, p->position());
    PlayEffect(completeSound);
    // Thing and place leave their lists together, so the new fronts again belong to each other.
    if (!itemsOnGround.empty()) itemsOnGround.erase(itemsOnGround.begin());
    if (!itemsToPut.empty()) itemsToPut.erase(itemsToPut.begin());
    if (itemsOnGround.empty()) {
        putItems = false;
        ShowCheerText();
        co_return;
    }
    // The next thing comes in the same way as in ItemIn: move, then animator and hint, and presses
    // are let through last.
    if (GameObject* next = itemsToPut.empty() ? nullptr : itemsToPut.front().get())
        co_await Tween::Move(next, Vec3(itemWaitX, next->position().y, 0), GameManager::gameSpeed);
    if (!itemsToPut.empty()) {
        SetAnimatorEnabled(itemsToPut.front().get(), true);
        ShowWaitingHint(itemsToPut.front().get());
    }
    stop = false;
}

RT_REGISTER(SwimmingPoolDiggingScript);
