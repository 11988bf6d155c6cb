/*
 * Runs the level as a chain of coroutines in two tasks counted by taskCount: lifting the trees,
 * then placing the bombs and setting off the blast. Between the stages, control passes through the
 * text and cheer steps of LevelScript, which call back into PerformNextTask and PrepareNextTask.
 * Steering is open while gameStart and moveCrane are both true; stop, useBombs and explodeBombs
 * decide what a touch may start. The lists of trees, bombs and spots shrink as the child works,
 * and an emptied list of trees or bombs moves the level on. Coroutines keep ObjectRefs across
 * their waits, because an object may be gone afterwards.
 */
#include "levels/house_demolition_script.h"

#include <algorithm>
#include <cmath>

#include "engine/fx/particle_system.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "levels/arrow_hint.h"
#include "shell/game_manager.h"

using namespace rt;

namespace {

void SetActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

}  // namespace

// With TaskCounting each cheer raises taskCount, so numberOfTask has to match the cheers of a full
// run: one after the last tree and one after the detonator has left.
HouseDemolitionScript::HouseDemolitionScript() {
    frame.textForm = TextForm::List;
    frame.cheer = CheerForm::WithEffect;
    frame.afterCheer = AfterCheer::TaskCounting;
    numberOfTask = 2;
}

void HouseDemolitionScript::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("house", house);
    b.Field("houseRubble", houseRubble);
    b.Field("fallenTrees", fallenTrees);
    b.Field("bombs", bombs);
    b.Field("bombsArea", bombsArea);
    b.Field("tnt", tnt);
    b.Field("tntIndicator", tntIndicator);
    b.Field("explosionAnimation", explosionAnimation);
    b.Field("tntSound", tntSound);
    b.Field("explosionSound", explosionSound);
    b.Field("bombIndicator", bombIndicator);
    b.Field("blastPS", blastPS);
    b.Method("NextProcess", [this] { NextProcess(); });
}

void HouseDemolitionScript::CheckContent() {
    LevelScript::CheckContent();
    // Every bomb needs a spot of its own, or the last bombs could never be placed.
    if (bombsArea.size() < bombs.size())
        throw ContentError("", "", "bombsArea", "needs at least one spot for each of the " +
                                                    std::to_string(bombs.size()) + " bombs");
    // The first task ends inside Lift, when the last tree is put away. With no tree Lift would
    // never start and the bombs would never come.
    if (fallenTrees.empty()) throw ContentError("", "", "fallenTrees", "needs at least one fallen tree");
}

void HouseDemolitionScript::Start() {
    LevelScript::Start();
    // This alone does not open the steering: moveCrane stays false until PanelsIn has brought in
    // the arrow buttons.
    gameStart = true;
    moveCrane = false;
    stop = true;
    useBombs = false;
    explodeBombs = false;
    taskCount = 0;
    // PlaceBomb empties the working list one bomb at a time, so the full list is kept for Blast,
    // which has to hide them all.
    bombTmp = bombs;
    StartRoutine(CraneDownThenFirstText(kStartY));
}

// ---- tasks -----------------------------------------------------------------------------------

void HouseDemolitionScript::PerformNextTask() {
    // Reached once the texts of the task are over. Task 0 opens the crane; task 1 frees the bomb
    // that BombIn(true) has already brought to kWaitX.
    if (taskCount == 0) {
        StartRoutine(PanelsIn());
    } else if (taskCount == 1) {
        moveCrane = false;
        useBombs = true;
        if (!bombs.empty()) SetAnimatorEnabled(bombs.front().get(), true);
        SetActive(bombIndicator, !bombs.empty());
        stop = false;
    }
}

Routine HouseDemolitionScript::PanelsIn() {
    co_await MoveArrowPanels(true);
    ShowMarkers(true);
    gameStart = true;
    moveCrane = true;
}

// AfterCheerText has raised taskCount to 1 before this call, so the texts loaded by BombIn(true)
// are those of the second task.
void HouseDemolitionScript::PrepareNextTask(int finished) {
    if (finished == 0)
        StartRoutine(BombIn(true));
    else
        LevelScript::PrepareNextTask(finished);
}

// ---- the crane and the trees -----------------------------------------------------------------

GameObject* HouseDemolitionScript::Hook() const {
    GameObject* c = crane.get();
    return c && c->childCount() > 0 ? c->GetChild(0) : nullptr;
}

// Replaces the base version, so it has to read the axes itself for SteerStep. Clearing moveCrane
// at the first overlap closes the steering and keeps the next frame from starting another Lift for
// the same tree.
void HouseDemolitionScript::ContinuousWork() {
    if (!gameStart || !moveCrane) return;
    ReadAxes();
    GameObject* hook = Hook();
    for (size_t i = 0; i < fallenTrees.size(); ++i) {
        if (Overlaps(fallenTrees[i].get(), hook)) {
            moveCrane = false;
            ShowMarkers(false);
            StartRoutine(Lift(i));
            break;
        }
    }
}

Routine HouseDemolitionScript::Lift(size_t i) {
    // The reference is taken before the first wait, and the tree is later removed by reference, so
    // nothing after that depends on the index.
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
    PutTreeAway(tree, fallenTrees);
    if (!fallenTrees.empty()) {
        if (GameObject* down = crane.get())
            co_await Tween::Move(down, Vec3(down->position().x, kBackY, 0), GameManager::gameSpeed);
        // SteerStep moves on from cranePosition, not from the object. Without this the crane would
        // jump back to where it stood before the lift.
        if (GameObject* c3 = crane.get()) cranePosition = c3->position();
        ShowMarkers(true);
        moveCrane = true;
    } else {
        gameStart = false;
        co_await MoveArrowPanels(false);
        ShowCheerText();
    }
}

void HouseDemolitionScript::ShowMarkers(bool show) {
    // Trees already lifted have left the list, so their markers are not touched again.
    for (const ObjectRef& tree : fallenTrees)
        if (GameObject* t = tree.get())
            if (t->childCount() > 0) t->GetChild(0)->SetActive(show);
}

GameObject* HouseDemolitionScript::SuggestedArrow() {
    GameObject* hook = Hook();
    if (!hook) return nullptr;
    Bounds tool = ColliderBounds(hook);
    Bounds nearest;
    // Looks for the tree with the smallest horizontal distance to the hook. With the hook at x 0
    // and trees at -6 and 4 the distances are 6 and 4, so the second wins; on a tie the earlier
    // tree stays.
    for (const ObjectRef& tree : fallenTrees) {
        Bounds b = ColliderBounds(tree.get());
        if (b.valid && (!nearest.valid || std::abs(b.Center().x - tool.Center().x) <
                                              std::abs(nearest.Center().x - tool.Center().x)))
            nearest = b;
    }
    return ArrowToward(*this, tool, nearest);
}

// ---- the bombs -------------------------------------------------------------------------------

Routine HouseDemolitionScript::BombIn(bool first) {
    if (!bombs.empty())
        if (GameObject* b = bombs.front().get())
            co_await Tween::Move(b, Vec3(kWaitX, b->position().y, 0), GameManager::gameSpeed);
    // The first bomb comes before the texts of its task, and PerformNextTask frees it after them.
    // Later bombs have no text and are freed right below.
    if (first) {
        AddTextToArray();
        ShowText();
        co_return;
    }
    if (!bombs.empty()) SetAnimatorEnabled(bombs.front().get(), true);
    SetActive(bombIndicator, true);
    stop = false;
}

void HouseDemolitionScript::OnTouchBegin() {
    location = PointerWorld();
    if (stop) return;
    // After the last bomb the list is full again, so useBombs, not the list, is what sends the
    // touch on to the plunger.
    if (!bombs.empty() && useBombs) {
        if (GameObject* b = bombs.front().get(); b && IsInside(b, location)) Pick(b);
    } else if (tnt && explodeBombs) {
        GameObject* t = tnt.get();
        GameObject* plunger = t->childCount() > 0 ? t->GetChild(0) : nullptr;
        if (IsInside(plunger, location)) StartRoutine(Blast());
    }
}

void HouseDemolitionScript::OnPicked(GameObject* o) {
    o->SetLocalScale(Vec3(1, 1, 1));
    PlayClick();
    SetActive(bombIndicator, false);
    ShowSpots(true);
}

void HouseDemolitionScript::OnDragged(GameObject* o) {
    for (size_t i = 0; i < bombsArea.size(); ++i) {
        // The first overlapping spot in list order takes the bomb. The search has to end here,
        // because PlaceBomb removes that spot from the list.
        if (Overlaps(bombsArea[i].get(), o)) {
            LetGo();
            ShowSpots(false);
            StartRoutine(PlaceBomb(o, i));
            return;
        }
    }
}

void HouseDemolitionScript::OnReturned(GameObject*) {
    ShowSpots(false);
    SetActive(bombIndicator, true);
}

void HouseDemolitionScript::ShowSpots(bool show) {
    for (const ObjectRef& spot : bombsArea) SetActive(spot, show);
}

// Brings the bomb in from above: for a spot at (3, 2) it goes to (3, 3), changes to the default
// layer, then drops to (3, 2). Bomb and spot then leave their lists together, and either the next
// bomb or the detonator comes in.
Routine HouseDemolitionScript::PlaceBomb(ObjectRef bomb, size_t i) {
    ObjectRef spot = bombsArea[i];
    float t = GameManager::gameSpeed;
    if (GameObject* b = bomb.get(); b && spot)
        co_await Tween::Move(b, Vec3(spot->position().x, spot->position().y + 1, 0), t);
    SetSpritesLayer(bomb.get(), kDefaultLayer, false);
    if (GameObject* b = bomb.get(); b && spot) co_await Tween::Move(b, Vec3(spot->position().x, spot->position().y, 0), t);
    if (GameObject* s = spot.get()) PlayEffectAt(completePS, s->position());
    PlayEffect(completeSound);
    auto at = std::find(bombsArea.begin(), bombsArea.end(), spot);
    if (at != bombsArea.end()) bombsArea.erase(at);
    auto it = std::find(bombs.begin(), bombs.end(), bomb);
    if (it != bombs.end()) bombs.erase(it);
    if (!bombs.empty()) {
        StartRoutine(BombIn(false));
        co_return;
    }
    useBombs = false;
    explodeBombs = true;
    // Refills the list from the copy made in Start, so that Blast can reach the placed bombs.
    bombs = bombTmp;
    if (GameObject* d = tnt.get()) co_await Tween::Move(d, Vec3(kWaitX, d->position().y, 0), t);
    SetActive(tntIndicator, true);
    stop = false;
}

// ---- the blast -------------------------------------------------------------------------------

Routine HouseDemolitionScript::Blast() {
    PlayEffect(tntSound);
    // Cleared before the first wait, so another tap while the plunger goes down starts no second
    // blast.
    explodeBombs = false;
    if (GameObject* t = tnt.get(); t && t->childCount() > 0) {
        GameObject* plunger = t->GetChild(0);
        Vec3 p = plunger->localPosition();
        // The plunger sinks 0.8 in its parent's space, for example from y 1 to 0.2, in 0.45
        // seconds less than the usual tween time.
        co_await Tween::MoveLocal(plunger, Vec3(p.x, p.y - 0.8f, 0), GameManager::gameSpeed - 0.45f);
    }
    for (const ObjectRef& e : explosionAnimation) {
        if (GameObject* g = e.get()) {
            g->SetActive(true);
            SetAnimatorEnabled(g, true);
        }
    }
    SetActive(tntIndicator, false);
    PlayEffect(explosionSound);
    for (const ObjectRef& b : bombs) SetActive(b, false);
    SetActive(house, false);
    SetActive(houseRubble, true);
    if (GameObject* r = houseRubble.get()) PlayEffectAt(blastPS, r->position());
    // The string has to match the name given to b.Method in Bind.
    Invoke("NextProcess", 2.5f);
}

void HouseDemolitionScript::NextProcess() {
    // The smoke has cleared: only the rubble is left where the house stood.
    for (const ObjectRef& e : explosionAnimation) SetActive(e, false);
    if (GameObject* r = houseRubble.get()) PlayEffectAt(completePS, r->position());
    PlayEffect(completeSound);
    StartRoutine(TntLeaves());
}

Routine HouseDemolitionScript::TntLeaves() {
    if (GameObject* t = tnt.get())
        co_await Tween::Move(t, Vec3(kTntGoneX, t->position().y, 0), GameManager::gameSpeed + 0.5f);
    // The second cheer: taskCount goes from 1 to 2, reaches numberOfTask and ends the level.
    ShowCheerText();
}

RT_REGISTER(HouseDemolitionScript);
