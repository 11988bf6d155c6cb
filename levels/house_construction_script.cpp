/*
 * Runs a building level of three tasks in which taps, drags and steering start routines that
 * animate the result. PerformNextTask opens a task by taskCount: 0 and 1 wait for a tap on the
 * mixer, 2 hands over the crane. In the close-up the shovel goes round Scoop, PourItemInMixer and
 * NextPile until the piles run out, then PourWater finishes with the can. While stop is true a
 * press only records the pointer, and the tool routines clear it as their last act. The front
 * entries of the four pile lists describe the current material, so they must be shortened
 * together.
 */
#include "levels/house_construction_script.h"

#include <algorithm>

#include "engine/fx/particle_system.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "levels/arrow_hint.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"

using namespace rt;

namespace {

// An empty reference is skipped, so indicators and other scene objects switched through here may
// be left unset.
void SetActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

void Play(const ObjectRef& effect, bool on) {
    if (GameObject* g = effect.get())
        if (auto* ps = g->GetComponent<ParticleSystem>()) on ? ps->Play() : ps->Stop();
}

// Returns null for an empty reference as well as for an object without a renderer. The fill and
// pour loops use this as their exit, so a missing load or layer skips the animation instead of
// stalling the routine.
SpriteRenderer* SpriteOf(const ObjectRef& o) {
    GameObject* g = o.get();
    return g ? g->GetComponent<SpriteRenderer>() : nullptr;
}

// A drawn size of zero in one direction draws nothing (a zero size would keep the picture's
// aspect instead).
void SetDrawnSize(SpriteRenderer* s, Vec2 size) {
    // The size is stored even when it is zero and only the renderer is switched off, so a later
    // step can read size.y as 0 and grow from there.
    s->SetSize(size);
    s->SetEnabled(size.x > 0 && size.y > 0);
}

}  // namespace

HouseConstructionScript::HouseConstructionScript() {
    // The three tasks counted here match the values 0, 1 and 2 that PerformNextTask handles; a new
    // task needs a change in both places.
    frame.textForm = TextForm::List;
    frame.cheer = CheerForm::WithEffect;
    frame.afterCheer = AfterCheer::TaskCounting;
    frame.callsAdOnSceneComplete = false;
    numberOfTask = 3;
}

void HouseConstructionScript::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("cementMixer", cementMixer);
    b.Field("cement", cement);
    b.Field("cementWidth", cementWidth);
    b.Field("newBase", newBase);
    b.Field("cementMakingPopUp", cementMakingPopUp);
    b.Field("cementMixerForPopUp", cementMixerForPopUp);
    b.Field("shovel", shovel);
    b.Field("itemsToPut", itemsToPut);
    b.Field("itemsOnShovel", itemsOnShovel);
    b.Field("maxHeightOfItems", maxHeightOfItems);
    b.Field("itemsPS", itemsPS);
    b.Field("waterCan", waterCan);
    b.Field("waterPS", waterPS);
    b.Field("cementPS", cementPS);
    b.Field("cementIndicator", cementIndicator);
    b.Field("newBaseIndicator", newBaseIndicator);
    b.Field("cementMixerIndicator", cementMixerIndicator);
    b.Field("toolIndicator", toolIndicator);
    b.Field("shovelSound", shovelSound);
    b.Field("pouringSound", pouringSound);
    b.Field("waterPouringSound", waterPouringSound);
    b.Field("cementPouringSound", cementPouringSound);
    // PourWater invokes this method by its name, so the string here and the one there must change
    // together.
    b.Method("NextProcess", [this] { NextProcess(); });
}

void HouseConstructionScript::CheckContent() {
    LevelScript::CheckContent();
    // Each pile needs its load, its stream and the load's full height, or a scoop would find
    // nothing to fill.
    if (itemsToPut.empty()) throw ContentError("", "", "itemsToPut", "needs at least one pile");
    // The four lists are read by their front entries and erased in step, so a shorter one would
    // run out early and leave a pile without its load, stream or height. With three piles, two
    // heights are refused here.
    auto same = [&](size_t n, const char* field) {
        if (n != itemsToPut.size())
            throw ContentError("", "", field, "needs one entry for each of the " + std::to_string(itemsToPut.size()) +
                                                  " piles in itemsToPut");
    };
    same(itemsOnShovel.size(), "itemsOnShovel");
    same(itemsPS.size(), "itemsPS");
    same(maxHeightOfItems.size(), "maxHeightOfItems");
    // An empty load reference passes this check; SpriteOf then gives null and the filling is
    // skipped.
    for (const ObjectRef& load : itemsOnShovel)
        if (load && !load->GetComponent<SpriteRenderer>())
            throw ContentError("", load->name, "itemsOnShovel", "each load needs a SpriteRenderer");
    if (cement && !cement->GetComponent<SpriteRenderer>())
        throw ContentError("", cement->name, "cement", "needs a SpriteRenderer");
    // PourCement stops at the first width that reaches cementWidth. With 0 it would stop on its
    // first step and SetDrawnSize would switch the layer off.
    if (cementWidth <= 0) throw ContentError("", "", "cementWidth", "must be above 0");
    if (cheerTextToShow.empty()) throw ContentError("", "", "cheerTextToShow", "needs at least one cheer text");
}

void HouseConstructionScript::Start() {
    LevelScript::Start();
    // Presses stay blocked until PerformNextTask clears stop, and both crane flags stay down until
    // PanelsIn raises them.
    pourItem = useWaterCan = gameStart = moveCrane = pourCement = tapCementMixer = useShovel = false;
    stop = true;
    taskCount = 0;
    // This flag is static, so it belongs to the class and not to this scene's camera; it is reset
    // here because an earlier level's value would otherwise carry over.
    CameraControllerIndependentScript::stop = false;
    if (auto* cc = gameObject()->GetComponent<CameraControllerIndependentScript>()) cc->SetCameraRelatedSettings();
    // The loads start empty but keep their drawn width as an explicit size, because Scoop and
    // PourItemInMixer change only the height and reuse size.x.
    for (const ObjectRef& load : itemsOnShovel)
        if (SpriteRenderer* s = SpriteOf(load)) SetDrawnSize(s, Vec2(s->DrawnSize().x, 0));
    AddTextToArray();
    ShowText();
}

void HouseConstructionScript::EnableCameraController(bool on) {
    if (auto* cc = gameObject()->GetComponent<CameraControllerIndependentScript>()) cc->SetEnabled(on);
}

// ---- tasks -----------------------------------------------------------------------------------

void HouseConstructionScript::PerformNextTask() {
    // Both mixer tasks begin with the same tap; pourCement records which one it is, so that
    // OnTouchBegin opens the close-up for task 0 and starts the pour for task 1.
    if (taskCount == 0 || taskCount == 1) {
        pourCement = taskCount == 1;
        tapCementMixer = true;
        SetActive(cementIndicator, true);
        EnableCameraController(true);
        stop = false;
    } else if (taskCount == 2) {
        StartRoutine(PanelsIn());
    }
}

// A finished value of 1 brings the crane down before the next text is shown, which CraneToWork
// does itself; other values go to the base class.
void HouseConstructionScript::PrepareNextTask(int finished) {
    if (finished == 1)
        StartRoutine(CraneToWork());
    else
        LevelScript::PrepareNextTask(finished);
}

// The flags are raised only after the arrow panels have arrived, so SteeringAllowed and
// ContinuousWork stay off while they slide in.
Routine HouseConstructionScript::PanelsIn() {
    co_await MoveArrowPanels(true);
    gameStart = true;
    moveCrane = true;
    SetActive(newBaseIndicator, true);
}

// ---- presses ---------------------------------------------------------------------------------

void HouseConstructionScript::OnTouchBegin() {
    location = PointerWorld();
    if (stop) return;
    if (cementMixer && tapCementMixer && IsInside(cementMixer.get(), location)) {
        // Setting stop here also makes the shovel and can tests below fail, so one press can't
        // both tap the mixer and take a tool.
        stop = true;
        PlayClick();
        tapCementMixer = false;
        // The controller is off from the tap until PerformNextTask opens a mixer task again, so it
        // doesn't compete with the camera move in PourCement.
        EnableCameraController(false);
        SetActive(cementIndicator, false);
        if (!pourCement) {
            SetActive(cementMakingPopUp, true);
            StartRoutine(ShovelIn());
        } else {
            StartRoutine(PourCement());
        }
    }
    if (shovel && useShovel && !stop && IsInside(shovel.get(), location)) {
        // The hint points at the tool's next target: the mixer when the blade is loaded, otherwise
        // the first child of the current pile.
        GameObject* hint = nullptr;
        if (pourItem)
            hint = cementMixerIndicator.get();
        else if (!itemsToPut.empty() && itemsToPut.front() && itemsToPut.front()->childCount() > 0)
            hint = itemsToPut.front()->GetChild(0);
        PickTool(shovel.get(), hint);
    }
    if (waterCan && useWaterCan && !stop && IsInside(waterCan.get(), location))
        PickTool(waterCan.get(), cementMixerIndicator.get());
}

void HouseConstructionScript::PickTool(GameObject* tool, GameObject* hint) {
    Pick(tool);
    tool->SetLocalScale(Vec3(1, 1, 1));
    SetActive(toolIndicator, false);
    if (hint) hint->SetActive(true);
}

// Walks two levels down, first child of first child, and gives null if either is absent. The
// pouring routines end at once on null.
GameObject* HouseConstructionScript::Mouth() const {
    GameObject* m = cementMixerForPopUp.get();
    if (!m || m->childCount() == 0) return nullptr;
    GameObject* drum = m->GetChild(0);
    return drum->childCount() > 0 ? drum->GetChild(0) : nullptr;
}

GameObject* HouseConstructionScript::Blade() const {
    GameObject* s = shovel.get();
    return s && s->childCount() > 0 ? s->GetChild(0) : nullptr;
}

// The hint over the tool that waits to be taken (the shovel, then the can).
void HouseConstructionScript::ShowToolHint() {
    GameObject* hint = toolIndicator.get();
    // The shovel wins if both flags are set. With neither set there is no tool waiting and the
    // hint is hidden.
    GameObject* tool = useShovel ? shovel.get() : useWaterCan ? waterCan.get() : nullptr;
    if (!hint) return;
    hint->SetActive(tool != nullptr);
    // The hint sits 0.2 above the top of the tool's collider: a top at 1.5 puts it at 1.7.
    if (tool) hint->SetPosition(Vec3(tool->position().x, ColliderBounds(tool).max.y + 0.2f, 0));
}

// Hides both possible targets, so callers needn't know which one PickTool showed. It must run
// before the front pile is erased, as only that pile's hint is reached.
void HouseConstructionScript::HideHeldHints() {
    SetActive(cementMixerIndicator, false);
    if (!itemsToPut.empty())
        if (GameObject* p = itemsToPut.front().get(); p && p->childCount() > 0) p->GetChild(0)->SetActive(false);
}

// Watches a held tool for contact with its target. pourItem decides the shovel's target, pile or
// mouth. The tool is let go before the routine starts, so the pointer and the tweens don't both
// move it.
void HouseConstructionScript::OnDragged(GameObject* o) {
    if (o == shovel.get()) {
        if (!pourItem) {
            if (itemsToPut.empty() || !Overlaps(itemsToPut.front().get(), Blade())) return;
            LetGo();
            HideHeldHints();
            StartRoutine(Scoop(itemsToPut.front()));
        } else {
            if (!Overlaps(Mouth(), Blade())) return;
            LetGo();
            HideHeldHints();
            StartRoutine(PourItemInMixer());
        }
    } else if (o == waterCan.get()) {
        if (!Overlaps(Mouth(), o)) return;
        LetGo();
        HideHeldHints();
        StartRoutine(PourWater());
    }
}

// A tool dropped short of its target keeps its state, a loaded blade staying loaded, so only the
// hints need to go back to waiting.
void HouseConstructionScript::OnReturned(GameObject*) {
    HideHeldHints();
    ShowToolHint();
}

// ---- task 1: the cement-making close-up ------------------------------------------------------

Routine HouseConstructionScript::ShovelIn() {
    if (GameObject* s = shovel.get())
        co_await Tween::MoveLocal(s, Vec3(kToolWaitX, s->localPosition().y, 0), GameManager::gameSpeed);
    // The reference is read again after each wait instead of keeping the pointer, since the object
    // may be gone by the time the routine resumes.
    if (GameObject* s = shovel.get()) {
        // Recorded once the slide has ended, in world space; PourItemInMixer brings the shovel
        // back to this spot after each material.
        shovelPosition = s->position();
        SetAnimatorEnabled(s, true);
    }
    useShovel = true;
    ShowToolHint();
    stop = false;
}

// The pile is taken by value, so the routine holds its own reference across the waits and doesn't
// depend on the list entry.
Routine HouseConstructionScript::Scoop(ObjectRef pile) {
    float t = GameManager::gameSpeed;
    GameObject* s = shovel.get();
    GameObject* p = pile.get();
    if (!s || !p) co_return;
    // The shovel first goes 3 above the pile and then sinks to 1 above it, so it enters from the
    // top wherever it was let go.
    co_await Tween::Move(s, Vec3(p->position().x, p->position().y + 3, 0), t);
    SetSpritesLayer(shovel.get(), kDefaultLayer, false);
    if (GameObject* s2 = shovel.get(); s2 && pile)
        co_await Tween::Move(s2, Vec3(pile->position().x, pile->position().y + 1, 0), t);
    PlayEffect(shovelSound);
    // This tween isn't awaited: the pile shrinks to 0.6 while the load grows on the blade.
    if (GameObject* p2 = pile.get()) Tween::Scale(p2, 0.6f, t);
    // The load grows on the blade, one step a frame, up to its full height.
    ObjectRef load = itemsOnShovel.empty() ? ObjectRef() : itemsOnShovel.front();
    float full = maxHeightOfItems.empty() ? 0 : maxHeightOfItems.front();
    while (SpriteRenderer* l = SpriteOf(load)) {
        float h = l->size.y + kFillStep;
        // The last step is cut to the full height so the load can't overshoot. With a full height
        // of 0.45 the drawn heights are 0.1, 0.2, 0.3, 0.4 and then 0.45.
        if (h >= full) {
            SetDrawnSize(l, Vec2(l->size.x, full));
            break;
        }
        SetDrawnSize(l, Vec2(l->size.x, h));
        co_await WaitSeconds(0.01f);
    }
    if (GameObject* s3 = shovel.get(); s3 && pile) {
        // The pile's local position is used as the shovel's, so the lift ends above the pile only
        // if both share the same parent space.
        Vec3 lp = pile->localPosition();
        co_await Tween::MoveLocal(s3, Vec3(lp.x, lp.y + 3, 0), t);
    }
    SetAnimatorEnabled(shovel.get(), true);
    // From here a drag of the shovel looks for the mouth and no longer for the pile.
    pourItem = true;
    ShowToolHint();
    stop = false;
}

Routine HouseConstructionScript::PourItemInMixer() {
    float t = GameManager::gameSpeed;
    GameObject* s = shovel.get();
    GameObject* mouth = Mouth();
    if (!s || !mouth) co_return;
    co_await Tween::Move(s, Vec3(mouth->position().x + 1, mouth->position().y + 1, 0), t);
    SetSpritesLayer(shovel.get(), kDefaultLayer, false);
    if (GameObject* s2 = shovel.get()) co_await Tween::Rotate(s2, -45, t);
    ObjectRef stream = itemsPS.empty() ? ObjectRef() : itemsPS.front();
    Play(stream, true);
    PlayLoop(pouringSound);
    ObjectRef load = itemsOnShovel.empty() ? ObjectRef() : itemsOnShovel.front();
    while (SpriteRenderer* l = SpriteOf(load)) {
        // Pouring steps are a tenth of the filling steps, so a load of 0.45 fills in about 5 steps
        // but drains in about 45, with the stream and its sound running throughout.
        float h = l->size.y - kPourStep;
        if (h <= 0) {
            SetDrawnSize(l, Vec2(l->size.x, 0));
            break;
        }
        SetDrawnSize(l, Vec2(l->size.x, h));
        co_await WaitSeconds(0.01f);
    }
    StopLoop();
    Play(stream, false);
    co_await WaitSeconds(1.0f);
    if (GameObject* s3 = shovel.get()) co_await Tween::Rotate(s3, 0, t);
    if (GameObject* m = Mouth()) PlayEffectAt(completePS, m->position());
    PlayEffect(completeSound);
    // The shovel goes home to the place kept by ShovelIn, not to where it was picked up, which
    // after a scoop was above the pile.
    if (GameObject* s4 = shovel.get()) co_await Tween::Move(s4, shovelPosition, t);
    if (!itemsToPut.empty())
        if (GameObject* p = itemsToPut.front().get())
            co_await Tween::MoveLocal(p, Vec3(p->localPosition().x, kPileDownY, 0), t);
    // Done only after the last use of the front entries. All four go together, so the new fronts
    // again belong to one material.
    if (!itemsOnShovel.empty()) itemsOnShovel.erase(itemsOnShovel.begin());
    if (!itemsToPut.empty()) itemsToPut.erase(itemsToPut.begin());
    if (!itemsPS.empty()) itemsPS.erase(itemsPS.begin());
    if (!maxHeightOfItems.empty()) maxHeightOfItems.erase(maxHeightOfItems.begin());
    StartRoutine(NextPile());
}

Routine HouseConstructionScript::NextPile() {
    float t = GameManager::gameSpeed;
    // Runs only after a pour, so the first pile isn't raised here and has to be in place when the
    // close-up opens. Clearing pourItem sends the shovel back to scooping.
    if (!itemsToPut.empty()) {
        if (GameObject* p = itemsToPut.front().get())
            co_await Tween::MoveLocal(p, Vec3(p->localPosition().x, kPileUpY, 0), t);
        pourItem = false;
        SetAnimatorEnabled(shovel.get(), true);
        ShowToolHint();
        stop = false;
        co_return;
    }
    // Without piles the shovel leaves and the can takes its waiting place. Clearing useShovel
    // matters for ShowToolHint, which would otherwise still choose the shovel.
    useShovel = false;
    if (GameObject* s = shovel.get()) co_await Tween::MoveLocal(s, Vec3(kToolGoneX, s->localPosition().y, 0), t);
    if (GameObject* c = waterCan.get()) co_await Tween::MoveLocal(c, Vec3(kToolWaitX, c->localPosition().y, 0), t);
    SetAnimatorEnabled(waterCan.get(), true);
    useWaterCan = true;
    ShowToolHint();
    stop = false;
}

Routine HouseConstructionScript::PourWater() {
    float t = GameManager::gameSpeed;
    GameObject* c = waterCan.get();
    GameObject* mouth = Mouth();
    if (!c || !mouth) co_return;
    co_await Tween::Move(c, Vec3(mouth->position().x + 2, mouth->position().y + 1, 0), t);
    SetSpritesLayer(waterCan.get(), kDefaultLayer, false);
    if (GameObject* c2 = waterCan.get()) co_await Tween::Rotate(c2, 60, t);
    Play(waterPS, true);
    // The stream starts half a second before its sound and runs on for two seconds more, 2.5
    // seconds in all.
    co_await WaitSeconds(0.5f);
    PlayLoop(waterPouringSound);
    co_await WaitSeconds(2.0f);
    StopLoop();
    Play(waterPS, false);
    co_await WaitSeconds(1.0f);
    if (GameObject* c3 = waterCan.get()) co_await Tween::Rotate(c3, 0, t);
    if (GameObject* m = Mouth()) PlayEffectAt(completePS, m->position());
    PlayEffect(completeSound);
    // The can first returns to where it was, then slides out sideways to kToolGoneX at its own
    // height.
    if (GameObject* c4 = waterCan.get()) co_await Tween::Move(c4, previousPosition, t);
    if (GameObject* c5 = waterCan.get()) co_await Tween::MoveLocal(c5, Vec3(kToolGoneX, c5->localPosition().y, 0), t);
    useWaterCan = false;
    Invoke("NextProcess", 1.0f);
}

// The close-up is closed before the cheer so that it doesn't cover the level behind it.
void HouseConstructionScript::NextProcess() {
    SetActive(cementMakingPopUp, false);
    ShowCheerText();
}

// ---- task 2: the cement pour -----------------------------------------------------------------

Routine HouseConstructionScript::PourCement() {
    float t = GameManager::gameSpeed;
    // The script sits on the camera, so this centres the view on the origin before the mixer tips.
    co_await Tween::Move(gameObject(), Vec3(0, 0, -10), t);
    if (GameObject* m = cementMixer.get()) co_await Tween::Rotate(m, -45, t);
    Play(cementPS, true);
    PlayLoop(cementPouringSound);
    while (SpriteRenderer* s = SpriteOf(cement)) {
        float w = s->DrawnSize().x + kCementStep;
        // A hidden layer counts as having no width, whatever DrawnSize reports, and starts at one
        // step. From there a cementWidth of 10 takes about 100 steps of 0.1.
        if (!s->enabled()) w = kCementStep;
        if (w >= cementWidth) {
            SetDrawnSize(s, Vec2(cementWidth, s->DrawnSize().y));
            break;
        }
        // An explicit height is kept; if there is none, the drawn height is fixed now so that
        // widening the layer doesn't change it.
        SetDrawnSize(s, Vec2(w, s->size.y > 0 ? s->size.y : s->DrawnSize().y));
        co_await WaitSeconds(0.01f);
    }
    StopLoop();
    Play(cementPS, false);
    co_await WaitSeconds(1.0f);
    if (GameObject* m = cementMixer.get()) co_await Tween::Rotate(m, 0, t);
    ShowCheerText();
}

// ---- task 3: the crane sets the base down ----------------------------------------------------

Routine HouseConstructionScript::CraneToWork() {
    if (GameObject* c = crane.get()) co_await Tween::Move(c, Vec3(c->position().x, kCraneWorkY, 0), GameManager::gameSpeed);
    // Taken after the descent, so it holds the working height and not the height the crane came
    // from.
    if (GameObject* c = crane.get()) cranePosition = c->position();
    AddTextToArray();
    ShowText();
}

void HouseConstructionScript::ContinuousWork() {
    // SetBaseDown clears both flags before its first wait, which closes this gate, so an overlap
    // that lasts over several frames starts it once.
    if (!gameStart || !moveCrane) return;
    ReadAxes();
    if (Overlaps(cement.get(), newBase.get())) StartRoutine(SetBaseDown());
}

GameObject* HouseConstructionScript::SuggestedArrow() {
    return ArrowToward(*this, ColliderBounds(newBase.get()), ColliderBounds(cement.get()));
}

Routine HouseConstructionScript::SetBaseDown() {
    // Clearing the flags also ends steering through SteeringAllowed, so the child can't move the
    // crane during the descent.
    gameStart = false;
    moveCrane = false;
    SetActive(newBaseIndicator, false);
    float t = GameManager::gameSpeed;
    if (GameObject* c = crane.get()) co_await Tween::Move(c, Vec3(c->position().x, kSetDownY, 0), t);
    if (GameObject* b = newBase.get()) {
        // The base is detached with its world position kept, and before the crane rises; still
        // attached, it would be carried up again.
        b->SetParent(nullptr, true);
        PlayEffectAt(completePS, b->position());
    }
    PlayEffect(completeSound);
    StopLoop();
    if (GameObject* c = crane.get()) co_await Tween::Move(c, Vec3(c->position().x, kCraneGoneY, 0), t);
    co_await MoveArrowPanels(false);
    ShowCheerText();
}

RT_REGISTER(HouseConstructionScript);
