/*
 * Moves a truck in, lets the child steer a machine, and then alternates two steps until the truck
 * is full. Each frame ContinuousWork looks for the arm touching a piece or the truck and starts
 * Scoop or Tip; pickRubble says which of the two is due. moveCrane is the lock between them: it is
 * cleared before either routine starts and set again when control goes back to the child. Scoop
 * takes a piece and its picture out of their lists and leaves the position in index, and Tip uses
 * that to find and remove the matching slot, so the three lists line up again after a round.
 */
#include "levels/rubble_gathering_script.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "levels/arrow_hint.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"

using namespace rt;

namespace {

void SetActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

}  // namespace

RubbleGatheringScript::RubbleGatheringScript() {
    frame.textForm = TextForm::Single;
    frame.cheer = CheerForm::WithEffect;
    frame.afterCheer = AfterCheer::CompleteAndNext;
}

void RubbleGatheringScript::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("truck", truck);
    b.Field("tyres", tyres);
    b.Field("rubbleInTruck", rubbleInTruck);
    b.Field("rubbleSprite", rubbleSprite);
    b.Field("fallenTrees", fallenTrees);
    b.Field("truckIndicator", truckIndicator);
    b.Field("truckSound", truckSound);
    b.Field("rubleSound", rubleSound);
    b.Field("rubleDropSound", rubleDropSound);
    b.Field("taskText", taskText);
    b.Field("truckParkX", truckParkX);
    b.Field("workHeight", workHeight);
    b.Field("leaveX", leaveX);
    b.Field("scoopOffset", scoopOffset);
    b.Field("tipOffset", tipOffset);
    b.Field("scoopAngle", scoopAngle);
    b.Field("tipAngle", tipAngle);
}

void RubbleGatheringScript::CheckContent() {
    LevelScript::CheckContent();
    // Piece i, its picture in the arm and its place in the truck go together.
    if (fallenTrees.empty()) throw ContentError("", "", "fallenTrees", "needs at least one piece");
    // The position of a piece in fallenTrees is used directly as an index into the other two
    // lists, so a shorter list would leave pieces without a picture or a slot.
    if (rubbleSprite.size() != fallenTrees.size())
        throw ContentError("", "", "rubbleSprite", "needs one picture for each of the " +
                                                       std::to_string(fallenTrees.size()) + " pieces");
    if (rubbleInTruck.size() != fallenTrees.size())
        throw ContentError("", "", "rubbleInTruck", "needs one place in the truck for each of the " +
                                                        std::to_string(fallenTrees.size()) + " pieces");
}

void RubbleGatheringScript::Start() {
    LevelScript::Start();
    pickRubble = false;
    gameStart = true;
    // gameStart is already true here, but SteeringAllowed and ContinuousWork need moveCrane as
    // well, so nothing can be steered until PanelsIn sets it.
    moveCrane = false;
    index = 0;
    followCrane = false;
    // Only this level's own rules hold the view; nothing left over from another scene does.
    CameraControllerIndependentScript::stop = false;
    // The view starts at minimum_CameraX, the same left limit that ShowTruck later clamps to;
    // height and depth stay as the scene has them.
    if (auto* cc = gameObject()->GetComponent<CameraControllerIndependentScript>()) {
        cc->SetCameraRelatedSettings();
        GameObject* cam = gameObject();
        cam->SetPosition(Vec3(cc->minimum_CameraX, cam->position().y, cam->position().z));
    }
    PlayEffect(truckSound);
    // 360 degrees per second is one full turn a second. The tyres keep turning until DriveIn sets
    // the spin to 0 after the truck's move.
    SetTyresSpin(-360);
    StartRoutine(DriveIn());
}

Routine RubbleGatheringScript::DriveIn() {
    if (GameObject* t = truck.get())
        co_await Tween::Move(t, Vec3(truckParkX, t->position().y, 0), GameManager::gameSpeed + 1.5f);
    SetTyresSpin(0);
    if (GameObject* c = crane.get()) co_await Tween::Move(c, Vec3(c->position().x, workHeight, 0), GameManager::gameSpeed);
    // Taken after the tween, because the machine has just been moved without steering; Scoop and
    // Tip refresh it after their own moves for the same reason.
    if (GameObject* c = crane.get()) cranePosition = c->position();
    SetLabel(textObject.get(), taskText);
    ShowText();
}

void RubbleGatheringScript::EnableTask() { StartRoutine(PanelsIn()); }

// The flags are set only after the arrow panels have arrived, so neither steering nor the overlap
// tests run before the child can see the buttons. followCrane then stays on, and it is gameStart
// going false in Tip that ends the following.
Routine RubbleGatheringScript::PanelsIn() {
    co_await MoveArrowPanels(true);
    ShowMarkers(true);
    EnableCameraController(true);
    pickRubble = true;
    gameStart = true;
    moveCrane = true;
    followCrane = true;
}

// ---- every frame -----------------------------------------------------------------------------

GameObject* RubbleGatheringScript::Arm() const {
    // Arm and Load go by child order: the arm is the machine's first child and the load is the
    // arm's first child. Reordering them in the scene would make the wrong object turn or show.
    GameObject* c = crane.get();
    return c && c->childCount() > 0 ? c->GetChild(0) : nullptr;
}

GameObject* RubbleGatheringScript::Load() const {
    GameObject* a = Arm();
    return a && a->childCount() > 0 ? a->GetChild(0) : nullptr;
}

void RubbleGatheringScript::ContinuousWork() {
    if (!gameStart || !moveCrane) return;
    ReadAxes();
    GameObject* arm = Arm();
    if (pickRubble) {
        // The first match wins and leaves the method, so an arm that touches pieces 1 and 2 in the
        // same frame scoops only piece 1.
        for (size_t i = 0; i < fallenTrees.size(); ++i) {
            if (Overlaps(fallenTrees[i].get(), arm)) {
                // Cleared before the routine starts, so the next frame returns at the top and
                // cannot start a second Scoop for the same touch.
                moveCrane = false;
                ShowMarkers(false);
                EnableCameraController(false);
                StartRoutine(Scoop(i));
                return;
            }
        }
    } else if (GameObject* t = truck.get(); t && t->childCount() > 0 && Overlaps(t->GetChild(0), arm)) {
        moveCrane = false;
        SetActive(truckIndicator, false);
        EnableCameraController(false);
        StartRoutine(Tip());
    }
}

void RubbleGatheringScript::LateUpdate() {
    // The machine stays in view while it is steered and while it works; once it drives off the
    // camera glides to a stop and then shows the full truck.
    KeepInView(gameStart && followCrane ? crane.get() : nullptr);
}

// ---- scooping and tipping --------------------------------------------------------------------

Routine RubbleGatheringScript::Scoop(size_t i) {
    // The piece is still needed after the wait below, so it is held as a reference. Raw pointers
    // are fetched again after a wait because the object may have gone in the meantime.
    ObjectRef piece = fallenTrees[i];
    GameObject* c = crane.get();
    GameObject* p = piece.get();
    if (!c || !p) co_return;
    // With the default offset (5, 6), a piece at (3, 1) brings the machine to (8, 7), which puts
    // the arm rather than the machine's own origin at the piece.
    co_await Tween::Move(c, Vec3(p->position().x + scoopOffset.x, p->position().y + scoopOffset.y, 0),
                         GameManager::gameSpeed + 0.5f);
    // The piece disappears and the load appears with no wait between them, so it looks like one
    // object changing hands. The picture has to be read before the erase further down shifts the
    // list.
    SetActive(piece, false);
    if (GameObject* load = Load()) {
        load->SetActive(true);
        if (auto* s = load->GetComponent<SpriteRenderer>(); s && i < rubbleSprite.size()) s->SetSprite(rubbleSprite[i]);
    }
    PlayEffect(rubleSound);
    if (GameObject* arm = Arm()) co_await Tween::Rotate(arm, scoopAngle, GameManager::gameSpeed);
    if (GameObject* c2 = crane.get()) cranePosition = c2->position();
    // `i` is still the piece's index: nothing else changes the lists while the arm scoops.
    if (i < fallenTrees.size()) fallenTrees.erase(fallenTrees.begin() + static_cast<long>(i));
    // Of pieces A, B and C, scooping i = 1 leaves A and C in both lists. rubbleInTruck still holds
    // three entries, so index 1 there is still B's slot until Tip removes it.
    if (i < rubbleSprite.size()) rubbleSprite.erase(rubbleSprite.begin() + static_cast<long>(i));
    if (GameObject* load = Load()) PlayEffectAt(completePS, load->position());
    PlayEffect(completeSound);
    EnableCameraController(true);
    index = static_cast<int>(i);
    // From here ContinuousWork tests the truck instead of the pieces, so a loaded arm cannot scoop
    // again.
    pickRubble = false;
    moveCrane = true;
    SetActive(truckIndicator, true);
}

Routine RubbleGatheringScript::Tip() {
    if (index < 0 || index >= static_cast<int>(rubbleInTruck.size())) co_return;
    ObjectRef slot = rubbleInTruck[index];
    GameObject* c = crane.get();
    GameObject* s = slot.get();
    if (!c || !s) co_return;
    float t = GameManager::gameSpeed;
    co_await Tween::Move(c, Vec3(s->position().x + tipOffset.x, s->position().y + tipOffset.y, 0), t + 0.5f);
    if (GameObject* arm = Arm()) co_await Tween::Rotate(arm, tipAngle, t);
    GameObject* load = Load();
    // Saved after the arm has turned to tipAngle and restored before it turns back to 0. The load
    // is a child of the arm, so putting it back at another angle would leave it out of place for
    // the next piece.
    Vec3 loadAt = load ? load->position() : Vec3();
    PlayLoop(rubleDropSound);
    if (load && slot) co_await Tween::Move(load, Vec3(slot->position().x, slot->position().y, 0), t + 0.5f);
    StopLoop();
    if (GameObject* l = Load()) {
        l->SetActive(false);
        l->SetPosition(loadAt);
    }
    SetActive(slot, true);
    Vec3 slotAt = slot ? slot->position() : Vec3();
    auto it = std::find(rubbleInTruck.begin(), rubbleInTruck.end(), slot);
    // This brings the slots back in line with the two lists that Scoop shortened. The slot is
    // looked up by reference, and slotAt was read beforehand for the effect.
    if (it != rubbleInTruck.end()) rubbleInTruck.erase(it);
    if (GameObject* c2 = crane.get()) cranePosition = c2->position();
    PlayEffectAt(completePS, slotAt);
    PlayEffect(completeSound);
    if (GameObject* arm = Arm()) co_await Tween::Rotate(arm, 0, t);
    // Slots that remain mean pieces that remain, so control goes back to the child for another
    // round.
    if (!rubbleInTruck.empty()) {
        EnableCameraController(true);
        ShowMarkers(true);
        moveCrane = true;
        pickRubble = true;
        co_return;
    }
    // Stops the steering and the frame work, and makes LateUpdate let go of the machine, so the
    // camera does not follow it out to leaveX.
    gameStart = false;
    if (GameObject* m = crane.get()) co_await Tween::Move(m, Vec3(leaveX, m->position().y, 0), t + 0.5f);
    co_await MoveArrowPanels(false);
    ShowCheerText();
    ShowTruck();
}

// Puts the camera to the right of the truck so that the truck appears left of the middle: parked
// at -8.55 the target is -8.55 + 3.2 = -5.35, and a minimum of -4 would hold it at -4. The upper
// limit is raised to at least the lower one because std::clamp needs them in order.
void RubbleGatheringScript::ShowTruck() {
    GameObject* cam = gameObject();
    GameObject* t = truck.get();
    auto* cc = cam->GetComponent<CameraControllerIndependentScript>();
    if (!t || !cc) return;
    // A little left of the middle, clear of the next button that comes there.
    float x = std::clamp(t->position().x + kTruckLeftOfMiddle, cc->minimum_CameraX,
                         std::max(cc->minimum_CameraX, cc->maximum_CameraX));
    Tween::Move(cam, Vec3(x, cam->position().y, cam->position().z), GameManager::gameSpeed + 0.5f).SetEase(Ease::InOutQuad);
}

// Pieces already scooped are no longer in the list, so their markers are not touched.
void RubbleGatheringScript::ShowMarkers(bool show) {
    for (const ObjectRef& piece : fallenTrees)
        if (GameObject* p = piece.get())
            if (p->childCount() > 0) p->GetChild(0)->SetActive(show);
}

GameObject* RubbleGatheringScript::SuggestedArrow() {
    GameObject* arm = Arm();
    if (!arm) return nullptr;
    Bounds tool = ColliderBounds(arm);
    if (!pickRubble) {
        GameObject* t = truck.get();
        return t && t->childCount() > 0 ? ArrowToward(*this, tool, ColliderBounds(t->GetChild(0))) : nullptr;
    }
    // Only the horizontal distance counts. With the arm at x 2 and pieces at 5 and -4, the
    // distances are 3 and 6 and the piece at 5 is chosen; on a tie the earlier piece stays. Pieces
    // without valid bounds are passed over.
    Bounds nearest;
    for (const ObjectRef& piece : fallenTrees) {
        Bounds b = ColliderBounds(piece.get());
        if (b.valid && (!nearest.valid || std::abs(b.Center().x - tool.Center().x) <
                                              std::abs(nearest.Center().x - tool.Center().x)))
            nearest = b;
    }
    return ArrowToward(*this, tool, nearest);
}

void RubbleGatheringScript::SetTyresSpin(float degreesPerSecond) {
    for (const Ref<Rigidbody2D>& tyre : tyres)
        if (Rigidbody2D* body = tyre.get()) body->SetAngularVelocity(degreesPerSecond);
}

void RubbleGatheringScript::EnableCameraController(bool on) {
    if (auto* cc = gameObject()->GetComponent<CameraControllerIndependentScript>()) cc->SetEnabled(on);
}

RT_REGISTER(RubbleGatheringScript);
