/*
 * Drives the lawn level through mowing, sowing, watering and growing, each stage starting the next
 * from a coroutine or from the end of the last row. Mowing is continuous work done while the drive
 * button is held; sowing and watering are drags that end on a pot. The working lists plant and
 * potIndicator lose a pot when it is served, and an emptied plant list means the stage is over,
 * after which plant is filled again from its copy. The flag stop is cleared when a packet or the
 * can is ready to be taken. GrowPlant ends the level by itself, without a cheer text.
 */
#include "levels/lawnmower_script.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/fx/particle_system.h"
#include "engine/input/pointer.h"
#include "engine/physics/physics_2d.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"
#include "shell/game_manager.h"

using namespace rt;

namespace {

void SetActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Gives null for a missing or childless object, which SetActive above accepts, so callers need no
// check of their own.
GameObject* HintOf(const GameObject* o) { return o && o->childCount() > 0 ? o->GetChild(0) : nullptr; }

void PlayPS(const ObjectRef& effect, bool on) {
    if (GameObject* e = effect.get())
        if (auto* ps = e->GetComponent<ParticleSystem>()) on ? ps->Play() : ps->Stop();
}

}  // namespace

// Single means the label keeps its own text and EnableTask follows it. No cheer step is wanted
// because GrowPlant calls TaskComplete and NextScene directly.
LawnmowerScript::LawnmowerScript() {
    frame.textForm = TextForm::Single;
    frame.cheer = CheerForm::None;
    frame.afterCheer = AfterCheer::Nothing;
}

void LawnmowerScript::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("lawnmower", lawnmower);
    b.Field("tyres", tyres);
    b.Field("lawnmowerButton", lawnmowerButton);
    b.Field("lawnMask", lawnMask);
    b.Field("newlawnMowerPosition", newlawnMowerPosition);
    b.Field("newlawnMaskPosition", newlawnMaskPosition);
    b.Field("direction", direction);
    b.Field("machineMinX", machineMinX);
    b.Field("machineMaxX", machineMaxX);
    b.Field("speed", speed);
    b.Field("velocity", velocity);
    b.Field("plant", plant);
    b.Field("seeds", seeds);
    b.Field("waterCan", waterCan);
    b.Field("potIndicator", potIndicator);
    b.Field("waterSound", waterSound);
    b.Field("waterPS", waterPS);
    b.Field("grassPS", grassPS);
    b.Method("NextProcess", [this] { NextProcess(); });
}

void LawnmowerScript::Start() {
    LevelScript::Start();
    gameStart = false;
    moveLawnMover = false;
    stop = true;
    index = 0;
    temp.Reset();
    planting.clear();
    lastPosition = {};
    GameObject* m = lawnmower.get();
    if (m) lawnMoverPosition = m->position();
    // The first strip rides on the mower from the start; RowEnded does the same for each further
    // row.
    if (!lawnMask.empty())
        if (GameObject* strip = lawnMask.front().get()) strip->SetParent(m, true);
    // Sowing and watering both use up these lists, so the copies let each begin with every pot.
    plantTemp = plant;
    potIndicatorTemp = potIndicator;
    SetEngine(1, true);
    StartRoutine(ButtonIn());
}

Routine LawnmowerScript::ButtonIn() {
    co_await Tween::Scale(lawnmowerButton.get(), Vec3(1, 1, 1), GameManager::gameSpeed);
    ShowText();
}

// Called by WaitForFewMoments when the text has gone; until then ArrowButtonPressed ignores the
// button.
void LawnmowerScript::EnableTask() {
    SetAnimatorEnabled(lawnmowerButton.get(), true);
    gameStart = true;
}

// ---- mowing ----------------------------------------------------------------------------------

void LawnmowerScript::ArrowButtonPressed(ObjectRef arrowButton) {
    if (!gameStart) return;
    // Raises the pitch of the engine sound already running since Start; passing false avoids
    // starting the clip again.
    SetEngine(1.5f, false);
    PlayPS(grassPS, true);
    if (GameObject* b = arrowButton.get()) {
        SetAnimatorEnabled(b, false);
        b->SetLocalScale(Vec3(0.95f, 0.95f, 1));
    }
    tempButton = arrowButton;
    moveLawnMover = true;
}

void LawnmowerScript::ArrowButtonReleased() {
    // Nothing is held, either because no press was accepted or because MowingDone has cleared the
    // button.
    GameObject* b = tempButton.get();
    if (!b) return;
    SetEngine(1, false);
    SetAnimatorEnabled(b, true);
    b->SetLocalScale(Vec3(1, 1, 1));
    tempButton.Reset();
    moveLawnMover = false;
    PlayPS(grassPS, false);
    SetTyresSpin(0);
}

// Moves the mower toward the limit of the current row while the button is held. At speed 2.5 a
// frame of 0.02 seconds gives 0.05 units, so a row from -6 to 6 takes 4.8 seconds. MoveTowards
// stops exactly on the limit, which is what lets the test at the end see the row as finished.
void LawnmowerScript::ContinuousWork() {
    if (!gameStart || !moveLawnMover || direction.empty()) return;
    GameObject* m = lawnmower.get();
    if (!m) return;
    int d = direction.front();
    if (d != -1 && d != 1) return;
    float limit = d == -1 ? machineMinX : machineMaxX;
    SetTyresSpin(d * velocity);
    lawnMoverPosition = MoveTowards(lawnMoverPosition, Vec3(limit, m->position().y, 0), speed * Time::deltaTime);
    m->SetPosition(lawnMoverPosition);
    float x = m->position().x;
    if (d == -1 ? x <= machineMinX : x >= machineMaxX) RowEnded(d);
}

// Closes one row and sets up the next. The button may still be held: moveLawnMover is left alone
// here, so the mower drives straight on into the new row.
void LawnmowerScript::RowEnded(int finishedDirection) {
    direction.erase(direction.begin());
    GameObject* m = lawnmower.get();
    // The finished row's strip stays where the row ends, the last one too.
    if (!lawnMask.empty()) {
        if (GameObject* strip = lawnMask.front().get()) strip->SetParent(nullptr, true);
        lawnMask.erase(lawnMask.begin());
    }
    if (direction.empty()) {
        MowingDone();
        return;
    }
    // The scene places the mower and strip for the first row, so both position lists begin with
    // the second row.
    if (!newlawnMowerPosition.empty()) {
        m->SetPosition(newlawnMowerPosition.front());
        newlawnMowerPosition.erase(newlawnMowerPosition.begin());
    }
    GameObject* next = lawnMask.empty() ? nullptr : lawnMask.front().get();
    if (next && !newlawnMaskPosition.empty()) {
        next->SetLocalPosition(newlawnMaskPosition.front());
        newlawnMaskPosition.erase(newlawnMaskPosition.begin());
    }
    // ContinuousWork moves on from this copy; left at the old value, it would pull the mower back
    // to the end of the finished row.
    lawnMoverPosition = m->position();
    // The sign follows the row just finished, not the entry of the next one: after a row with
    // direction 1 the x scale is 0.6, after -1 it is -0.6.
    float sx = finishedDirection == -1 ? -0.6f : 0.6f;
    m->SetLocalScale(Vec3(sx, 0.6f, 1));
    // The strip is attached after the mower has been placed and scaled, so neither change carries
    // the strip along.
    if (next) next->SetParent(m, true);
}

void LawnmowerScript::MowingDone() {
    StageEffect(lawnmower.get());
    gameStart = false;
    moveLawnMover = false;
    SetEngine(1, false);
    if (GameObject* m = lawnmower.get())
        if (auto* engine = m->GetComponent<AudioSource>()) engine->Stop();
    PlayPS(grassPS, false);
    // The drive button has done its job: a release still to come must not wake it again.
    tempButton.Reset();
    StartRoutine(MowerLeaves());
}

Routine LawnmowerScript::MowerLeaves() {
    float t = GameManager::gameSpeed;
    if (GameObject* b = lawnmowerButton.get()) {
        SetAnimatorEnabled(b, false);
        b->SetLocalScale(Vec3(1, 1, 1));
        co_await Tween::Scale(b, Vec3(0, 0, 1), t);
    }
    if (GameObject* m = lawnmower.get()) co_await Tween::Move(m, Vec3(20, m->position().y, 0), t);
    NextProcess();
}

void LawnmowerScript::NextProcess() { StartRoutine(PacketUp()); }

// Brings up the front packet and opens picking last, so it cannot be taken while it is still
// moving. Sow calls this again for each pot left.
Routine LawnmowerScript::PacketUp() {
    co_await CallUp(seeds.empty() ? nullptr : seeds.front().get());
    GameObject* packet = seeds.empty() ? nullptr : seeds.front().get();
    SetAnimatorEnabled(packet, true);
    SetActive(HintOf(packet), true);
    stop = false;
}

TweenHandle LawnmowerScript::CallUp(GameObject* o) {
    if (!o) return {};
    return Tween::Move(o, Vec3(o->position().x, kCalledY, 0), GameManager::gameSpeed);
}

// ---- picking ---------------------------------------------------------------------------------

GameObject* LawnmowerScript::FindPickable(Vec3 point) {
    // Of the packets, just the front one can be taken, and it wins over the can when both lie
    // under the finger.
    if (!seeds.empty())
        if (GameObject* packet = seeds.front().get(); packet && IsInside(packet, point)) return packet;
    if (GameObject* can = waterCan.get(); can && IsInside(can, point)) return can;
    return nullptr;
}

void LawnmowerScript::OnPicked(GameObject* o) {
    bool packet = !seeds.empty() && seeds.front() == ObjectRef(o);
    // Done before Pick measures the drag offset, so the packet is already upright when it starts
    // to follow the finger.
    if (packet) o->SetRotation(0);
    SetActive(HintOf(o), false);
    PlayClick();
    ShowPotHints(true);
}

void LawnmowerScript::OnTouchMoved() {
    GameObject* o = selectedItem.get();
    if (!o) return;
    Vec3 screen = Input::mousePosition();
    locationPoint = Vec3(screen.x, screen.y, 0);
    Vec3 pointer = PointerWorld();
    location = Vec3(pointer.x + offset.x, pointer.y + offset.y, 0);
    o->SetPosition(location);
    if ((o->position() - lastPosition).Length() == 0.0f) {
        lastPosition = o->position();
        return;
    }
    size_t pot = TargetPot(o);
    // TargetPot answers plant.size() when the object touches no pot.
    if (pot >= plant.size()) return;
    if (!seeds.empty() && seeds.front() == ObjectRef(o))
        SowInto(o, pot);
    else if (o == waterCan.get())
        WaterPot(o, pot);
}

void LawnmowerScript::OnReturned(GameObject* o) {
    if (!seeds.empty() || o == waterCan.get()) SetActive(HintOf(o), true);
    ShowPotHints(false);
}

size_t LawnmowerScript::TargetPot(const GameObject* o) const {
    for (size_t i = 0; i < plant.size(); ++i)
        if (Overlaps(plant[i].get(), o)) return i;
    return plant.size();
}

// Covers the pots still to be served, since RemovePot takes out the hint together with its pot.
void LawnmowerScript::ShowPotHints(bool show) {
    for (const ObjectRef& h : potIndicator) SetActive(h.get(), show);
}

size_t LawnmowerScript::IndexOf(const ObjectRef& pot) const {
    return static_cast<size_t>(std::find(plant.begin(), plant.end(), pot) - plant.begin());
}

void LawnmowerScript::RemovePot(size_t pot) {
    // The same index leaves both lists so that hints and pots stay paired. Each list has its own
    // bounds check, as their lengths may differ, and an index past the end does nothing.
    if (pot < potIndicator.size()) potIndicator.erase(potIndicator.begin() + static_cast<long>(pot));
    if (pot < plant.size()) plant.erase(plant.begin() + static_cast<long>(pot));
}

void LawnmowerScript::StageEffect(const GameObject* at) {
    if (at) PlayEffectAt(completePS, at->position());
    PlayEffect(completeSound);
}

// ---- sowing ----------------------------------------------------------------------------------

void LawnmowerScript::SowInto(GameObject* packet, size_t pot) {
    LetGo();
    ShowPotHints(false);
    StartRoutine(Sow(packet, plant[pot]));
}

// Lowers the packet in two moves: for a pot at (2, -3) it goes to (2, -2), leaves the drag layer,
// then drops to (2, -3). One packet is used up per pot, and the can is called once no pot is left.
Routine LawnmowerScript::Sow(ObjectRef packet, ObjectRef pot) {
    float t = GameManager::gameSpeed;
    if (GameObject* p = pot.get()) {
        Vec3 to = p->position();
        co_await Tween::Move(packet.get(), Vec3(to.x, to.y + 1, 0), t);
        SetSpritesLayer(packet.get(), kDefaultLayer, false);
        co_await Tween::Move(packet.get(), to, t);
    }
    StageEffect(pot.get());
    // The place in the list is looked up after the waits rather than carried through them.
    RemovePot(IndexOf(pot));
    if (!seeds.empty()) seeds.erase(seeds.begin());
    if (!plant.empty()) {
        StartRoutine(PacketUp());
        co_return;
    }
    // Watering needs every pot and hint again, and sowing has just removed them all.
    plant = plantTemp;
    potIndicator = potIndicatorTemp;
    co_await CallUp(waterCan.get());
    GameObject* can = waterCan.get();
    SetAnimatorEnabled(can, true);
    SetActive(HintOf(can), true);
    // Remembers the can's waiting place, to which PourWater returns it after the last pot.
    if (can) waterCanPosition = can->position();
    stop = false;
}
// ---- watering --------------------------------------------------------------------------------

void LawnmowerScript::WaterPot(GameObject* can, size_t pot) {
    LetGo();
    ShowPotHints(false);
    StartRoutine(Tilt(can, plant[pot]));
}

Routine LawnmowerScript::Tilt(ObjectRef can, ObjectRef pot) {
    float t = GameManager::gameSpeed;
    if (GameObject* p = pot.get()) co_await Tween::Move(can.get(), p->position() + Vec3(1.25f, 2, 0), t);
    SetSpritesLayer(can.get(), kDefaultLayer, false);
    co_await Tween::Rotate(can.get(), 60, t);
    size_t i = IndexOf(pot);
    if (i >= plant.size()) co_return;
    // Hands the pot over to PourWater, which takes no argument and reads this member.
    index = static_cast<int>(i);
    PlayPS(waterPS, true);
    StartRoutine(PourWater());
}

// The water started in Tilt runs for 2.5 seconds, with its sound during the last 2. After one more
// second the can turns upright and the pot counts as watered.
Routine LawnmowerScript::PourWater() {
    float t = GameManager::gameSpeed;
    co_await WaitSeconds(0.5f);
    PlayLoop(waterSound);
    co_await WaitSeconds(2);
    StopLoop();
    PlayPS(waterPS, false);
    co_await WaitSeconds(1);
    co_await Tween::Rotate(waterCan.get(), 0, t);
    size_t pot = static_cast<size_t>(index);
    if (pot < plant.size()) StageEffect(plant[pot].get());
    RemovePot(pot);
    if (!plant.empty()) {
        GameObject* can = waterCan.get();
        SetAnimatorEnabled(can, true);
        // The can waits beside the watered pot; its hint says it is wanted again.
        SetActive(HintOf(can), true);
        stop = false;
        co_return;
    }
    plant = plantTemp;
    co_await Tween::Move(waterCan.get(), waterCanPosition, t);
    if (GameObject* can = waterCan.get()) co_await Tween::Move(can, Vec3(can->position().x, -10, 0), t);
    // GrowPlant expects the stages of the first pot to be loaded before its first pass.
    planting = plant.empty() ? std::vector<ObjectRef>{} : StagesOf(plant.front().get());
    StartRoutine(GrowPlant());
}

// ---- growing ---------------------------------------------------------------------------------

std::vector<ObjectRef> LawnmowerScript::StagesOf(const GameObject* pot) {
    std::vector<ObjectRef> stages;
    if (!pot) return stages;
    for (size_t i = 0; i < pot->childCount(); ++i)
        if (GameObject* c = pot->GetChild(i); c->name != "front") stages.push_back(c);
    return stages;
}

// Each pass waits a second, swaps the shown stage for the next and starts itself again. Two pots
// with three stages each take six passes, so six seconds, and half a second more before the level
// ends.
Routine LawnmowerScript::GrowPlant() {
    co_await WaitSeconds(1);
    SetActive(temp.get(), false);
    if (!planting.empty()) {
        temp = planting.front();
        SetActive(temp.get(), true);
        planting.erase(planting.begin());
    }
    if (planting.empty()) {
        // Forgetting the last stage keeps it visible, because the next pass hides whatever temp
        // still holds.
        temp.Reset();
        if (!plant.empty()) {
            StageEffect(plant.front().get());
            plant.erase(plant.begin());
        }
        if (plant.empty()) {
            co_await WaitSeconds(0.5f);
            TaskComplete();
            StartRoutine(NextScene());
            co_return;
        }
        planting = StagesOf(plant.front().get());
    }
    StartRoutine(GrowPlant());
}

// ---- the mower -------------------------------------------------------------------------------

void LawnmowerScript::SetTyresSpin(float degreesPerSecond) {
    for (const Ref<Rigidbody2D>& tyre : tyres)
        if (tyre) tyre->SetAngularVelocity(degreesPerSecond);
}

// Sets the pitch in any case; with play false the clip's playback is neither started nor stopped.
void LawnmowerScript::SetEngine(float pitch, bool play) {
    GameObject* m = lawnmower.get();
    AudioSource* engine = m ? m->GetComponent<AudioSource>() : nullptr;
    if (!engine) return;
    engine->pitch = pitch;
    if (play) engine->Play();
}

RT_REGISTER(LawnmowerScript);
