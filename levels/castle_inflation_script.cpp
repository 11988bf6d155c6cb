/*
 * Runs the level as a chain of steps: the bag slides in, the zip is dragged open, the castle is
 * tapped out and the pump is pushed until the sprites run out. The flags useZip, tapCastle and
 * inflateCastle tell which step a press may act on, and stop blocks presses while something moves
 * by itself. The routines do the moving and open the next step at their end, so a flag set too
 * early would let the player act on an object still on its way.
 */
#include "levels/castle_inflation_script.h"

#include <algorithm>

#include "engine/input/pointer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "shell/game_manager.h"

using namespace rt;

namespace {

// An empty reference, or one whose object is gone, is passed over, so optional scene objects need
// no check by the caller.
void SetActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

// Positions closer than this count as the same.
constexpr float kSamePlace = 0.00001f;
// A held zip that moves more than this in a frame is heard.
constexpr float kZipHeard = 0.01f;

}  // namespace

CastleInflationScript::CastleInflationScript() {
    frame.textForm = TextForm::Single;
    frame.cheer = CheerForm::WithoutEffect;
    frame.afterCheer = AfterCheer::NextAlone;
}

void CastleInflationScript::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("castle", castle);
    b.Field("castleSprite", castleSprite);
    b.Field("zipLockBag", zipLockBag);
    b.Field("zip", zip);
    b.Field("zipLockBagFront", zipLockBagFront);
    b.Field("minX", minX);
    b.Field("maxX", maxX);
    b.Field("pump", pump);
    b.Field("pumpRod", pumpRod);
    b.Field("zipIndicator1", zipIndicator1);
    b.Field("zipIndicator", zipIndicator);
    b.Field("castleIndicator", castleIndicator);
    b.Field("pumpRodIndicator", pumpRodIndicator);
    b.Field("zipSound", zipSound);
    b.Field("pumpSound", pumpSound);
    b.Method("ZipLockOpened", [this] { ZipLockOpened(); });
}

void CastleInflationScript::Start() {
    LevelScript::Start();
    stop = true;
    inflateCastle = doOnce = startTool = useZip = tapCastle = false;
    a = 0;
    lastPosition = {};
    StartRoutine(BagIn());
}

Routine CastleInflationScript::BagIn() {
    if (GameObject* bag = zipLockBag.get()) co_await Tween::Move(bag, Vec3(kBagX, bag->position().y, 0), GameManager::gameSpeed);
    ShowText();
}

// Opens the zip step. zipPosition starts at the zip's resting place, so the sound rule measures
// the first movement from there.
void CastleInflationScript::EnableTask() {
    SetActive(zipIndicator1, true);
    if (GameObject* z = zip.get()) zipPosition = z->position();
    useZip = true;
    stop = false;
}

// The pause stops only the frame's own work (the pointer); the zip's sound follows the zip in
// every frame.
void CastleInflationScript::Update() {
    LevelScript::Update();
    ZipSoundRule();
}

void CastleInflationScript::ZipSoundRule() {
    GameObject* held = selectedItem.get();
    if (!startTool || !held) return;
    // Compares the zip with its place at the last check. A move over 0.01 in a frame is heard,
    // about 0.6 units a second at 60 frames. doOnce remembers that the loop is on, so it is
    // started once and not again in every frame of the drag.
    if ((held->position() - zipPosition).Length() > kZipHeard) {
        if (!doOnce) PlayLoop(zipSound);
        doOnce = true;
    } else {
        StopLoop();
        doOnce = false;
    }
    zipPosition = held->position();
}

// ---- the pointer -----------------------------------------------------------------------------

void CastleInflationScript::OnTouchBegin() {
    location = PointerWorld();
    if (stop) return;
    if (GameObject* z = zip.get(); z && useZip && IsInside(z, location)) Pick(z, false);
    if (GameObject* c = castle.get(); c && tapCastle && IsInside(c, location)) {
        // Both flags go down before the routine starts, so a second tap cannot send the castle out
        // twice. CastleOut clears stop at its end.
        tapCastle = false;
        stop = true;
        PlayClick();
        SetActive(castleIndicator, false);
        StartRoutine(CastleOut());
    }
    if (GameObject* r = pumpRod.get(); r && inflateCastle && IsInside(r, location)) StartRoutine(PumpStroke());
}

void CastleInflationScript::OnPicked(GameObject* o) {
    SetActive(zipIndicator1, false);
    o->SetLocalScale(Vec3(1, 1, 1));
    PlayClick();
    SetActive(zipIndicator, true);
}

void CastleInflationScript::OnTouchMoved() {
    GameObject* o = selectedItem.get();
    if (!o) return;
    Vec3 screen = Input::mousePosition();
    locationPoint = Vec3(screen.x, screen.y, 0);
    Vec3 pointer = PointerWorld();
    location = Vec3(pointer.x + offset.x, pointer.y + offset.y, 0);
    // Motion probe: `a` drops to 0 on the move frame after one on which the zip really moved.
    if (a == 0) {
        // Traced over a steady drag: the first move stores the position and sets `a` to 1; the
        // second sees the zip has left it and sets `a` to 0, which lets startTool be set; the
        // third stores again. A zip that stays still leaves `a` at 1.
        cpos = o->position();
        a = 1;
    }
    if ((cpos - o->position()).Length() >= kSamePlace) a = 0;
    bool isZip = o == zip.get();
    // The zip slides along x alone and keeps its own height. With limits -6 and -1, a pointer at
    // -8 puts it at -6. The inner max keeps the upper limit from falling below the lower one, for
    // which std::clamp is undefined.
    if (isZip)
        o->SetPosition(Vec3(std::clamp(location.x, minX, std::max(minX, maxX)), o->position().y, 0));
    else
        o->SetPosition(location);
    if ((o->position() - lastPosition).Length() == 0.0f || !isZip) {
        lastPosition = o->position();
        return;
    }
    if (a == 0) startTool = true;
    // The clamp above lands exactly on minX, so a pointer at or beyond the limit is enough to
    // finish; the zip need not be placed precisely.
    if (o->position().x > minX) return;
    // The zip is at its end: the bag opens.
    LetGo();
    startTool = false;
    SetActive(zipIndicator, false);
    StopLoop();
    // Closes the zip step for good: presses no longer pick the zip, and OnReturned does not bring
    // its first hint back.
    useZip = false;
    SetAnimatorEnabled(zipLockBagFront.get(), true);
    // The name is the one given in Bind. The delay gives the bag's front a quarter of a second of
    // its animation before the castle can be tapped.
    Invoke("ZipLockOpened", 0.25f);
}

void CastleInflationScript::OnReturned(GameObject*) {
    // The hint to grab the zip comes back only while the zip is still to be opened.
    if (useZip) SetActive(zipIndicator1, true);
    SetActive(zipIndicator, false);
    startTool = false;
}

// ---- the castle ------------------------------------------------------------------------------

void CastleInflationScript::ZipLockOpened() {
    if (GameObject* bag = zipLockBag.get()) PlayEffectAt(completePS, bag->position());
    PlayEffect(completeSound);
    SetActive(castleIndicator, true);
    // Opens the tap step, which OnTouchBegin closes again on the first hit.
    tapCastle = true;
    stop = false;
}

Routine CastleInflationScript::CastleOut() {
    float t = GameManager::gameSpeed;
    // References are resolved again before each move, because an object may have gone during the
    // wait before. One that is gone has its move skipped and the chain goes on.
    if (GameObject* c = castle.get()) co_await Tween::Move(c, Vec3(c->position().x, kCastleOutY, 0), t);
    // Out of the bag: the castle stays while the bag goes.
    if (GameObject* c = castle.get()) c->SetParent(nullptr, true);
    if (GameObject* bag = zipLockBag.get()) co_await Tween::Move(bag, Vec3(kBagGoneX, bag->position().y, 0), t);
    if (GameObject* c = castle.get()) co_await Tween::Move(c, Vec3(c->position().x, kCastleGroundY, 0), t);
    PlayEffectAt(completePS, CastleMiddle());
    PlayEffect(completeSound);
    if (GameObject* p = pump.get()) co_await Tween::Move(p, Vec3(kPumpX, p->position().y, 0), t);
    SetActive(pumpRodIndicator, true);
    // Set only once the pump has arrived, so its rod cannot be pushed while it slides in.
    inflateCastle = true;
    stop = false;
}

Vec3 CastleInflationScript::CastleMiddle() const {
    GameObject* c = castle.get();
    if (!c) return {};
    Bounds b = SpriteBounds(c);
    // Without valid sprite bounds the castle's own position serves, so the effect still plays near
    // it.
    return b.valid ? Vec3(b.Center().x, b.Center().y, 0) : c->position();
}

// ---- the pump --------------------------------------------------------------------------------

Routine CastleInflationScript::PumpStroke() {
    float t = GameManager::gameSpeed;
    // Blocks further presses until the rod is up again, so strokes do not overlap.
    stop = true;
    SetActive(pumpRodIndicator, false);
    PlayEffect(pumpSound);
    if (GameObject* r = pumpRod.get()) co_await Tween::MoveLocal(r, Vec3(r->localPosition().x, kRodDownY, 0), t);
    if (!castleSprite.empty()) {
        if (GameObject* c = castle.get())
            if (auto* s = c->GetComponent<SpriteRenderer>()) s->SetSprite(castleSprite.front());
        // The list is also the stroke counter: each stroke shows the front stage and removes it.
        // With three stages, two strokes reopen the pump and the third ends the level. The removal
        // happens even when the castle is gone, so the count still runs out.
        castleSprite.erase(castleSprite.begin());
    }
    if (GameObject* r = pumpRod.get()) co_await Tween::MoveLocal(r, Vec3(r->localPosition().x, kRodUpY, 0), t);
    if (!castleSprite.empty()) {
        SetActive(pumpRodIndicator, true);
        stop = false;
        co_return;
    }
    // Full of air: the pump goes and the level ends.
    inflateCastle = false;
    PlayEffectAt(completePS, CastleMiddle());
    PlayEffect(completeSound);
    if (GameObject* p = pump.get()) co_await Tween::Move(p, Vec3(kPumpGoneX, p->position().y, 0), t);
    TaskComplete();
    ShowCheerText();
}

RT_REGISTER(CastleInflationScript);
