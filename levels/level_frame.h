#pragma once
// The frame every level script shares: one pointer dispatch per frame, picking and dragging on
// the "Drag_Layer", the task texts (single or list form), the cheer text, the level end and the
// next button, and steering a machine with the arrow panels. A level script derives from
// LevelScript, sets its variant in `frame` in its constructor, binds its own fields after the
// frame's, and overrides the hooks it needs.
//
// A level scene places {"prefab": "level"} (canvas with the task and cheer texts and the next
// button, the effects, the settings popup, game state, no advertising banner, sound manager and
// fader); the frame's references find those objects by their conventional paths unless the scene
// sets them. The task and cheer texts stretch with the screen clear of the corner buttons, in
// balanced lines on a plate (two lines at most: shorten longer texts). A level that steers adds
// {"prefab": "arrow_panels", "parent": "Canvas"}: "ArrowPanels/ArrowController1" (left and
// right) and "ArrowPanels/ArrowController" (up and down), off screen until MoveArrowPanels(true);
// their buttons reach the level script on the main camera through ArrowPanelsScript, and each
// carries a "button-pulse" animation that the frame plays on the one SuggestedArrow names.
// See docs/levels.md.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/math.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"

class LevelScript : public rt::Component {
    RT_COMPONENT(LevelScript)
public:
    // How a level uses the frame (the variants table of the levels).
    enum class TextForm { Single, List };
    enum class CheerForm { None, WithEffect, WithoutEffect };
    enum class AfterCheer { TaskCounting, CompleteAndNext, NextAlone, Nothing };
    enum class PickBounds { Collider, Sprite };
    struct FrameOptions {
        TextForm textForm = TextForm::List;
        CheerForm cheer = CheerForm::WithEffect;
        AfterCheer afterCheer = AfterCheer::TaskCounting;
        PickBounds pickBounds = PickBounds::Collider;
        bool writesLevelComplete = false;     // last level of a chain
        bool callsAdOnSceneComplete = true;   // NextScene calls GameManager's hook
        float nextSceneSecondWait = 1.0f;     // NextScene's second wait
        bool releaseKeepsIndicators = false;  // a release leaves the sprites of `indicators` alone
    };
    FrameOptions frame;

    static constexpr int kTaskLists = 6;
    static constexpr float kTextHold = 5.0f;  // seconds a task or cheer text stays on screen
    static constexpr const char* kDragLayer = "Drag_Layer";
    static constexpr const char* kDefaultLayer = "Default_Layer";

    // Scene-set fields shared by every level. The references default to the objects of the
    // level prefab (see docs/levels.md); the three sounds to the bank's "step-done",
    // "task-done" and "level-end".
    rt::ObjectRef textObject;
    std::array<std::vector<std::string>, kTaskLists> textToShowForTask;  // textToShowForTask1..6
    std::vector<std::string> textToShow;
    rt::ObjectRef cheerTextObject;
    std::vector<std::string> cheerTextToShow;
    rt::ObjectRef nextButton;
    rt::ObjectRef settingButton;
    int numberOfTask = 1;
    // Run state, set when the level starts (never read from the scene).
    int taskCount = 0;
    bool stop = true;
    bool gameStart = false;
    rt::ObjectRef selectedItem;
    // Hints inside dragged objects that a release leaves on their layer (frame option
    // releaseKeepsIndicators; such a level must list them).
    std::vector<rt::ObjectRef> indicators;
    rt::Vec3 location, offset, previousPosition;
    rt::ClipRef completeSound{"step-done"}, taskCompleteSound{"task-done"}, endSound{"level-end"};
    rt::ObjectRef completePS, taskCompletePS, endPS;

    // A machine steered by arrow buttons.
    rt::ObjectRef crane;
    float craneMinX = -5, craneMaxX = 5, craneMinY = -5, craneMaxY = 5;
    float moveSpeed = 3;
    rt::Vec3 cranePosition;
    float dirX = 0, dirY = 0;
    rt::ObjectRef tempButton;
    rt::ObjectRef arrowController, arrowController1;
    rt::ClipRef craneSound;
    bool moveCrane = false;
    // Wide scenes: unless the child drags the view, the camera follows a machine that comes
    // within `followMargin` of the view's edge, eased over about `followSmoothTime` seconds
    // (KeepInView).
    bool followMachine = false;
    float followMargin = 3;
    float followSmoothTime = 0.2f;
    float followVelocity = 0;  // the camera's easing speed, world units per second

    void Bind(rt::FieldBinder& b) override;
    void CheckContent() override;
    // Task and cheer texts are spoken as they show; each line must end before its text is gone.
    void SpokenTexts(std::vector<rt::SpokenText>& out) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Touch handlers, called by the frame update.
    virtual void OnTouchBegin();
    virtual void OnTouchMoved();
    virtual void OnTouchEnded();

    // Task texts and the level end.
    virtual void ShowText();
    void AddTextToArray();
    virtual void PerformNextTask() {}
    virtual void ShowCheerText();
    virtual void TaskComplete();
    rt::Routine WaitForFewMoments();
    rt::Routine DelayTime();
    rt::Routine NextScene();

    // Steering.
    virtual void ArrowButtonPressed(rt::ObjectRef arrowButton);
    virtual void ArrowButtonReleased();
    // Slides the two arrow panels in (+300 / -300 local units) or out; `done` runs when
    // `arrowController` arrives, and the tween returned (empty without it) can be awaited.
    rt::TweenHandle MoveArrowPanels(bool in, std::function<void()> done = {});
    // The arrow button of the panels that drives `axis` to `value`; nullptr when none.
    rt::GameObject* ArrowButtonFor(const char* axis, float value) const;

    // The pointer's world point at z 0.
    static rt::Vec3 PointerWorld();
    // Every sprite of the object and its children to a draw layer.
    // `keep`: objects whose own sprites stay as they are.
    static void SetSpritesLayer(rt::GameObject* o, const std::string& layer, bool includeInactive,
                                const std::vector<rt::ObjectRef>* keep = nullptr);
    static void SetAnimatorEnabled(rt::GameObject* o, bool on);
    static void SetLabel(rt::GameObject* o, const std::string& text);
    // The voice says the label's text (ShowText and ShowCheerText do; so does a level that shows
    // a text itself).
    static void SayLabel(const rt::GameObject* o);
    // Moves a particle effect to a world point and plays it.
    static void PlayEffectAt(rt::ObjectRef effect, rt::Vec3 worldPoint);
    // The world point of an object, a screen widget's centre converted through the main camera.
    static rt::Vec3 WorldPointOf(const rt::GameObject* o);
    // Sound manager shortcuts; nothing happens when the scene has none.
    static void PlayEffect(const rt::ClipRef& clip);
    static void PlayClick();
    static void PlayLoop(const rt::ClipRef& clip);
    static void StopLoop();

    // Picking tests by the level's bounds (collider bounds, or sprite bounds).
    bool IsInside(const rt::GameObject* o, rt::Vec3 point) const;
    bool Overlaps(const rt::GameObject* a, const rt::GameObject* b) const;
    static rt::Bounds SpriteBounds(const rt::GameObject* o);

protected:
    // Continuous work before the pointer dispatch (axes, overlaps, machines). The default reads
    // the axes while steering is allowed.
    virtual void ContinuousWork();
    // Work of each physics step. The default steers while steering is allowed.
    virtual void PhysicsWork(float dt);
    virtual bool SteeringAllowed() const { return moveCrane; }
    void ReadAxes();
    // One physics step of steering `crane` within its limits.
    void SteerStep(float dt);
    // While steering waits for the child, the arrow button to press next pulses (its idle
    // animation); nullptr: none does. The frame asks after the continuous work of each frame.
    virtual rt::GameObject* SuggestedArrow() { return nullptr; }
    void PulseArrow(rt::GameObject* button);
    // Eases the camera (this object) so that the machine stays in view, within the limits of
    // the camera controller on it; called after every frame update while a machine may move.
    // With no machine the camera glides to a stop. Nothing unless `followMachine`.
    void KeepInView(const rt::GameObject* machine);

    // A crane lifting a fallen tree away, in the steps a level awaits between its own work:
    // the crane reaches down over the tree; the tree hangs on the hook (the step's burst and
    // chime) and rises with the crane to `liftY`; the lifted tree is put away for good and taken
    // off the list of trees still to clear.
    static rt::TweenHandle ReachForTree(rt::GameObject* crane, const rt::GameObject* tree);
    rt::TweenHandle HangAndLiftTree(rt::GameObject* crane, rt::GameObject* hook, rt::GameObject* tree,
                                    float liftY);
    static void PutTreeAway(const rt::ObjectRef& tree, std::vector<rt::ObjectRef>& trees);
    // A level's opening with a crane: the crane comes down to `workY` and its place is kept as
    // the one steering starts from; then the first task's texts.
    rt::Routine CraneDownThenFirstText(float workY);

    // Picking. The frame calls FindPickable at a press that is not blocked by `stop`; the first
    // object it returns is picked.
    virtual rt::GameObject* FindPickable(rt::Vec3 /*point*/) { return nullptr; }
    void Pick(rt::GameObject* o, bool setStop = true);
    virtual void OnPicked(rt::GameObject* /*o*/) { PlayClick(); }
    // The point a dragged object is placed at (limits of the level).
    virtual rt::Vec3 ClampDrag(rt::GameObject* /*o*/, rt::Vec3 p) { return p; }
    // After each drag move: test the target and run the step.
    virtual void OnDragged(rt::GameObject* /*o*/) {}
    // After a release snapped the object back: reset the phase's indicators.
    virtual void OnReturned(rt::GameObject* /*o*/) {}
    // Lets go of the held object to an automatic sequence (`stop` stays true).
    void LetGo() { selectedItem.Reset(); }

    // Single text form: the task starts when its text has gone.
    virtual void EnableTask() { stop = false; }
    // Task counting: the next task's objects move in; `finished` is the task just done.
    // It ends with AddTextToArray and ShowText.
    virtual void PrepareNextTask(int /*finished*/) {
        AddTextToArray();
        ShowText();
    }
    void AfterCheerText();

    rt::GameObject* Self() const { return gameObject(); }
};
