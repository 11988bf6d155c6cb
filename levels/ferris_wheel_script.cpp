/*
 * Runs the level in two phases that share one list of places. In the first, a tap takes a place
 * out of the list and starts a routine that drops its broken car; when the list is empty and the
 * last car has landed, the list is restored and the crane comes in. In the second, the per-frame
 * work looks for the carried car touching a listed place and hands that place to the delivery
 * routine, which shortens the list again until none is left. The flags stop, tapCars, gameStart
 * and moveCrane decide which input counts, and each routine sets them only when its moves are
 * done.
 */
#include "levels/ferris_wheel_script.h"

#include <cmath>

#include "engine/physics/physics_2d.h"
#include "engine/tween/tween.h"
#include "shell/game_manager.h"

using namespace rt;

namespace {
void SetActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
// The carried car counts as over a place within this distance (the hint's pulse).
constexpr float kNear = 0.3f;
}  // namespace

FerrisWheelScript::FerrisWheelScript() {
    frame.textForm = TextForm::Single;
    frame.cheer = CheerForm::None;
    // The crane's task has its own text, shown when the crane has come.
    textToShowForTask[1] = {kSecondText};
}

void FerrisWheelScript::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("ferrisWheel", ferrisWheel);
    b.Field("repairingArea", repairingArea);
    b.Field("carIndicator", carIndicator);
}

void FerrisWheelScript::Start() {
    LevelScript::Start();
    // Taps are ignored until EnableTask clears this and sets tapCars.
    stop = true;
    gameStart = moveCrane = tapCars = false;
    fallingCars = 0;
    ShowText();
}

// The first text has gone: the broken cars wobble and may be tapped.
void FerrisWheelScript::EnableTask() {
    SetBrokenCarsWobble(true);
    // Taps erase entries from the list, so the full set is kept here for the crane phase, in its
    // original order.
    repairingAreaTemp = repairingArea;
    tapCars = true;
    stop = false;
}

void FerrisWheelScript::SetBrokenCarsWobble(bool on) {
    for (const ObjectRef& place : repairingArea)
        if (GameObject* p = place.get(); p && p->childCount() > 0) SetAnimatorEnabled(p->GetChild(0), on);
}

// Null when the crane is gone or has nothing on it, so callers test the result.
GameObject* FerrisWheelScript::CarriedCar() const {
    GameObject* c = crane.get();
    return c && c->childCount() > 0 ? c->GetChild(0) : nullptr;
}

// ---- the broken cars -------------------------------------------------------------------------

void FerrisWheelScript::OnTouchBegin() {
    location = PointerWorld();
    if (stop || !tapCars) return;
    for (size_t i = 0; i < repairingArea.size(); ++i) {
        GameObject* place = repairingArea[i].get();
        if (!place || !IsInside(place, location) || place->childCount() == 0) continue;
        ObjectRef car = place->GetChild(0);
        // Erased before the fall starts, so a second tap can't drop the same car twice. The loop's
        // index is stale after this, hence the return below.
        repairingArea.erase(repairingArea.begin() + static_cast<long>(i));
        if (repairingArea.empty()) tapCars = false;
        PlayClick();
        StartRoutine(TakeCarOff(car));
        return;
    }
}

Routine FerrisWheelScript::TakeCarOff(ObjectRef car) {
    GameObject* c = car.get();
    if (!c) co_return;
    ++fallingCars;
    // Once the broken car leaves its place, the next child moves up to index 0, where Deliver
    // looks for the new car.
    c->SetParent(nullptr, true);
    SetSpritesLayer(c, kDragLayer, false);
    SetAnimatorEnabled(c, false);
    c->SetLocalScale(Vec3(1, 1, 1));
    co_await Tween::Move(c, Vec3(c->position().x, kCarGoneY, 0), GameManager::gameSpeed + 0.5f);
    --fallingCars;
    // Looked up again through the reference, since the object may have gone during the wait.
    SetSpritesLayer(car.get(), kDefaultLayer, false);
    if (!repairingArea.empty()) {
        SetBrokenCarsWobble(true);
        stop = false;
        co_return;
    }
    // Several cars may be falling at once; the crane comes when the last has landed.
    if (fallingCars > 0) co_return;
    // Entries match carIndicator by index again, which Deliver relies on.
    repairingArea = repairingAreaTemp;
    StartRoutine(CraneIn());
}

// ---- the crane -------------------------------------------------------------------------------

Routine FerrisWheelScript::CraneIn() {
    if (GameObject* c = crane.get()) {
        co_await Tween::Move(c, Vec3(c->position().x, kCraneWorkY, 0), GameManager::gameSpeed);
        if (GameObject* cr = crane.get()) cranePosition = cr->position();
    }
    if (!textToShowForTask[1].empty()) SetLabel(textObject.get(), textToShowForTask[1].front());
    if (GameObject* t = textObject.get()) co_await Tween::Scale(t, Vec3(1, 1, 1), GameManager::gameSpeed);
    StartRoutine(WaitForAWhile());
}

Routine FerrisWheelScript::WaitForAWhile() {
    co_await WaitSeconds(kTextHold);
    if (GameObject* t = textObject.get()) co_await Tween::Scale(t, Vec3(0, 0, 1), GameManager::gameSpeed);
    co_await MoveArrowPanels(true);
    // The crane's resting point, to which Deliver returns it before lifting it away.
    if (GameObject* c = crane.get()) previousPosition = c->position();
    ShowIndicators(true);
    moveCrane = true;
    stop = false;
    gameStart = true;
}

void FerrisWheelScript::ShowIndicators(bool on) {
    for (const ObjectRef& h : carIndicator) SetActive(h, on);
}

void FerrisWheelScript::ContinuousWork() {
    if (!SteeringAllowed()) return;
    ReadAxes();
    GameObject* car = CarriedCar();
    for (size_t i = 0; i < repairingArea.size(); ++i) {
        if (Overlaps(repairingArea[i].get(), car)) {
            StartRoutine(Deliver(i));
            // One delivery per pass, even if the car touches two places at once.
            return;
        }
    }
}

// Toward the first empty place: across first, then up or down.
GameObject* FerrisWheelScript::SuggestedArrow() {
    GameObject* car = CarriedCar();
    if (!car || repairingArea.empty()) return nullptr;
    Bounds target = ColliderBounds(repairingArea.front().get());
    Bounds held = ColliderBounds(car);
    if (!target.valid || !held.valid) return nullptr;
    float dx = target.Center().x - held.Center().x;
    float dy = target.Center().y - held.Center().y;
    // With the place 2 to the right and 3 below, the answer is right; once the sideways gap is 0.3
    // or less, it is down.
    if (std::abs(dx) > kNear) return ArrowButtonFor("Horizontal", dx > 0 ? 1.0f : -1.0f);
    return ArrowButtonFor("Vertical", dy > 0 ? 1.0f : -1.0f);
}

Routine FerrisWheelScript::Deliver(size_t index) {
    // Closes SteeringAllowed, so ContinuousWork can't start a second delivery. Taps are off too,
    // so the index stays valid across the waits below.
    gameStart = moveCrane = false;
    ShowIndicators(false);
    ObjectRef place = repairingArea[index];
    float t = GameManager::gameSpeed + 0.5f;
    GameObject* p = place.get();
    if (GameObject* c = crane.get())
        co_await Tween::Move(c, Vec3(p->position().x, p->position().y + kCarBelowCrane, 0), t);
    // The carried car is only hidden and the place's own car shown instead; the same carried car
    // is shown again for the next round.
    if (GameObject* car = CarriedCar()) car->SetActive(false);
    if (GameObject* pl = place.get(); pl && pl->childCount() > 0) pl->GetChild(0)->SetActive(true);
    StopLoop();
    if (GameObject* pl = place.get()) PlayEffectAt(completePS, pl->position());
    PlayEffect(completeSound);
    if (GameObject* c = crane.get()) co_await Tween::Move(c, previousPosition, t);
    if (GameObject* c = crane.get()) co_await Tween::Move(c, Vec3(c->position().x, kCraneAwayY, 0), t);
    if (index < repairingArea.size()) repairingArea.erase(repairingArea.begin() + static_cast<long>(index));
    // Both lists lose the same index, so each remaining hint still belongs to its place.
    if (index < carIndicator.size()) carIndicator.erase(carIndicator.begin() + static_cast<long>(index));
    if (!repairingArea.empty()) {
        // Shown while the crane is still up at kCraneAwayY, so it comes down already loaded.
        if (GameObject* car = CarriedCar()) car->SetActive(true);
        if (GameObject* c = crane.get()) co_await Tween::Move(c, Vec3(c->position().x, kCraneWorkY, 0), GameManager::gameSpeed);
        if (GameObject* c = crane.get()) cranePosition = c->position();
        ShowIndicators(true);
        gameStart = moveCrane = true;
        co_return;
    }
    co_await MoveArrowPanels(false);
    SetAnimatorEnabled(ferrisWheel.get(), true);
    TaskComplete();
    StartRoutine(NextScene());
}

RT_REGISTER(FerrisWheelScript);
