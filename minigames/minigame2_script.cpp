/*
 * Drives the fish bowl minigame as a chain of phases: the net carries the fish to the basket one
 * at a time, the drain door is opened and shut, the pipe refills the bowl and new fish are dragged
 * in. The touch handlers pick an item or start a routine; the routine plays the animation, raises
 * the flag of the next phase and only then clears `stop`, which blocks new touches meanwhile.
 * `fishes` is used up twice, first while catching and, after being restored from `tempFishes`,
 * again while restocking.
 */
#include "minigames/minigame2_script.h"

#include <algorithm>
#include <string>

#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "shell/game_manager.h"
#include "shell/scene_change.h"
#include "shell/sound_manager.h"

using namespace rt;

namespace {

void SetActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

void PlayPS(const ObjectRef& effect, bool on) {
    if (GameObject* e = effect.get())
        if (auto* ps = e->GetComponent<ParticleSystem>()) on ? ps->Play() : ps->Stop();
}

// Where a thing waiting at the side of the bowl stands: `x` on a wide screen, nearer the middle
// on a narrow one, so that it stays `margin` inside the view.
float AtSide(float x, float margin) {
    Camera* cam = Camera::main();
    if (!cam) return x;
    const float centre = cam->gameObject()->position().x, half = cam->HalfWidth();
    // With the camera at 0 and a half width of 5, x = -5.9 and margin 1.6 give max(-5.9, -3.4) =
    // -3.4; with a half width of 8 the limit is -6.4, so -5.9 stands.
    return x < centre ? std::max(x, centre - half + margin) : std::min(x, centre + half - margin);
}

// Null both for a missing object and for one without children, so callers can chain it without a
// check of their own.
GameObject* FirstChild(const GameObject* o) { return o && o->childCount() > 0 ? o->GetChild(0) : nullptr; }

// The objects tagged "indicator" in the object and its children, inactive ones too.
void CollectIndicators(GameObject* o, std::vector<ObjectRef>& out) {
    if (!o) return;
    if (o->tag == "indicator") out.push_back(o);
    // A match does not end the descent: hints nested inside other hints are collected as well.
    for (size_t i = 0; i < o->childCount(); ++i) CollectIndicators(o->GetChild(i), out);
}

}  // namespace

Minigame2Script::Minigame2Script() {
    frame.textForm = TextForm::Single;
    frame.cheer = CheerForm::None;
    frame.afterCheer = AfterCheer::Nothing;
}

void Minigame2Script::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("baseObject", baseObject);
    b.Field("waterBowlCollider", waterBowlCollider);
    b.Field("basketCollider", basketCollider);
    b.Field("doorOpen", doorOpen);
    b.Field("doorClose", doorClose);
    b.Field("fishes", fishes);
    b.Field("newFishes", newFishes);
    b.Field("water", water);
    b.Field("cleanWater", cleanWater);
    b.Field("net", net);
    b.Field("basket", basket);
    b.Field("waterPipe", waterPipe);
    b.Field("wpMinX", wpMinX);
    b.Field("wpMaxX", wpMaxX);
    b.Field("wpMinY", wpMinY);
    b.Field("wpMaxY", wpMaxY);
    b.Field("bowlIndicator", bowlIndicator);
    b.Field("fishBowlIndicator", fishBowlIndicator);
    b.Field("openDoorIndicator", openDoorIndicator);
    b.Field("closeDoorIndicator", closeDoorIndicator);
    b.Field("netIndicator", netIndicator);
    b.Field("pipeIndicator", pipeIndicator);
    b.Field("fishCatchSound", fishCatchSound);
    b.Field("doorOpenSound", doorOpenSound);
    b.Field("doorCloseSound", doorCloseSound);
    b.Field("waterSound", waterSound);
    b.Field("waterPipeSound", waterPipeSound);
    b.Field("waterPS", waterPS);
    b.Field("waterPipePS", waterPipePS);
    b.Field("backButtonBefore", backButtonBefore);
    b.Method("BackButtonPressed", [this] { BackButtonPressed(); });
}

void Minigame2Script::CheckContent() {
    LevelScript::CheckContent();
    // Restocking ends when every fish caught is back: with fewer new fish the child would wait
    // for a fish that never comes.
    if (fishes.empty()) throw ContentError("", "", "fishes", "the bowl needs at least one fish to catch");
    // Extra new fish do no harm: with 3 fish and 5 new ones the restocking ends after the third,
    // because it is `fishes` running empty that ends it.
    if (newFishes.size() < fishes.size())
        throw ContentError("", "", "newFishes",
                           "holds " + std::to_string(newFishes.size()) + " fish but " +
                               std::to_string(fishes.size()) + " are caught: list at least as many");
}

void Minigame2Script::Start() {
    LevelScript::Start();
    // Touches stay blocked until EnableTask has brought the net in and clears this.
    stop = true;
    useNet = putFish = closeDoor = openDoor = usePipe = putFishBack = false;
    leaving = false;
    musicHushed = false;
    if (GameObject* w = water.get())
        if (auto* sr = w->GetComponent<SpriteRenderer>()) {
            // The height is set from here on: draw the picture at an explicit size.
            sr->SetSize(sr->DrawnSize());
            // Read after SetSize, so it is the height really drawn. FillBowl fills up to this
            // level; without a water sprite it is not set here and WaterHeight gives 0.
            maxY = sr->size.y;
        }
    SetBackgroundMusicVolume(0);  // the minigame plays its own music
    // DropFish erases each caught fish from `fishes`; this copy lets it restore the full list, in
    // the same order, for the restocking.
    tempFishes = fishes;
    // A released object's hints keep their layer.
    indicators.clear();
    CollectIndicators(net.get(), indicators);
    CollectIndicators(waterPipe.get(), indicators);
    for (const ObjectRef& f : newFishes) CollectIndicators(f.get(), indicators);
    ShowText();
}

// The instruction text has gone: the net and the basket come in.
void Minigame2Script::EnableTask() {
    // The script is passed as a parameter rather than captured: a coroutine keeps its parameters
    // in its own frame, while captures live in the lambda object, a temporary that is gone once
    // this statement ends and the routine is still waiting.
    StartRoutine([](Minigame2Script* self) -> Routine {
        float t = GameManager::gameSpeed;
        // Not awaited, so the net slides in together with the basket; the wait on the basket's
        // move, of equal length, covers both.
        if (GameObject* n = self->net.get()) Tween::Move(n, Vec3(AtSide(-5.9f, 1.6f), n->position().y, 0), t);
        if (GameObject* b = self->basket.get()) co_await Tween::Move(b, Vec3(AtSide(-6.09f, 1.4f), b->position().y, 0), t);
        SetAnimatorEnabled(self->net.get(), true);
        self->stop = false;
        self->useNet = true;
    }(this));
}

float Minigame2Script::WaterHeight() const {
    GameObject* w = water.get();
    auto* sr = w ? w->GetComponent<SpriteRenderer>() : nullptr;
    // A missing water sprite counts as an empty bowl, so DrainWater's loop ends at once.
    return sr ? sr->size.y : 0;
}

void Minigame2Script::SetWaterHeight(float h) {
    if (GameObject* w = water.get())
        if (auto* sr = w->GetComponent<SpriteRenderer>()) {
            // A drawn height of 0 would mean the picture's own height: an empty bowl draws none.
            sr->size.y = h;
            // The first filling step above 0 turns the renderer on again.
            sr->SetEnabled(h > 0);
        }
}

// The effect needs an object to appear at, but the sound plays even without one.
void Minigame2Script::StepDone(const GameObject* at) {
    if (at) PlayEffectAt(completePS, at->position());
    PlayEffect(completeSound);
}

// ---- hints -----------------------------------------------------------------------------------

void Minigame2Script::ContinuousWork() {
    // The settings popup starts after this script and sets the menu music by its switch: hush it
    // once more on the first frame.
    if (!musicHushed) {
        SetBackgroundMusicVolume(0);
        musicHushed = true;
    }
    // Hints disappear while a routine runs, while an item is held and once the scene is being
    // left; the phase flags then choose which of them may show.
    const bool waiting = !stop && !selectedItem && !leaving;
    SetActive(netIndicator.get(), waiting && useNet);
    SetActive(pipeIndicator.get(), waiting && usePipe);
    // Only the front fish can be picked, so only its hint shows. PutFishBack erases the front,
    // which moves the next fish to index 0.
    for (size_t i = 0; i < newFishes.size(); ++i)
        SetActive(FirstChild(newFishes[i].get()), waiting && putFishBack && i == 0);
}

// ---- pointer ---------------------------------------------------------------------------------

void Minigame2Script::OnTouchBegin() {
    location = PointerWorld();
    if (stop || leaving) return;
    auto pick = [this](GameObject* o) {
        Pick(o);
        o->SetLocalScale(Vec3(1, 1, 1));
        // OnTouchMoved compares against this, so a touch that has not moved the item triggers no
        // overlap test.
        lastPosition = o->position();
    };
    // The net serves two phases: empty it points at the bowl, and with a fish in it (`putFish`)
    // the other hint shows.
    if (GameObject* n = net.get(); useNet && n && IsInside(n, location)) {
        pick(n);
        SetActive((putFish ? fishBowlIndicator : bowlIndicator).get(), true);
        return;
    }
    // `closeDoor` means that the closed door is waiting for a tap, which opens it. The flag is
    // cleared and `stop` set before the routine starts, so a second tap cannot start a second
    // drain.
    if (GameObject* d = doorClose.get(); closeDoor && d && d->activeInHierarchy() && IsInside(d, location)) {
        stop = true;
        closeDoor = false;
        SetActive(closeDoorIndicator.get(), false);
        PlayEffect(doorOpenSound);
        SetActive(d, false);
        SetActive(doorOpen.get(), true);
        PlayPS(waterPS, true);
        PlayLoop(waterSound);
        StartRoutine(DrainWater());
        return;
    }
    // The reverse case: `openDoor` means that the door stands open and the tap shuts it.
    // CloseDrain then fetches the pipe.
    if (GameObject* d = doorOpen.get(); openDoor && d && d->activeInHierarchy() && IsInside(d, location)) {
        stop = true;
        openDoor = false;
        SetActive(openDoorIndicator.get(), false);
        PlayEffect(doorCloseSound);
        SetActive(doorClose.get(), true);
        SetActive(d, false);
        StartRoutine(CloseDrain());
        return;
    }
    if (GameObject* p = waterPipe.get(); usePipe && p && IsInside(p, location)) {
        pick(p);
        SetActive(bowlIndicator.get(), true);
        return;
    }
    if (putFishBack && !newFishes.empty())
        if (GameObject* f = newFishes.front().get(); f && IsInside(f, location)) {
            pick(f);
            SetActive(bowlIndicator.get(), true);
        }
}

void Minigame2Script::OnTouchMoved() {
    GameObject* o = selectedItem.get();
    if (!o) return;
    Vec3 pointer = PointerWorld();
    location = Vec3(pointer.x + offset.x, pointer.y + offset.y, 0);
    // The pipe is held inside its own rectangle. With the header's default limits a target of (0,
    // 5) becomes (2, 4). std::clamp requires each minimum to be no greater than its maximum, so
    // scene values must keep that order.
    if (o == waterPipe.get())
        o->SetPosition(Vec3(std::clamp(location.x, wpMinX, wpMaxX), std::clamp(location.y, wpMinY, wpMaxY), 0));
    else
        o->SetPosition(location);
    // A pipe pressed against a corner of its rectangle stops here too, since its position no
    // longer changes although the pointer does.
    if (o->position() == lastPosition) return;
    GameObject* bowl = waterBowlCollider.get();
    if (o == net.get()) {
        // `putFish` splits the targets: an empty net reacts only to the bowl and a full one only
        // to the basket, so dragging a caught fish back across the bowl does not start another
        // catch.
        if (!putFish && !fishes.empty() && Overlaps(o, bowl)) {
            StartRoutine(CatchFish(fishes.front()));
            return;
        }
        if (putFish && Overlaps(o, basketCollider.get())) {
            StartRoutine(DropFish());
            return;
        }
    } else if (o == waterPipe.get()) {
        if (Overlaps(o, bowl)) {
            StartRoutine(FillBowl());
            return;
        }
    } else if (!newFishes.empty() && o == newFishes.front().get()) {
        if (Overlaps(o, bowl)) {
            StartRoutine(PutFishBack(newFishes.front()));
            return;
        }
    }
    lastPosition = o->position();
}

void Minigame2Script::OnTouchEnded() {
    GameObject* o = selectedItem.get();
    // A tap on the door picks nothing, so its release returns here and leaves the `stop` set by
    // the tap in force while the water routine runs.
    if (!o) return;
    // Letting go short of the target sends the item back to where it waited and undoes what the
    // pick changed, so the child can try again in the same phase.
    o->SetPosition(previousPosition);
    SetAnimatorEnabled(o, true);
    SetActive(bowlIndicator.get(), false);
    SetActive(fishBowlIndicator.get(), false);
    SetSpritesLayer(o, kDefaultLayer, true, &indicators);
    StopLoop();
    selectedItem.Reset();
    stop = false;
}

// ---- the net ---------------------------------------------------------------------------------

Routine Minigame2Script::CatchFish(ObjectRef fishRef) {
    // The fish comes in by value, so the routine keeps its own reference across the waits,
    // whatever happens to the `fishes` list it was taken from.
    LetGo();
    SetActive(bowlIndicator.get(), false);
    const float t = GameManager::gameSpeed;
    GameObject* bowl = waterBowlCollider.get();
    const Vec3 b = bowl ? bowl->position() : Vec3();
    co_await Tween::Move(net.get(), Vec3(b.x, b.y + 0.5f, 0), t);
    GameObject* fish = fishRef.get();
    GameObject* n = net.get();
    if (!fish || !n) co_return;
    // The place and the sprite order are kept for DropFish, which puts the hidden fish back with
    // both; restocking later relies on that place.
    fishPosition = fish->position();
    SetAnimatorEnabled(fish, false);
    auto* fishSprite = fish->GetComponent<SpriteRenderer>();
    sortingOrder = fishSprite ? fishSprite->order : 0;
    GameObject* pocket = FirstChild(n);
    // Worked out anew at each call, because the pocket moves along with the net.
    auto pocketAt = [&] { return pocket ? pocket->position() : n->position(); };
    // The side is judged by world x, with 0 as the middle, not by the bowl's own position.
    const bool right = fish->position().x > 0;
    float endY = b.y;
    if (right) {
        n->SetLocalScale(Vec3(0.7f, 0.7f, 0.7f));
        SetSpritesLayer(n, kDefaultLayer, false, &indicators);
        co_await Tween::Move(n, Vec3(b.x, b.y - 4, 0), t);
        if (fishSprite) fishSprite->order = 5;
        // Shrinking runs alongside the move that follows, as it is not awaited.
        Tween::Scale(fish, 0.5f, t);
        // The fish passes through a point above the pocket and then sinks into it: for a pocket at
        // y = -3 it goes to -1 first, then down to -3.
        co_await Tween::Move(fish, pocketAt() + Vec3(0, 2, 0), t);
        co_await Tween::Move(fish, pocketAt(), t);
        endY = b.y + 0.5f;
    } else {
        // Mirrored, so that the net scoops from the fish's side.
        n->SetLocalScale(Vec3(-0.7f, 0.7f, 0.7f));
        co_await Tween::Move(n, Vec3(b.x, b.y - 4, 0), t);
        SetSpritesLayer(n, kDefaultLayer, false, &indicators);
        Tween::Scale(fish, 0.5f, t);
        co_await Tween::Move(fish, pocketAt() + Vec3(0, 1, 0), t);
        if (fishSprite) fishSprite->order = 5;
        co_await Tween::Move(fish, pocketAt(), t);
    }
    fish->SetParent(pocket ? pocket : n, true);
    // This scale is relative to the net, so the fish shares the net's 0.7 and grows with it when
    // the net returns to 1 below.
    fish->SetLocalScale(Vec3(1, 1, 1));
    PlayEffectAt(completePS, fish->position());
    PlayEffect(fishCatchSound);
    co_await Tween::Move(n, Vec3(b.x, endY, 0), t);
    SetSpritesLayer(n, kDragLayer, false, &indicators);
    co_await Tween::Move(n, previousPosition, t);
    n->SetLocalScale(Vec3(1, 1, 1));
    SetSpritesLayer(n, kDefaultLayer, false, &indicators);
    SetAnimatorEnabled(n, true);
    // Set before touches are allowed again, so the next pick of the net already counts as carrying
    // a fish.
    putFish = true;
    stop = false;
}

Routine Minigame2Script::DropFish() {
    LetGo();
    SetActive(fishBowlIndicator.get(), false);
    const float t = GameManager::gameSpeed;
    GameObject* n = net.get();
    GameObject* opening = basketCollider.get();
    GameObject* dropPoint = FirstChild(opening);
    if (!n || !opening) co_return;
    const Vec3 bp = opening->position();
    co_await Tween::Move(n, Vec3(bp.x - 1, bp.y + 1.5f, 0), t);
    SetSpritesLayer(n, kDefaultLayer, false, &indicators);
    co_await Tween::Rotate(n, -45, t);
    GameObject* pocket = FirstChild(n);
    GameObject* fish = nullptr;
    // The pocket may hold a hint besides the fish; the first child not tagged as one is taken.
    if (pocket)
        for (size_t i = 0; i < pocket->childCount() && !fish; ++i)
            if (pocket->GetChild(i)->tag != "indicator") fish = pocket->GetChild(i);
    // Raw pointers are not relied on over the waits: the reference is asked again after the moves,
    // and null is handled before the fish is changed.
    ObjectRef fishRef = fish;
    if (fish) {
        // Detached first, otherwise the fish would swing back with the net when its rotation
        // returns to 0.
        fish->SetParent(nullptr, true);
        co_await Tween::Move(fish, fish->position() + Vec3(0, 1, 0), t);
        co_await Tween::Move(fishRef.get(), dropPoint ? dropPoint->position() : bp, t);
    }
    co_await Tween::Rotate(net.get(), 0, t);
    PlayEffectAt(completePS, dropPoint ? dropPoint->position() : bp);
    PlayEffect(completeSound);
    // The caught fish is hidden, not destroyed, and stands at its old place in the bowl, where
    // PutFishBack shows it again.
    if (GameObject* f = fishRef.get()) {
        f->SetActive(false);
        f->SetPosition(fishPosition);
        if (auto* sr = f->GetComponent<SpriteRenderer>()) sr->order = sortingOrder;
        f->SetRotation(0);
        f->SetParent(baseObject.get(), true);
    }
    fishes.erase(std::remove(fishes.begin(), fishes.end(), fishRef), fishes.end());
    co_await Tween::Move(net.get(), previousPosition, t);
    // With three fish the first two rounds end here, with the net empty and ready again; the third
    // goes on to the drain door.
    if (!fishes.empty()) {
        SetAnimatorEnabled(net.get(), true);
        putFish = false;
        stop = false;
        co_return;
    }
    // From here on the list means the places still to be filled, not the fish still to be caught.
    fishes = tempFishes;
    useNet = false;
    if (GameObject* m = net.get()) co_await Tween::Move(m, Vec3(-25, fishPosition.y, 0), t);
    if (GameObject* m = basket.get()) co_await Tween::Move(m, Vec3(-25, m->position().y, 0), t);
    closeDoor = true;
    SetActive(closeDoorIndicator.get(), true);
    stop = false;
}

// ---- the drain door --------------------------------------------------------------------------

Routine Minigame2Script::DrainWater() {
    float h = WaterHeight();
    // The level is counted in a local variable and clamped when written. From a height of 3 this
    // takes about 30 steps of 0.1, thus at least 0.3 seconds; the last step may overshoot below 0,
    // which the clamp hides.
    while (h > 0) {
        co_await WaitSeconds(kStepSeconds);
        h -= kLevelStep;
        SetWaterHeight(std::max(h, 0.0f));
    }
    // Also covers a bowl that was empty from the start, where the loop never ran.
    SetWaterHeight(0);
    PlayPS(waterPS, false);
    StopLoop();
    // The picture is swapped while the water is hidden at height 0, so the change is not seen and
    // the pipe later raises clean water.
    if (GameObject* w = water.get())
        if (auto* sr = w->GetComponent<SpriteRenderer>(); sr && !cleanWater.path.empty()) sr->SetSprite(cleanWater);
    StepDone(water.get());
    co_await WaitSeconds(1);
    openDoor = true;
    SetActive(openDoorIndicator.get(), true);
    stop = false;
}

Routine Minigame2Script::CloseDrain() {
    GameObject* p = waterPipe.get();
    // On a view with a half width of 5 centred on 0 the pipe stops at min(6.34, 3.5) = 3.5.
    if (p) co_await Tween::Move(p, Vec3(AtSide(6.34f, 1.5f), p->position().y, 0), GameManager::gameSpeed);
    SetAnimatorEnabled(waterPipe.get(), true);
    usePipe = true;
    stop = false;
}

// ---- the water pipe --------------------------------------------------------------------------

Routine Minigame2Script::FillBowl() {
    LetGo();
    SetActive(bowlIndicator.get(), false);
    // Cleared at once: the pipe is used a single time, and its hint must not come back when `stop`
    // is cleared later.
    usePipe = false;
    const float t = GameManager::gameSpeed;
    GameObject* bowl = waterBowlCollider.get();
    const Vec3 b = bowl ? bowl->position() : Vec3();
    co_await Tween::Move(waterPipe.get(), Vec3(b.x + 2.5f, b.y + 1, 0), t);
    SetSpritesLayer(waterPipe.get(), kDragLayer, false, &indicators);
    PlayPS(waterPipePS, true);
    co_await WaitSeconds(1);
    PlayLoop(waterPipeSound);
    float h = WaterHeight();
    // The opposite of DrainWater: it climbs by 0.1 per step, and the clamp keeps the last step
    // from going over the starting level.
    while (h < maxY) {
        co_await WaitSeconds(kStepSeconds);
        h += kLevelStep;
        SetWaterHeight(std::min(h, maxY));
    }
    SetWaterHeight(maxY);
    PlayPS(waterPipePS, false);
    StopLoop();
    StepDone(water.get());
    co_await WaitSeconds(1);
    if (GameObject* p = waterPipe.get()) co_await Tween::Move(p, Vec3(25, p->position().y, 0), t);
    // `stop` is not cleared here; NewFishIn does so once the first new fish has arrived and can be
    // picked.
    StartRoutine(NewFishIn());
}

// ---- new fish --------------------------------------------------------------------------------

Routine Minigame2Script::NewFishIn() {
    // Called once after the filling and again after each fish put back while places remain, always
    // for the fish then at the front.
    GameObject* f = newFishes.empty() ? nullptr : newFishes.front().get();
    if (f) co_await Tween::Move(f, Vec3(AtSide(5.65f, 1.1f), f->position().y, 0), GameManager::gameSpeed);
    if (!newFishes.empty()) SetAnimatorEnabled(newFishes.front().get(), true);
    putFishBack = true;
    stop = false;
}

// Taken by value on purpose of lifetime: the caller passes the front element of `newFishes`, which
// is erased below while this routine still uses the fish.
Routine Minigame2Script::PutFishBack(ObjectRef newFish) {
    LetGo();
    SetActive(bowlIndicator.get(), false);
    const float t = GameManager::gameSpeed;
    GameObject* bowl = waterBowlCollider.get();
    const Vec3 b = bowl ? bowl->position() : Vec3();
    co_await Tween::Move(newFish.get(), b, t);
    SetSpritesLayer(newFish.get(), kDefaultLayer, false, &indicators);
    // The front of `fishes` is the hidden original, standing where it was caught. The new fish
    // moves to that spot, is hidden, and the original appears in its place.
    GameObject* home = fishes.empty() ? nullptr : fishes.front().get();
    if (home) co_await Tween::Move(newFish.get(), home->position(), t);
    SetActive(newFish.get(), false);
    if (GameObject* f = fishes.empty() ? nullptr : fishes.front().get()) {
        f->SetActive(true);
        f->SetRotation(0);
        SetAnimatorEnabled(f, true);
        PlayEffectAt(completePS, f->position());
        // One place is filled. This list, not `newFishes`, decides when the restocking is over.
        fishes.erase(fishes.begin());
    }
    newFishes.erase(std::remove(newFishes.begin(), newFishes.end(), newFish), newFishes.end());
    PlayEffect(completeSound);
    if (!fishes.empty()) {
        StartRoutine(NewFishIn());
        co_return;
    }
    putFishBack = false;
    // Hidden before the closing steps, so that the child cannot go back while the next scene is
    // being started.
    if (Button* back = backButtonBefore.get()) back->gameObject()->SetActive(false);
    TaskComplete();
    StartRoutine(NextScene());
}

// ---- leaving ---------------------------------------------------------------------------------

void Minigame2Script::BackButtonPressed() {
    // A second press is ignored, so a single BackScene routine runs. `leaving` is needed besides
    // `stop` because a routine still under way may clear `stop`, while `leaving` stays set until
    // Start and keeps touches and hints off.
    if (leaving) return;
    leaving = true;
    stop = true;
    // The interactive items are hidden by the button's next call, to the settings popup
    // ("Settings", DisableInteractiveItems).
    if (GameManager* gm = GameManager::instance.get()) gm->ShowAdsOnScene();
    StartRoutine(BackScene());
}

Routine Minigame2Script::BackScene() { return SceneChangeRoutine(kSelectionScene); }

RT_REGISTER(Minigame2Script);
