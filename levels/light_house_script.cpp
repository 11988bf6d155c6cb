/*
 * Runs a level of six tasks in which trees are craned away, cement is mixed, cracks are filled and
 * then painted, and parts and a lamp follow. PrepareNextTask brings in the props of the coming
 * task, and PerformNextTask raises the flags that let its tools be picked up. From then on a drag
 * ends in an overlap test in OnDragged, which lets the tool go and starts a routine; the routine
 * animates the step, sets the flag for the next one and clears stop last. The lists of heaps and
 * of cracks run in parallel and shrink together as work is finished, so an entry must leave all
 * lists of its group at once. Routines fetch their objects again after a wait, because an object
 * may be gone by then.
 */
#include "levels/light_house_script.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/particle_system.h"
#include "engine/input/pointer.h"
#include "engine/physics/physics_2d.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "levels/arrow_hint.h"
#include "levels/light_house_helpers.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"

using namespace rt;

using namespace lighthouse;

LightHouseScript::LightHouseScript() {
    frame.textForm = TextForm::List;
    frame.cheer = CheerForm::WithEffect;
    frame.afterCheer = AfterCheer::TaskCounting;
    frame.writesLevelComplete = true;
    frame.callsAdOnSceneComplete = false;
    // CheckContent refuses any other number, and PerformNextTask has branches for task counts 0 to
    // 5.
    numberOfTask = 6;
}

// The errors thrown by the content checks name fields by these same strings, so a renamed field
// has to change in both places.
void LightHouseScript::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("fallenTrees", fallenTrees);
    b.Field("cementMakingPopUp", cementMakingPopUp);
    b.Field("cementMixerForPopUp", cementMixerForPopUp);
    b.Field("shovel", shovel);
    b.Field("itemsToPut", itemsToPut);
    b.Field("itemsOnShovel", itemsOnShovel);
    b.Field("maxHeightOfItems", maxHeightOfItems);
    b.Field("itemsPS", itemsPS);
    b.Field("waterCan", waterCan);
    b.Field("waterPS", waterPS);
    b.Field("cementMixerIndicator", cementMixerIndicator);
    b.Field("crackArea", crackArea);
    b.Field("cementIndicator", cementIndicator);
    b.Field("cementTool", cementTool);
    b.Field("cementBucket", cementBucket);
    b.Field("cementToolMinY", cementToolMinY);
    b.Field("cementToolMaxY", cementToolMaxY);
    b.Field("shovelSound", shovelSound);
    b.Field("pouringSound", pouringSound);
    b.Field("waterPouringSound", waterPouringSound);
    b.Field("applyCementToolSound", applyCementToolSound);
    b.Field("cementToolSound", cementToolSound);
    b.Field("paintTool", paintTool);
    b.Field("paintBucket", paintBucket);
    b.Field("paintToolMinY", paintToolMinY);
    b.Field("paintToolMaxY", paintToolMaxY);
    b.Field("paintToolSound", paintToolSound);
    b.Field("itemsToPutOn", itemsToPutOn);
    b.Field("itemsArea", itemsArea);
    b.Field("lightObject", lightObject);
    b.Field("lightIndicator", lightIndicator);
    b.Field("lightRepairPopUp", lightRepairPopUp);
    b.Field("lightCover", lightCover);
    b.Field("lightBottom", lightBottom);
    b.Field("coverIndicator", coverIndicator);
    b.Field("brokenLight", brokenLight);
    b.Field("newLight", newLight);
    b.Field("lightArea", lightArea);
    b.Field("areaIndicator", areaIndicator);
    b.Field("transmitter", transmitter);
    b.Field("wires", wires);
    b.Field("wirePoints", wirePoints);
    b.Field("wireIndicator", wireIndicator);
    b.Field("numberText", numberText);
    b.Field("maxAmps", maxAmps);
    b.Field("darkObject", darkObject);
    // The lambdas hold a bare this, so they may be called only while the script is alive.
    b.Method("OpenLightRepair", [this] { OpenLightRepair(); });
    b.Method("NextPlan", [this] { NextPlan(); });
}

// The first rule broken throws a ContentError and ends the check. The equal lengths demanded here
// are what lets later code use one index across a whole group of lists.
void LightHouseScript::CheckContent() {
    LevelScript::CheckContent();
    auto need = [](bool ok, const char* field, const std::string& what) {
        if (!ok) throw ContentError("", "", field, what);
    };
    need(numberOfTask == 6, "numberOfTask", "must be 6");
    need(!fallenTrees.empty(), "fallenTrees", "needs at least one fallen tree");
    need(!itemsToPut.empty(), "itemsToPut", "needs at least one heap");
    std::string heaps = " for each of the " + std::to_string(itemsToPut.size()) + " heaps";
    // The four heap lists are used at their front and erased there together in PourItemInMixer.
    // With unequal lengths a heap would get the load, height or stream of another.
    need(itemsOnShovel.size() == itemsToPut.size(), "itemsOnShovel", "needs one load on the shovel" + heaps);
    need(maxHeightOfItems.size() == itemsToPut.size(), "maxHeightOfItems", "needs one full height" + heaps);
    need(itemsPS.size() == itemsToPut.size(), "itemsPS", "needs one pouring stream" + heaps);
    need(!crackArea.empty(), "crackArea", "needs at least one crack");
    std::string cracks = " for each of the " + std::to_string(crackArea.size()) + " cracks";
    need(cementIndicator.size() == crackArea.size(), "cementIndicator", "needs one hint" + cracks);
    need(cementToolMinY.size() == crackArea.size(), "cementToolMinY", "needs one lowest point" + cracks);
    need(cementToolMaxY.size() == crackArea.size(), "cementToolMaxY", "needs one highest point" + cracks);
    // ClampDrag hands each pair to std::clamp, whose result is undefined when the lower bound is
    // above the upper one. Equal bounds pass.
    for (size_t i = 0; i < cementToolMinY.size(); ++i)
        need(cementToolMinY[i] <= cementToolMaxY[i], "cementToolMinY",
             "entry " + std::to_string(i) + " lies above the highest point of its crack");
    CheckPaintingContent();
    CheckLampContent();
}

// Puts all progress flags back to their starting values, then lets the crane come down. Input for
// the first task opens later, at the end of PanelsIn.
void LightHouseScript::Start() {
    LevelScript::Start();
    moveTool = useShovel = pourItem = useWaterCan = false;
    useCementTool = applyCement = startTool = doOnce = false;
    usePaintTool = applyPaint = putItems = tapLight = false;
    dragCover = removeCover = tapBrokenLights = dragLights = dragWire = false;
    amps = 0;
    wiresTemp = wires;
    gameStart = moveCrane = false;
    // While this is set, OnTouchBegin passes no tap on to LampTap. The branches of PerformNextTask
    // for tasks 1 to 5 clear it.
    stop = true;
    a = 0;
    index = 0;
    // NextCrack erases finished cracks from the live lists. These copies, taken while the lists
    // are whole, let CrackFilled put them back for the painting.
    crackTemp = crackArea;
    cementIndicatorTemp = cementIndicator;
    cementToolMinYTemp = cementToolMinY;
    cementToolMaxYTemp = cementToolMaxY;
    // Loads start empty and therefore hidden; ScoopItem makes the front one grow.
    for (size_t i = 0; i < itemsOnShovel.size(); ++i) SetLoadHeight(i, 0);
    // A static flag outlives any one script object, and OnPicked sets it, so a level start must
    // not rely on its old value.
    CameraControllerIndependentScript::stop = false;
    if (auto* cc = gameObject()->GetComponent<CameraControllerIndependentScript>()) cc->SetCameraRelatedSettings();
    StartRoutine(CraneDownThenFirstText(kWorkY));
}

// Opens the input for the task numbered taskCount. The positions read here are the resting places
// the tools return to, so the tools must already have slid in.
void LightHouseScript::PerformNextTask() {
    if (taskCount == 0) {
        StartRoutine(PanelsIn());
    } else if (taskCount == 1) {
        // PourItemInMixer brings the shovel back to this place after each load.
        if (GameObject* s = shovel.get()) shovelPosition = s->position();
        SetAnimatorEnabled(shovel.get(), true);
        if (!itemsToPut.empty()) SetChildActive(itemsToPut.front(), 0, true);
        useShovel = true;
        stop = false;
    } else if (taskCount == 2) {
        SetAnimatorEnabled(cementTool.get(), true);
        // One field serves both tools: the painting branch overwrites it with the brush's place.
        // CrackFilled and CrackPainted send their tool back to it.
        if (GameObject* t = cementTool.get()) toolPosition = t->position();
        SetChildActive(cementBucket, 1, true);
        stop = false;
        useCementTool = true;
    } else if (taskCount == 3) {
        SetAnimatorEnabled(paintTool.get(), true);
        if (GameObject* b = paintTool.get()) toolPosition = b->position();
        SetChildActive(paintBucket, 1, true);
        usePaintTool = true;
        stop = false;
    } else if (taskCount == 4) {
        if (!itemsToPutOn.empty()) SetAnimatorEnabled(itemsToPutOn.front().get(), true);
        putItems = true;
        stop = false;
    } else if (taskCount == 5) {
        SetActive(lightIndicator, true);
        tapLight = true;
        stop = false;
    }
}

// Both crane flags are raised after the panels have arrived, so ContinuousWork reads no axes and
// lifts no tree while they are still moving.
Routine LightHouseScript::PanelsIn() {
    co_await MoveArrowPanels(true);
    ShowTreeHints(true);
    gameStart = true;
    moveCrane = true;
    EnableCameraController(true);
}

// The argument is the task just finished, so 0 brings in the props of task count 1. From 4 on the
// base class takes over.
void LightHouseScript::PrepareNextTask(int finished) {
    if (finished == 0)
        StartRoutine(PopUpIn());
    else if (finished == 1)
        StartRoutine(ToolsIn());
    else if (finished == 2)
        StartRoutine(ToPainting());
    else if (finished == 3)
        StartRoutine(ToParts());
    else
        LevelScript::PrepareNextTask(finished);
}

Routine LightHouseScript::PopUpIn() {
    // The popup and the wall are in the middle of the scene; the view centres on the popup and
    // stays there from now on. It stands higher than the crane's view, so the whole lighthouse
    // shows below the task texts.
    EnableCameraController(false);
    // This script sits on the camera's own object, so moving that object moves the view.
    GameObject* cam = gameObject();
    // Without a popup the view keeps its height and the crane's offset becomes zero. With the
    // camera at y 2 and the popup at y 5, both camera and crane rise by 3.
    float viewY = cementMakingPopUp ? cementMakingPopUp->position().y : cam->position().y;
    // The crane, parked above the view, rises with it so its hook stays out of sight.
    if (GameObject* c = crane.get())
        Tween::Move(c, c->position() + Vec3(0, viewY - cam->position().y, 0), GameManager::gameSpeed);
    // The crane's move above is not awaited, so both run side by side for the same time. The popup
    // is switched on once the view has arrived.
    co_await Tween::Move(cam, Vec3(0, viewY, -10), GameManager::gameSpeed).SetEase(Ease::InOutQuad);
    SetActive(cementMakingPopUp, true);
    if (GameObject* s = shovel.get()) {
        Vec3 p = s->localPosition();
        co_await Tween::MoveLocal(s, Vec3(4.5f, p.y, 0), GameManager::gameSpeed);
    }
    AddTextToArray();
    ShowText();
}

Routine LightHouseScript::ToolsIn() {
    SetActive(cementMakingPopUp, false);
    float t = GameManager::gameSpeed;
    float bucketY = 0;
    if (GameObject* b = cementBucket.get()) {
        bucketY = b->position().y;
        Tween::Move(b, Vec3(-4.25f, bucketY, 0), t);
    }
    // The tool comes in at the bucket's height, not at its own, so the two stand level. The
    // bucket's move runs alongside with the same duration, and one wait covers both.
    if (GameObject* tool = cementTool.get()) co_await Tween::Move(tool, Vec3(3.45f, bucketY, 0), t);
    AddTextToArray();
    ShowText();
}

// ---- every frame -----------------------------------------------------------------------------

GameObject* LightHouseScript::Hook() const { return Child(crane, 0); }
// The first child of the mixer's first child. It is the target for the shovel and the water can in
// OnDragged, and the point both pouring routines place their tool by.
GameObject* LightHouseScript::Mouth() const { return Child(Child(cementMixerForPopUp, 0), 0); }

// The crane part works only while both flags are up; the sound rule runs in all tasks and returns
// early when nothing is being rubbed.
void LightHouseScript::ContinuousWork() {
    if (gameStart && moveCrane) {
        ReadAxes();
        GameObject* hook = Hook();
        for (size_t i = 0; i < fallenTrees.size(); ++i) {
            if (Overlaps(fallenTrees[i].get(), hook)) {
                StartRoutine(Lift(i));
                // One lift at a time: a hook touching two trees would otherwise start two routines
                // pulling at the same crane.
                break;
            }
        }
    }
    LoopSoundRule();
}

// Compares the held tool with its place at the last call and switches the rubbing loop on or off.
// doOnce remembers that the loop is running, so a steady movement starts it once and not on each
// frame.
void LightHouseScript::LoopSoundRule() {
    GameObject* tool = selectedItem.get();
    if (!startTool || !tool) return;
    Vec3 p = tool->position();
    // Straight-line distance since the last call: a step of 0.3 across and 0.4 up counts as 0.5.
    float moved = std::hypot(p.x - dragToolPosition.x, p.y - dragToolPosition.y);
    if (moved > kStillDistance) {
        if (!doOnce) {
            if (tool == paintTool.get()) {
                ShowBrushTipAnimation(true);
                PlayLoop(paintToolSound);
            } else if (tool == cementTool.get()) {
                PlayLoop(cementToolSound);
            }
            doOnce = true;
        }
    } else {
        // A tool held still falls silent although it stays picked up; the next movement finds
        // doOnce cleared and starts sound and animation again.
        if (tool == paintTool.get()) ShowBrushTipAnimation(false);
        StopLoop();
        doOnce = false;
    }
    dragToolPosition = p;
}

// Lift clears gameStart after the last tree, so this hold on the crane ends before PopUpIn moves
// it up out of the view.
void LightHouseScript::LateUpdate() { KeepInView(gameStart ? crane.get() : nullptr); }

// ---- task 1: the crane and the trees ---------------------------------------------------------

Routine LightHouseScript::Lift(size_t i) {
    // Cleared before the first wait, so that ContinuousWork neither steers the crane nor starts
    // another lift during this one.
    moveCrane = false;
    ShowTreeHints(false);
    EnableCameraController(false);
    // Kept as a reference and looked up again after the waits; a plain pointer could be left
    // dangling if the tree were destroyed meanwhile.
    ObjectRef tree = fallenTrees[i];
    GameObject* c = crane.get();
    GameObject* t = tree.get();
    if (!c || !t) co_return;
    co_await ReachForTree(c, t);
    GameObject* cr = crane.get();
    GameObject* tr = tree.get();
    if (!cr || !tr) co_return;
    co_await HangAndLiftTree(cr, Hook(), tr, kLiftY);
    StopLoop();
    // The tree has to leave fallenTrees here, because the test that follows decides from that list
    // whether the crane goes on working.
    PutTreeAway(tree, fallenTrees);
    if (!fallenTrees.empty()) {
        if (GameObject* down = crane.get())
            co_await Tween::Move(down, Vec3(down->position().x, kWorkY, 0), GameManager::gameSpeed);
        if (GameObject* c3 = crane.get()) cranePosition = c3->position();
        EnableCameraController(true);
        ShowTreeHints(true);
        moveCrane = true;
        co_return;
    }
    // Reached when no tree is left. The cheer waits until the arrow panels are out.
    gameStart = false;
    co_await MoveArrowPanels(false);
    ShowCheerText();
}

void LightHouseScript::ShowTreeHints(bool show) {
    for (const ObjectRef& tree : fallenTrees) SetChildActive(tree, 0, show);
}

// Picks the tree nearest to the hook by horizontal distance alone and lets ArrowToward choose the
// arrow. With the hook at x 2 and trees at -1 and 4, the distances are 3 and 2, so the second tree
// wins.
GameObject* LightHouseScript::SuggestedArrow() {
    GameObject* hook = Hook();
    if (!hook) return nullptr;
    Bounds tool = ColliderBounds(hook);
    // Not valid at first, so the first tree with a valid box is taken whatever its distance. On a
    // tie the earlier tree stays.
    Bounds nearest;
    for (const ObjectRef& tree : fallenTrees) {
        Bounds b = ColliderBounds(tree.get());
        if (b.valid && (!nearest.valid || std::abs(b.Center().x - tool.Center().x) <
                                              std::abs(nearest.Center().x - tool.Center().x)))
            nearest = b;
    }
    return ArrowToward(*this, tool, nearest);
}

// ---- pointer ---------------------------------------------------------------------------------

GameObject* LightHouseScript::FindPickable(Vec3 point) {
    // A tool can be picked only while its task's flag is up, however close the touch is. Tools are
    // tried in task order, and the lamp's items come last.
    if (useShovel)
        if (GameObject* s = shovel.get(); s && IsInside(s, point)) return s;
    if (useWaterCan)
        if (GameObject* w = waterCan.get(); w && IsInside(w, point)) return w;
    if (useCementTool)
        if (GameObject* t = cementTool.get(); t && IsInside(t, point)) return t;
    if (usePaintTool)
        if (GameObject* b = paintTool.get(); b && IsInside(b, point)) return b;
    return FindLampPickable(point);
}

void LightHouseScript::OnTouchBegin() {
    // The base class goes first, since the test below depends on whether this touch has already
    // picked something up.
    LevelScript::OnTouchBegin();
    // Taps that start a step rather than pick something up.
    if (!stop && !selectedItem) LampTap(location);
}

void LightHouseScript::OnPicked(GameObject* o) {
    o->SetLocalScale(Vec3(1, 1, 1));
    PlayClick();
    // Holds the camera script while an item is carried; OnReturned releases it.
    CameraControllerIndependentScript::stop = true;
    // Makes ClampDrag take a fresh movement record, so a position from an earlier drag cannot
    // count as rubbing.
    a = 0;
    if (o == shovel.get()) {
        // The hint shows where the shovel has to go next: the mixer when it is loaded, the front
        // heap when it is empty.
        if (pourItem)
            SetActive(cementMixerIndicator, true);
        else if (!itemsToPut.empty())
            SetChildActive(itemsToPut.front(), 0, true);
    } else if (o == waterCan.get()) {
        SetActive(cementMixerIndicator, true);
    } else if (o == cementTool.get()) {
        // An unloaded tool points to its bucket and a loaded one to the cracks. Once the tool sits
        // on a crack, no hint is switched on here.
        if (!applyCement)
            SetChildActive(cementBucket, 1, true);
        else if (!moveTool)
            ShowCrackHints(true);
        // Without this, LoopSoundRule would measure from where the tool was last tracked and could
        // take that gap for a rubbing movement.
        dragToolPosition = o->position();
    } else if (o == paintTool.get()) {
        if (!applyPaint)
            SetChildActive(paintBucket, 1, true);
        else if (!moveTool)
            ShowCrackHints(true);
        dragToolPosition = o->position();
    } else {
        OnLampPicked(o);
    }
}

// Returns where the dragged item may go and records in a whether it has moved; OnDragged rubs only
// when a is 0. While a tool keeps moving, a goes 1, 0, 1, 0 from call to call, so at most every
// second call counts. While it rests, a stays 1.
Vec3 LightHouseScript::ClampDrag(GameObject* o, Vec3 p) {
    // Movement record: a move counts for rubbing only when the last frame did not take a fresh one.
    if (a == 0) {
        cpos = o->position();
        a = 1;
    }
    Vec3 now = o->position();
    if (now.x != cpos.x || now.y != cpos.y) a = 0;
    locationPoint = Input::mousePosition();
    locationPoint.z = 0;
    // On a crack the tool keeps its x and slides up and down within that crack's range. With a
    // range of 1 to 3, a pointer at y 4.2 leaves it at 3.
    if (o == cementTool.get() && moveTool && index < static_cast<int>(cementToolMinY.size()))
        return Vec3(now.x, std::clamp(p.y, cementToolMinY[index], cementToolMaxY[index]), 0);
    if (o == paintTool.get() && moveTool && index < static_cast<int>(paintToolMinY.size()))
        return Vec3(now.x, std::clamp(p.y, paintToolMinY[index], paintToolMaxY[index]), 0);
    return p;
}

// Turns contact into the next step of the task. The tool is let go before its routine starts, so
// that the drag and the tween do not both move it.
void LightHouseScript::OnDragged(GameObject* o) {
    if (o == shovel.get()) {
        GameObject* blade = Child(o, 0);
        if (!pourItem) {
            if (!itemsToPut.empty() && Overlaps(itemsToPut.front().get(), blade)) {
                LetGo();
                StartRoutine(ScoopItem());
            }
        } else if (Overlaps(Mouth(), blade)) {
            LetGo();
            StartRoutine(PourItemInMixer());
        }
    } else if (o == waterCan.get()) {
        // The can is tested as a whole, while the shovel above is tested by its first child.
        if (Overlaps(Mouth(), o)) {
            LetGo();
            StartRoutine(PourWater());
        }
    } else if (o == cementTool.get() || o == paintTool.get()) {
        // The cement tool and the brush: dipped in their bucket, put on a crack, then rubbed.
        const bool brush = o == paintTool.get();
        GameObject* end = Child(o, brush ? 0 : 1);  // the brush's tip, the tool's blade
        // Until the tool is loaded, only its bucket is a target. LoadBrush and LoadTool set the
        // flag, and it is cleared again when a crack is done and others are left.
        if (!(brush ? applyPaint : applyCement)) {
            if (Overlaps(brush ? paintBucket.get() : cementBucket.get(), end)) {
                LetGo();
                StartRoutine(brush ? LoadBrush() : LoadTool());
            }
        } else if (!moveTool) {
            // Cracks may be done in any order. If the tool touches two at once, the one earlier in
            // the list is taken, and the return keeps a second routine from starting.
            for (size_t i = 0; i < crackArea.size(); ++i) {
                if (Overlaps(crackArea[i].get(), end)) {
                    LetGo();
                    StartRoutine(PutOnCrack(i, brush));
                    return;
                }
            }
        } else if (a == 0) {
            if (brush)
                Paint(o);
            else
                Rub(o);
        }
    } else {
        OnLampDragged(o);
    }
}

// Cleans up after a drag. The brush's hints are switched on here where the cement tool's are
// switched off; the brush comes second, so when both flags are up its setting is the one that
// stays.
void LightHouseScript::OnReturned(GameObject* o) {
    CameraControllerIndependentScript::stop = false;
    if (useCementTool) {
        if (!applyCement)
            SetChildActive(cementBucket, 1, false);
        else if (!moveTool)
            ShowCrackHints(false);
    }
    if (usePaintTool) {
        if (!applyPaint)
            SetChildActive(paintBucket, 1, true);
        else if (!moveTool)
            ShowCrackHints(true);
    }
    if (o == paintTool.get()) ShowBrushTipAnimation(false);
    for (const ObjectRef& hint : areaIndicator) SetActive(hint, false);
    SetActive(coverIndicator, false);
    PlayPS(waterPS, false);
    // The frame stops the loop channel; the next rub starts the sound again.
    doOnce = false;
}

// In a crack object child 1 is the hint, while child 0 is the patch that Rub and Paint fade.
void LightHouseScript::ShowCrackHints(bool show) {
    for (const ObjectRef& crack : crackArea) SetChildActive(crack, 1, show);
}

// ---- task 2: cement making -------------------------------------------------------------------

void LightHouseScript::SetLoadHeight(size_t i, float height) {
    if (i >= itemsOnShovel.size()) return;
    SpriteRenderer* s = itemsOnShovel[i].get();
    if (!s) return;
    Vec2 own = s->NaturalSize();
    // The width stays that of the picture; only the height shows how full the shovel is. Negative
    // heights are cut to zero.
    s->SetSize(Vec2{own.x, std::max(height, 0.0f)});
    // A size of zero would mean the picture's own size: an empty load is simply not drawn.
    s->SetEnabled(height > 0);
}

// A hidden load reads as 0, matching SetLoadHeight, which hides a sprite at height 0. A missing
// entry reads as 0 too.
float LightHouseScript::LoadHeight(size_t i) const {
    SpriteRenderer* s = i < itemsOnShovel.size() ? itemsOnShovel[i].get() : nullptr;
    return s && s->enabled() ? s->size.y : 0;
}

Routine LightHouseScript::ScoopItem() {
    // Needs a heap in the list; OnDragged has checked that before starting the routine.
    ObjectRef heap = itemsToPut.front();
    SetChildActive(heap, 0, false);
    float t = GameManager::gameSpeed;
    GameObject* h = heap.get();
    GameObject* s = shovel.get();
    if (!h || !s) co_return;
    co_await Tween::Move(s, Vec3(h->position().x, h->position().y + 3, 0), t);
    SetSpritesLayer(shovel.get(), kDefaultLayer, false);
    if (GameObject* s2 = shovel.get(); s2 && heap) co_await Tween::Move(s2, Vec3(heap->position().x, heap->position().y + 1, 0), t);
    PlayEffect(shovelSound);
    // Not awaited: the heap shrinks while the load on the shovel grows.
    if (GameObject* h2 = heap.get()) Tween::Scale(h2, 0.6f, t);
    float full = maxHeightOfItems.empty() ? 0 : maxHeightOfItems.front();
    // Adds 0.1 after each wait and ends exactly at the full height. For a full height of 0.35 it
    // shows 0.1, 0.2 and 0.3; the fourth step reaches 0.4 and is set to 0.35.
    for (float height = LoadHeight(0);;) {
        co_await WaitSeconds(0.01f);
        height += 0.1f;
        if (height >= full) {
            SetLoadHeight(0, full);
            break;
        }
        SetLoadHeight(0, height);
    }
    if (GameObject* s3 = shovel.get(); s3 && heap) {
        Vec3 hp = heap->localPosition();
        co_await Tween::MoveLocal(s3, Vec3(hp.x, hp.y + 3, 0), t);
    }
    SetAnimatorEnabled(shovel.get(), true);
    // From here the mixer, not the heap, is the shovel's target in OnDragged and its hint in
    // OnPicked.
    pourItem = true;
    stop = false;
}

Routine LightHouseScript::PourItemInMixer() {
    SetActive(cementMixerIndicator, false);
    float t = GameManager::gameSpeed;
    GameObject* m = Mouth();
    GameObject* s = shovel.get();
    if (!m || !s) co_return;
    // Copied as a value, because the finishing effect needs the place long after the waits, when
    // the mixer pointer may no longer hold.
    Vec3 mouth = m->position();
    co_await Tween::Move(s, Vec3(mouth.x + 1, mouth.y + 1, 0), t);
    SetSpritesLayer(shovel.get(), kDefaultLayer, false);
    if (GameObject* s2 = shovel.get()) co_await Tween::Rotate(s2, -45, t);
    if (!itemsPS.empty()) PlayPS(itemsPS.front(), true);
    PlayLoop(pouringSound);
    // The reverse of scooping, with waits ten times as long. A load of 0.35 goes to 0.25, 0.15 and
    // 0.05, and the fourth step falls below zero and empties it.
    for (float height = LoadHeight(0);;) {
        co_await WaitSeconds(0.1f);
        height -= 0.1f;
        if (height <= 0) {
            SetLoadHeight(0, 0);
            break;
        }
        SetLoadHeight(0, height);
    }
    StopLoop();
    if (!itemsPS.empty()) PlayPS(itemsPS.front(), false);
    co_await WaitSeconds(1);
    if (GameObject* s3 = shovel.get()) co_await Tween::Rotate(s3, 0, t);
    PlayEffectAt(completePS, mouth);
    PlayEffect(completeSound);
    if (GameObject* s4 = shovel.get()) co_await Tween::Move(s4, shovelPosition, t);
    if (!itemsToPut.empty())
        if (GameObject* h = itemsToPut.front().get()) co_await Tween::Move(h, Vec3(h->position().x, -10, 0), t);
    // The finished heap leaves all four lists together, so index 0 again means the current heap in
    // each. This comes after the heap's exit, which still needs the front entry.
    EraseAt(itemsOnShovel, 0);
    EraseAt(maxHeightOfItems, 0);
    EraseAt(itemsToPut, 0);
    EraseAt(itemsPS, 0);
    if (!itemsToPut.empty()) {
        if (GameObject* next = itemsToPut.front().get()) {
            Vec3 p = next->localPosition();
            co_await Tween::MoveLocal(next, Vec3(p.x, -3.15f, 0), t);
        }
        if (!itemsToPut.empty()) SetChildActive(itemsToPut.front(), 0, true);
        // Sends the empty shovel to the next heap. Left set, the shovel would be led straight back
        // to the mixer.
        pourItem = false;
        SetAnimatorEnabled(shovel.get(), true);
        stop = false;
        co_return;
    }
    // No heap is left: the shovel can no longer be picked up, and the water can takes its place.
    // Its flag goes up after it has arrived.
    useShovel = false;
    if (GameObject* s5 = shovel.get()) co_await Tween::MoveLocal(s5, Vec3(20, s5->localPosition().y, 0), t);
    if (GameObject* w = waterCan.get()) co_await Tween::MoveLocal(w, Vec3(4.5f, w->localPosition().y, 0), t);
    SetAnimatorEnabled(waterCan.get(), true);
    SetActive(cementMixerIndicator, true);
    useWaterCan = true;
    stop = false;
}

Routine LightHouseScript::PourWater() {
    SetActive(cementMixerIndicator, false);
    float t = GameManager::gameSpeed;
    GameObject* m = Mouth();
    GameObject* w = waterCan.get();
    if (!m || !w) co_return;
    Vec3 mouth = m->position();
    co_await Tween::Move(w, Vec3(mouth.x + 1.5f, mouth.y + 0.8f, 0), t);
    SetSpritesLayer(waterCan.get(), kDefaultLayer, false);
    if (GameObject* w2 = waterCan.get()) co_await Tween::Rotate(w2, 60, t);
    PlayPS(waterPS, true);
    // The stream runs for 2.5 seconds in all, and its sound joins after the first 0.5.
    co_await WaitSeconds(0.5f);
    PlayLoop(waterPouringSound);
    co_await WaitSeconds(2);
    StopLoop();
    PlayPS(waterPS, false);
    co_await WaitSeconds(1);
    if (GameObject* w3 = waterCan.get()) co_await Tween::Rotate(w3, 0, t);
    PlayEffectAt(completePS, mouth);
    PlayEffect(completeSound);
    if (GameObject* w4 = waterCan.get()) co_await Tween::Move(w4, previousPosition, t);
    if (GameObject* w5 = waterCan.get()) co_await Tween::MoveLocal(w5, Vec3(20, w5->localPosition().y, 0), t);
    useWaterCan = false;
    ShowCheerText();
}

// ---- task 3: the cracks ----------------------------------------------------------------------

Routine LightHouseScript::LoadTool() {
    SetChildActive(cementBucket, 1, false);
    float t = GameManager::gameSpeed;
    GameObject* b = cementBucket.get();
    GameObject* tool = cementTool.get();
    if (!b || !tool) co_return;
    // The bucket's place is read once, so the heights of the whole dip refer to the same point: 3
    // above it, down to 1.8, and back up to 3.
    Vec3 bp = b->position();
    co_await Tween::Move(tool, Vec3(bp.x, bp.y + 3, 0), t);
    if (GameObject* t1 = cementTool.get()) co_await Tween::Rotate(t1, 180, t);
    if (GameObject* t2 = cementTool.get()) co_await Tween::Move(t2, Vec3(bp.x, bp.y + 1.8f, 0), t);
    // The dab of cement grows to scale 0.4 here, and Rub wears it down again.
    if (GameObject* onTool = Child(cementTool, 0)) co_await Tween::Scale(onTool, 0.4f, t);
    PlayEffect(applyCementToolSound);
    // Each dip lowers the bucket's content by 0.2 of scale: from 1 to 0.8, then to 0.6 for the
    // second crack.
    if (GameObject* inBucket = Child(cementBucket, 0))
        co_await Tween::ScaleY(inBucket, inBucket->localScale().y - 0.2f, t);
    if (GameObject* t3 = cementTool.get()) co_await Tween::Move(t3, Vec3(bp.x, bp.y + 3, 0), t);
    if (GameObject* t4 = cementTool.get()) co_await Tween::Rotate(t4, 0, t);
    SetAnimatorEnabled(cementTool.get(), true);
    applyCement = true;
    stop = false;
}

// The loaded cement tool or brush goes onto crack i, at the top of its range there, ready to rub.
Routine LightHouseScript::PutOnCrack(size_t i, bool brush) {
    ShowCrackHints(false);
    // Refers to the member itself, so it stays good across the wait and still tells whether the
    // tool exists afterwards.
    rt::ObjectRef& toolRef = brush ? paintTool : cementTool;
    const std::vector<float>& maxY = brush ? paintToolMaxY : cementToolMaxY;
    GameObject* c = crackArea[i].get();
    GameObject* tool = toolRef.get();
    if (!c || !tool || i >= maxY.size()) co_return;
    co_await Tween::Move(tool, Vec3(c->position().x, maxY[i], 0), GameManager::gameSpeed);
    SetAnimatorEnabled(toolRef.get(), true);
    // Set on arrival: from now on ClampDrag keeps the tool on the crack and OnDragged rubs instead
    // of looking for a crack.
    moveTool = true;
    if (i < cementIndicator.size()) SetActive(cementIndicator[i], true);
    // ClampDrag, Rub, Paint, CrackDone and NextCrack find the current crack by this index, so it
    // must stay unchanged until NextCrack has erased the entry.
    index = static_cast<int>(i);
    if (GameObject* t2 = toolRef.get()) dragToolPosition = t2->position();
    stop = false;
}

// One rubbing step: the patch grows more opaque and the dab on the tool smaller. The step that
// completes the patch hands over to CrackDone and CrackFilled.
void LightHouseScript::Rub(GameObject* tool) {
    // Lets LoopSoundRule start working; CrackDone clears it again.
    startTool = true;
    GameObject* patch = index < static_cast<int>(crackArea.size()) ? Child(crackArea[index], 0) : nullptr;
    auto* sprite = patch ? patch->GetComponent<SpriteRenderer>() : nullptr;
    if (!sprite) return;
    sprite->SetAlpha(sprite->color.a + kRubAlpha);
    if (GameObject* onTool = Child(tool, 0)) {
        Vec3 s = onTool->localScale();
        // Used up, the dab is gone; it never turns inside out and grows again.
        onTool->SetLocalScale(Vec3(std::max(0.0f, s.x - kRubShrink), std::max(0.0f, s.y - kRubShrink), 0));
    }
    // Full after 100 steps: half a step of slack for the sum of a hundred 0.01s in floats.
    if (sprite->color.a < 1 - kRubAlpha / 2) return;
    // Removes the rounding error left by the many small steps, so the patch ends fully opaque.
    // After 99 steps it is at about 0.99, still below the limit of 0.995.
    sprite->SetAlpha(1);
    CrackDone(crackArea[index].get());
    StartRoutine(CrackFilled());
}

// A crack filled or painted: the tool is let go and the crack's effect and sound play.
void LightHouseScript::CrackDone(GameObject* crack) {
    // Frees the tool from the crack's range, so its way back and the next drag are no longer held
    // to it.
    moveTool = false;
    if (index < static_cast<int>(cementIndicator.size())) SetActive(cementIndicator[index], false);
    LetGo();
    // Clearing startTool makes LoopSoundRule return at once, so it cannot restart the loop that is
    // stopped next.
    startTool = doOnce = false;
    StopLoop();
    PlayEffectAt(completePS, crack->position());
    PlayEffect(completeSound);
}

// With its tool back at its place, the crack done leaves the lists. True while cracks are left:
// the tool and its bucket's hint are ready for the next one.
bool LightHouseScript::NextCrack(std::vector<float>& toolMinY, std::vector<float>& toolMaxY, GameObject* tool,
                                 const ObjectRef& bucket) {
    // The same index is erased from all four lists, so the remaining cracks keep their own range
    // and marker. With cracks A, B, C and B done, index 1 then means C everywhere.
    size_t i = static_cast<size_t>(index);
    EraseAt(crackArea, i);
    EraseAt(toolMaxY, i);
    EraseAt(toolMinY, i);
    EraseAt(cementIndicator, i);
    if (crackArea.empty()) return false;
    SetAnimatorEnabled(tool, true);
    SetChildActive(bucket, 1, true);
    stop = false;
    return true;
}

Routine LightHouseScript::CrackFilled() {
    if (GameObject* tool = cementTool.get()) co_await Tween::Move(tool, toolPosition, GameManager::gameSpeed);
    if (NextCrack(cementToolMinY, cementToolMaxY, cementTool.get(), cementBucket)) {
        // Makes the player dip the tool again before the next crack.
        applyCement = false;
        co_return;
    }
    // Refilled in their first order for the painting that comes after.
    crackArea = crackTemp;
    // The paint ranges still stand in the first order, whatever order the cracks were filled in,
    // so the lists must return in that order to match them by index. PutOnCrack also uses these
    // markers for the brush.
    cementIndicator = cementIndicatorTemp;
    cementToolMinY = cementToolMinYTemp;
    cementToolMaxY = cementToolMaxYTemp;
    ShowCheerText();
}

// Does nothing when the object carries no such component.
void LightHouseScript::EnableCameraController(bool on) {
    if (auto* cc = gameObject()->GetComponent<CameraControllerIndependentScript>()) cc->SetEnabled(on);
}

RT_REGISTER(LightHouseScript);
