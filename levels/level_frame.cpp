/*
 * Provides the frame that the levels build on: scene fields, pointer dragging, task and cheer
 * texts, the level end, a steered machine and small null-tolerant helpers. Update runs the level's
 * own work and then passes the pointer to one touch handler; FixedUpdate moves the machine by the
 * axes read in Update. Texts run in a loop from ShowText through WaitForFewMoments until
 * PerformNextTask or EnableTask hands control to the level. ShowCheerText leads through DelayTime
 * to AfterCheerText, which picks the next task or the end according to frame. The flag stop blocks
 * new picks, selectedItem is the dragged object, and tempButton is the arrow button held down.
 */
#include "levels/level_frame.h"

#include <algorithm>
#include <string>

#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/input_widgets.h"
#include "engine/input/pointer.h"
#include "engine/input/virtual_input.h"
#include "engine/physics/physics_2d.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"

using namespace rt;

void LevelScript::Bind(FieldBinder& b) {
    // References left out of the scene are found where the level prefab puts them.
    b.Field("textObject", textObject, "Canvas/TaskTexts/TextObject");
    for (int i = 0; i < kTaskLists; ++i) {
        // Built once and kept for the whole run, so the pointers from c_str() stay valid after
        // Bind returns. Index 0 gives textToShowForTask1.
        static const std::array<std::string, kTaskLists> names = [] {
            std::array<std::string, kTaskLists> n;
            for (int k = 0; k < kTaskLists; ++k) n[k] = "textToShowForTask" + std::to_string(k + 1);
            return n;
        }();
        b.Field(names[i].c_str(), textToShowForTask[i]);
    }
    b.Field("textToShow", textToShow);
    b.Field("cheerTextObject", cheerTextObject, "Canvas/TaskTexts/CheerTextObject");
    b.Field("cheerTextToShow", cheerTextToShow);
    b.Field("nextButton", nextButton, "Canvas/NextButton");
    b.Field("settingButton", settingButton, "Settings/SettingButton");
    b.Field("numberOfTask", numberOfTask);
    b.Field("completeSound", completeSound);
    b.Field("completePS", completePS, "Effects/CompletePS");
    b.Field("taskCompleteSound", taskCompleteSound);
    b.Field("taskCompletePS", taskCompletePS, "Effects/TaskCompletePS");
    b.Field("endSound", endSound);
    b.Field("endPS", endPS, "Effects/EndPS");

    b.Field("crane", crane);
    b.Field("craneMinX", craneMinX);
    b.Field("craneMaxX", craneMaxX);
    b.Field("craneMinY", craneMinY);
    b.Field("craneMaxY", craneMaxY);
    b.Field("moveSpeed", moveSpeed);
    b.Field("arrowController", arrowController, "Canvas/ArrowPanels/ArrowController");
    b.Field("arrowController1", arrowController1, "Canvas/ArrowPanels/ArrowController1");
    b.Field("craneSound", craneSound);
    b.Field("indicators", indicators);
    b.Field("followMachine", followMachine);
    b.Field("followMargin", followMargin);
    b.Field("followSmoothTime", followSmoothTime);

    b.Method("ArrowButtonPressed", [this](ObjectRef button) { ArrowButtonPressed(button); });
    b.Method("ArrowButtonReleased", [this] { ArrowButtonReleased(); });
    b.Method("ShowText", [this] { ShowText(); });
    b.Method("ShowCheerText", [this] { ShowCheerText(); });
    b.Method("TaskComplete", [this] { TaskComplete(); });
    // NextScene is a coroutine, so the bound call has to start it rather than just call it.
    b.Method("NextScene", [this] { StartRoutine(NextScene()); });
}

// Lists the texts of this level with the time each is on screen and the field it comes from. The
// growing and shrinking tweens both count: with gameSpeed at 0.5 a text would get the hold plus
// one second.
void LevelScript::SpokenTexts(std::vector<SpokenText>& out) {
    // A text is on screen from the moment it starts to grow, held kTextHold, until it has shrunk.
    const float shown = GameManager::gameSpeed + kTextHold + GameManager::gameSpeed;
    for (int i = 0; i < kTaskLists; ++i)
        for (const std::string& t : textToShowForTask[i])
            out.push_back({t, shown, "textToShowForTask" + std::to_string(i + 1)});
    for (const std::string& t : textToShow) out.push_back({t, shown, "textToShow"});
    for (const std::string& t : cheerTextToShow) out.push_back({t, shown, "cheerTextToShow"});
    // In the Single form the text lives in the label itself and not in a list, so it is read from
    // there; an empty label adds nothing.
    if (frame.textForm == TextForm::Single)
        if (GameObject* t = textObject.get())
            if (Text* label = t->GetComponentInChildren<Text>(true); label && !label->text.empty())
                out.push_back({label->text, shown, "textObject"});
}

void LevelScript::CheckContent() {
    // OnTouchEnded hands this list to SetSpritesLayer as the objects to leave alone. An empty list
    // would protect none of them.
    if (frame.releaseKeepsIndicators && indicators.empty())
        throw ContentError("", "", "indicators",
                           "this level leaves its indicators on their layer when a held object is let go: "
                           "list them in 'indicators'");
}

void LevelScript::Start() {
    taskCount = 0;
    stop = true;
    selectedItem.Reset();
    tempButton.Reset();
    if (GameObject* c = crane.get()) cranePosition = c->position();
}

// ---- frame update and pointer dispatch -------------------------------------------------------

void LevelScript::Update() {
    if (GameManager::gamePaused) return;
    // Runs before the arrow hint, because a level may close its steering in here and
    // SteeringAllowed is asked again right after.
    ContinuousWork();
    // While steering is closed or an arrow is held, null is passed and the pulsing stops on each
    // arrow.
    PulseArrow(SteeringAllowed() && !tempButton ? SuggestedArrow() : nullptr);
    // One branch runs per frame, so the frame of a press does not also count as a move.
    if (Input::GetMouseButtonDown(0))
        OnTouchBegin();
    else if (Input::GetMouseButtonUp(0))
        OnTouchEnded();
    else if (Input::GetMouseButton(0))
        OnTouchMoved();
}

void LevelScript::FixedUpdate() { PhysicsWork(Time::fixedDeltaTime); }

// A level that overrides this and wants steering has to call ReadAxes itself, or SteerStep keeps
// working with old values.
void LevelScript::ContinuousWork() {
    if (SteeringAllowed()) ReadAxes();
}

void LevelScript::PhysicsWork(float dt) {
    if (SteeringAllowed()) SteerStep(dt);
}

void LevelScript::ReadAxes() {
    dirX = VirtualInput::GetAxis("Horizontal");
    dirY = VirtualInput::GetAxis("Vertical");
}

Vec3 LevelScript::PointerWorld() {
    Camera* cam = Camera::main();
    Vec3 screen = Input::mousePosition();
    Vec3 p = cam ? cam->ScreenToWorldPoint(screen) : screen;
    // Drag offsets and positions are flat, so the depth coming from the camera is dropped.
    p.z = 0;
    return p;
}

void LevelScript::OnTouchBegin() {
    location = PointerWorld();
    if (stop) return;
    if (GameObject* o = FindPickable(location)) Pick(o);
}

// The order matters: OnPicked may change the object, so the offset and the position to return to
// are measured after it. An object at (5, 1) touched at (4.5, 0.8) gets the offset (0.5, 0.2) and
// stays under the same point of the finger instead of jumping to its centre.
void LevelScript::Pick(GameObject* o, bool setStop) {
    if (setStop) stop = true;
    selectedItem = o;
    SetAnimatorEnabled(o, false);
    OnPicked(o);
    Vec3 pointer = PointerWorld();
    Vec3 p = o->position();
    offset = Vec3(p.x - pointer.x, p.y - pointer.y, 0);
    SetSpritesLayer(o, kDragLayer, false);
    previousPosition = o->position();
}

void LevelScript::OnTouchMoved() {
    GameObject* o = selectedItem.get();
    if (!o) return;
    Vec3 pointer = PointerWorld();
    location = Vec3(pointer.x + offset.x, pointer.y + offset.y, 0);
    // The object goes where ClampDrag allows, while location keeps the unclamped point.
    o->SetPosition(ClampDrag(o, location));
    OnDragged(o);
}

// Puts a held object back where it was picked up; with nothing held the release changes nothing.
// The object is already home when OnReturned runs, and stop is cleared last so that it can be
// picked again.
void LevelScript::OnTouchEnded() {
    GameObject* o = selectedItem.get();
    if (!o) return;
    o->SetPosition(previousPosition);
    SetAnimatorEnabled(o, true);
    OnReturned(o);
    // Inactive children are included here, unlike in Pick, so parts hidden during the drag also
    // end on the default layer.
    SetSpritesLayer(o, kDefaultLayer, true, frame.releaseKeepsIndicators ? &indicators : nullptr);
    StopLoop();
    selectedItem.Reset();
    stop = false;
}

// ---- task texts ------------------------------------------------------------------------------

void LevelScript::AddTextToArray() {
    // Works on a copy, because WaitForFewMoments erases each text once it has been shown. A
    // taskCount outside the lists leaves the copy empty, and ShowText then starts the task at once
    // in the List form.
    textToShow.clear();
    if (taskCount >= 0 && taskCount < kTaskLists)
        textToShow.insert(textToShow.end(), textToShowForTask[taskCount].begin(),
                          textToShowForTask[taskCount].end());
}

void LevelScript::ShowText() {
    GameObject* t = textObject.get();
    if (frame.textForm == TextForm::List) {
        // A task without texts starts at once.
        if (textToShow.empty()) {
            PerformNextTask();
            return;
        }
        SetLabel(t, textToShow.front());
    }
    // Spoken after the label has been set, since SayLabel reads the text from the label.
    SayLabel(t);
    // Without a text object the hold time still passes and the task still starts.
    if (!t) {
        StartRoutine(WaitForFewMoments());
        return;
    }
    Tween::Scale(t, Vec3(1, 1, 1), GameManager::gameSpeed).OnComplete([this] {
        StartRoutine(WaitForFewMoments());
    });
}

Routine LevelScript::WaitForFewMoments() {
    co_await WaitSeconds(kTextHold);
    // Runs once the label has shrunk. In the List form it drops the text just shown and either
    // shows the next or starts the task: with two texts ShowText runs twice before
    // PerformNextTask.
    auto next = [this] {
        if (frame.textForm == TextForm::Single) {
            EnableTask();
            return;
        }
        if (!textToShow.empty()) textToShow.erase(textToShow.begin());
        if (!textToShow.empty())
            ShowText();
        else
            PerformNextTask();
    };
    if (GameObject* t = textObject.get())
        Tween::Scale(t, Vec3(0, 0, 1), GameManager::gameSpeed).OnComplete(next);
    else
        next();
}

// ---- cheer text and the level end ------------------------------------------------------------

void LevelScript::ShowCheerText() {
    GameObject* c = cheerTextObject.get();
    // With no cheer texts in the scene the label keeps the text it already has.
    if (!cheerTextToShow.empty())
        SetLabel(c, cheerTextToShow[Random::Range(0, static_cast<int>(cheerTextToShow.size()))]);
    SayLabel(c);
    // Also called directly when there is no cheer object, so that a level without one still
    // reaches its end.
    auto shown = [this] {
        if (frame.cheer == CheerForm::WithEffect) {
            if (GameObject* t = cheerTextObject.get()) PlayEffectAt(taskCompletePS, WorldPointOf(t));
            PlayEffect(taskCompleteSound);
        }
        StartRoutine(DelayTime());
    };
    if (c)
        Tween::Scale(c, Vec3(1, 1, 1), GameManager::gameSpeed).OnComplete(shown);
    else
        shown();
}

Routine LevelScript::DelayTime() {
    co_await WaitSeconds(kTextHold);
    if (GameObject* c = cheerTextObject.get())
        Tween::Scale(c, Vec3(0, 0, 1), GameManager::gameSpeed).OnComplete([this] { AfterCheerText(); });
    else
        AfterCheerText();
}

void LevelScript::AfterCheerText() {
    switch (frame.afterCheer) {
        case AfterCheer::TaskCounting: {
            // PrepareNextTask gets the task just finished, while taskCount already names the new
            // one. With numberOfTask 2, the first cheer goes from 0 to 1 and prepares; the second
            // goes from 1 to 2 and ends the level.
            int finished = taskCount;
            taskCount += 1;
            if (taskCount >= numberOfTask) {
                TaskComplete();
                StartRoutine(NextScene());
            } else {
                PrepareNextTask(finished);
            }
            break;
        }
        case AfterCheer::CompleteAndNext:
            TaskComplete();
            StartRoutine(NextScene());
            break;
        case AfterCheer::NextAlone:
            StartRoutine(NextScene());
            break;
        case AfterCheer::Nothing:
            break;
    }
}

void LevelScript::TaskComplete() {
    PlayEffect(endSound);
    // The zero point is just a stand-by for a missing effect, for which PlayEffectAt returns
    // without using it.
    PlayEffectAt(endPS, endPS ? endPS->position() : Vec3());
    if (frame.writesLevelComplete) Settings::SetInt(StoredKeys::LevelComplete, 1);
    if (!GameManager::disableVibration) Device::Vibrate();
}

// Loads nothing itself: after the waits it brings in the next button, growing it from nothing. The
// button is made interactable when the growth is over.
Routine LevelScript::NextScene() {
    co_await WaitSeconds(1.0f);
    if (frame.callsAdOnSceneComplete)
        if (GameManager* gm = GameManager::instance.get()) gm->ShowAdOnSceneComplete();
    co_await WaitSeconds(frame.nextSceneSecondWait);
    GameObject* b = nextButton.get();
    if (!b) co_return;
    b->SetActive(true);
    b->SetLocalScale(Vec3(0, 0, 1));
    // The tween's callback holds a reference instead of the raw pointer, since the button may be
    // gone by the time it runs.
    ObjectRef ref = b;
    Tween::Scale(b, Vec3(1, 1, 1), GameManager::gameSpeed).OnComplete([ref] {
        GameObject* nb = ref.get();
        if (!nb) return;
        if (auto* button = nb->GetComponent<Button>()) button->SetInteractable(true);
        SetAnimatorEnabled(nb, true);
    });
}

// ---- steering --------------------------------------------------------------------------------

void LevelScript::SteerStep(float dt) {
    GameObject* m = crane.get();
    if (!m) return;
    float step = moveSpeed * dt;
    Vec3 p = m->position();
    if (dirX == 1.0f) {
        if (p.x < craneMaxX) {
            // The step starts from cranePosition, so code that moves the machine in another way
            // has to write the new place back there before steering opens again.
            cranePosition = MoveTowards(cranePosition, Vec3(craneMaxX, cranePosition.y, 0), step);
            m->SetPosition(cranePosition);
        } else {
            StopLoop();
        }
    } else if (dirX == -1.0f) {
        if (p.x > craneMinX) {
            cranePosition = MoveTowards(cranePosition, Vec3(craneMinX, cranePosition.y, 0), step);
            m->SetPosition(cranePosition);
        } else {
            StopLoop();
        }
    }
    p = m->position();
    if (dirY == 1.0f) {
        if (p.y < craneMaxY) {
            cranePosition = MoveTowards(cranePosition, Vec3(cranePosition.x, craneMaxY, 0), step);
            m->SetPosition(cranePosition);
        } else {
            StopLoop();
        }
    } else if (dirY == -1.0f) {
        if (p.y > craneMinY) {
            cranePosition = MoveTowards(cranePosition, Vec3(cranePosition.x, craneMinY, 0), step);
            m->SetPosition(cranePosition);
        } else {
            StopLoop();
        }
    }
}

TweenHandle LevelScript::ReachForTree(GameObject* crane, const GameObject* tree) {
    // The crane stops 5 units over the tree: for a tree at (3, -2) it goes to (3, 3).
    const Vec3 above(tree->position().x, tree->position().y + 5, 0);
    return Tween::Move(crane, above, GameManager::gameSpeed + 0.5f);
}

TweenHandle LevelScript::HangAndLiftTree(GameObject* crane, GameObject* hook, GameObject* tree,
                                         float liftY) {
    // As a child of the hook, or of the crane when there is no hook, the tree rises with the
    // crane's tween and needs none of its own.
    tree->SetParent(hook ? hook : crane, true);
    if (auto* s = tree->GetComponent<SpriteRenderer>()) s->order = 19;
    PlayEffectAt(completePS, tree->position());
    PlayEffect(completeSound);
    return Tween::Move(crane, Vec3(tree->position().x, liftY, 0), GameManager::gameSpeed + 0.5f);
}

Routine LevelScript::CraneDownThenFirstText(float workY) {
    if (GameObject* c = crane.get()) co_await Tween::Move(c, Vec3(c->position().x, workY, 0), GameManager::gameSpeed);
    // Start stored the place before this descent, so it is taken again; otherwise the first
    // steering step would begin from the old height.
    if (GameObject* c = crane.get()) cranePosition = c->position();
    AddTextToArray();
    ShowText();
}

void LevelScript::PutTreeAway(const ObjectRef& tree, std::vector<ObjectRef>& trees) {
    if (GameObject* gone = tree.get()) {
        // Detached before it is hidden, so the tree no longer hangs on the crane when that goes
        // back down.
        gone->SetParent(nullptr, true);
        gone->SetActive(false);
    }
    auto it = std::find(trees.begin(), trees.end(), tree);
    if (it != trees.end()) trees.erase(it);
}

// Scrolls the view when the machine comes within the margin of an edge. With half width 9.6,
// margin 3 and the camera at x 0, the edge zone begins at 6.6; a machine at 8 gives the target 8 -
// 6.6 = 1.4. Within the zone limits the target stays where the camera is.
void LevelScript::KeepInView(const GameObject* machine) {
    GameObject* cam = gameObject();
    auto* cc = cam->GetComponent<CameraControllerIndependentScript>();
    if (!followMachine || !cc) return;
    // The child's own drag of the view comes first.
    if (cc->isActiveAndEnabled() && cc->onTouchMove) {
        // Following starts from rest once the child lets go, not with the speed it had before the
        // drag.
        followVelocity = 0;
        return;
    }
    Camera* camera = cam->GetComponent<Camera>();
    float half = camera ? camera->HalfWidth() : 9.6f;
    // Capped below the half width so that the two edge zones never meet and a free middle remains.
    float margin = std::min(followMargin, half * 0.9f);
    float x = cam->position().x;
    float target = x;
    if (machine) {
        float mx = machine->position().x;
        if (mx > x + half - margin) target = mx - (half - margin);
        if (mx < x - half + margin) target = mx + (half - margin);
    }
    // std::clamp needs the lower limit not to exceed the upper, so a maximum below the minimum is
    // raised to it.
    float lo = cc->minimum_CameraX, hi = std::max(cc->minimum_CameraX, cc->maximum_CameraX);
    target = std::clamp(target, lo, hi);
    float next = SmoothDamp(x, target, followVelocity, followSmoothTime, Time::deltaTime);
    // Speed left over at a limit would otherwise still act when the machine turns back.
    if (next <= lo || next >= hi) followVelocity = 0;
    next = std::clamp(next, lo, hi);
    if (next != x) cam->SetPosition(Vec3(next, cam->position().y, cam->position().z));
}

void LevelScript::ArrowButtonPressed(ObjectRef arrowButton) {
    if (!SteeringAllowed()) return;
    PlayClick();
    PlayLoop(craneSound);
    if (GameObject* b = arrowButton.get()) b->SetLocalScale(Vec3(0.95f, 0.95f, 1));
    // Marks the arrow as held, which silences the hint in Update until the release.
    tempButton = arrowButton;
}

// Does not ask whether steering is allowed: it may have closed since the press, and the button's
// size and the loop still have to be reset.
void LevelScript::ArrowButtonReleased() {
    if (!tempButton) {
        tempButton.Reset();
        return;
    }
    tempButton->SetLocalScale(Vec3(1, 1, 1));
    tempButton.Reset();
    StopLoop();
}

// Slides the two panels in opposite directions by 300 from where they stand: going in, one moves
// from -500 to -200 and the other from 500 to 200. The shift is relative, so calls have to
// alternate between in and out, and a second call must wait for the first to finish. The callback
// and the returned handle belong to arrowController; without that panel the callback runs at once.
TweenHandle LevelScript::MoveArrowPanels(bool in, std::function<void()> done) {
    float d = in ? 300.0f : -300.0f;
    float t = GameManager::gameSpeed;
    if (GameObject* p1 = arrowController1.get()) Tween::MoveLocalX(p1, p1->localPosition().x + d, t);
    GameObject* p = arrowController.get();
    if (!p) {
        if (done) done();
        return {};
    }
    TweenHandle h = Tween::MoveLocalX(p, p->localPosition().x - d, t);
    if (done) h.OnComplete(std::move(done));
    return h;
}

// Searches the arrowController1 panel first and wants an exact match of axis and value; null means
// that no such button exists.
GameObject* LevelScript::ArrowButtonFor(const char* axis, float value) const {
    for (const ObjectRef* panel : {&arrowController1, &arrowController}) {
        GameObject* p = panel->get();
        if (!p) continue;
        for (size_t i = 0; i < p->childCount(); ++i) {
            GameObject* b = p->GetChild(i);
            if (auto* arrow = b->GetComponent<ArrowButton>(); arrow && arrow->axis == axis && arrow->value == value)
                return b;
        }
    }
    return nullptr;
}

void LevelScript::PulseArrow(GameObject* button) {
    for (const ObjectRef* panel : {&arrowController1, &arrowController}) {
        GameObject* p = panel->get();
        if (!p) continue;
        for (size_t i = 0; i < p->childCount(); ++i) {
            GameObject* b = p->GetChild(i);
            auto* pulse = b->GetComponent<Animator>();
            if (!pulse || !b->GetComponent<ArrowButton>()) continue;
            bool on = b == button;
            // This runs every frame, so a button whose animator is already in the wanted state is
            // left alone.
            if (pulse->enabled() == on) continue;
            pulse->SetEnabled(on);
            // A button that stops pulsing goes back to its size, unless it is held down.
            if (!on && tempButton.get() != b) b->SetLocalScale(Vec3(1, 1, 1));
        }
    }
}

// ---- helpers ---------------------------------------------------------------------------------

void LevelScript::SetSpritesLayer(GameObject* o, const std::string& layer, bool includeInactive,
                                  const std::vector<ObjectRef>* keep) {
    if (!o) return;
    // With includeInactive false an inactive object ends the walk, and its whole branch keeps its
    // layer.
    if (!includeInactive && !o->activeInHierarchy()) return;
    // An object in keep retains the layer of its own sprites, but the walk still goes on into its
    // children.
    if (!keep || std::find(keep->begin(), keep->end(), ObjectRef(o)) == keep->end())
        for (SpriteRenderer* s : o->GetComponents<SpriteRenderer>()) s->drawLayer = layer;
    for (size_t i = 0; i < o->childCount(); ++i)
        SetSpritesLayer(o->GetChild(i), layer, includeInactive, keep);
}

void LevelScript::SetAnimatorEnabled(GameObject* o, bool on) {
    if (!o) return;
    if (auto* a = o->GetComponent<Animator>()) a->SetEnabled(on);
}

void LevelScript::SetLabel(GameObject* o, const std::string& text) {
    if (!o) return;
    Text* label = o->GetComponent<Text>();
    // The object's own label comes first, then one among its children, inactive ones included.
    // SayLabel searches in the same order, so the spoken text is the one that was set.
    if (!label) label = o->GetComponentInChildren<Text>(true);
    if (label) label->SetText(text);
}

void LevelScript::SayLabel(const GameObject* o) {
    if (!o) return;
    const Text* label = o->GetComponent<Text>();
    if (!label) label = o->GetComponentInChildren<Text>(true);
    if (label) Speech::Say(label->text);
}

void LevelScript::PlayEffectAt(ObjectRef effect, Vec3 worldPoint) {
    GameObject* e = effect.get();
    if (!e) return;
    // Keeps the effect's own depth and takes just x and y from the point.
    e->SetPosition(Vec3(worldPoint.x, worldPoint.y, e->position().z));
    if (auto* ps = e->GetComponent<ParticleSystem>()) ps->Play();
}

Vec3 LevelScript::WorldPointOf(const GameObject* o) { return UI::WorldPointOf(o); }

void LevelScript::PlayEffect(const ClipRef& clip) {
    if (clip.empty()) return;
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(clip);
}

void LevelScript::PlayClick() {
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(sm->buttonClick);
}

void LevelScript::PlayLoop(const ClipRef& clip) {
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayLoop(clip);
}

void LevelScript::StopLoop() {
    if (SoundManager* sm = SoundManager::instance.get()) sm->StopLoop();
}

// Joins the bounds of the enabled sprites on the object itself, without its children. Boxes from
// (0, 0) to (2, 1) and from (1, -1) to (3, 0.5) give (0, -1) to (3, 1). A missing or inactive
// object, or one without a usable sprite, gives invalid bounds.
Bounds LevelScript::SpriteBounds(const GameObject* o) {
    Bounds b;
    if (!o || !o->activeInHierarchy()) return b;
    for (SpriteRenderer* s : o->GetComponents<SpriteRenderer>()) {
        if (!s->enabled()) continue;
        Bounds sb = s->WorldBounds();
        if (!sb.valid) continue;
        if (!b.valid) {
            b = sb;
        } else {
            b.min = {std::min(b.min.x, sb.min.x), std::min(b.min.y, sb.min.y)};
            b.max = {std::max(b.max.x, sb.max.x), std::max(b.max.y, sb.max.y)};
        }
    }
    return b;
}

// Follows the same pickBounds setting as Overlaps, so a level picks and drops by one kind of
// bounds, sprite or physics.
bool LevelScript::IsInside(const GameObject* o, Vec3 point) const {
    if (!o) return false;
    if (frame.pickBounds == PickBounds::Sprite) return SpriteBounds(o).Contains(point.xy());
    return BoundsContain(o, point);
}

bool LevelScript::Overlaps(const GameObject* a, const GameObject* b) const {
    if (!a || !b) return false;
    if (frame.pickBounds == PickBounds::Sprite) return SpriteBounds(a).Intersects(SpriteBounds(b));
    return BoundsOverlap(a, b);
}
