#pragma once
// The animation controller of an object: plays clips from assets/animations on the object and its
// children, as a small state machine of named states switched by bool parameters.
//
// Scene files name either one clip (the inline form) or a controller file:
//   {"type": "Animator", "clip": "button-pulse"}
//   {"type": "Animator", "clip": "factory/truck-drive", "loop": false}
//   {"type": "Animator", "controller": "race-button"}
//
// It advances on scaled time after the frame update (it stands still at time scale 0). Disabled,
// it keeps the pose it has; enabled again, it starts its default state from the first frame.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fx/animation_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace rt {

class Animator : public Component {
    RT_COMPONENT(Animator)
public:
    // Scene-set fields.
    std::string clip;        // inline form: the clip of the one state "Default"
    bool loop = true;        // inline form: loop that clip
    std::string controller;  // a controller file with states, parameters and transitions
    float speed = 1;         // playback speed
    bool unscaledTime = false;  // run on real time (popups that animate while the game is paused)

    void Bind(FieldBinder& b) override;
    void CheckContent() override;
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    // Switches to a state now, from its first frame. A name that is no state but an animation
    // file plays that clip. False (with a warning) when there is neither.
    bool Play(const std::string& stateName);
    // Back to the default state's first frame, shown at once (even while disabled). Parameters
    // return to their starting values.
    void Reset();
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    // Plays clips made in code instead of the files the fields name.
    void UseController(std::shared_ptr<const AnimatorController> states);
    void UseClip(std::shared_ptr<const AnimationClip> clip, bool loops = true);

    // Advances by `seconds` of animation time (what LateUpdate does with the frame time).
    void Advance(float seconds);

    const std::string& currentState() const { return state_; }
    float stateTime() const { return static_cast<float>(time_); }  // seconds into the state
    // A clip that plays once has reached its end.
    bool finished() const;
    const AnimatorController* controllerData() const { return controller_.get(); }
    // Problems found when the content was read ("" when none).
    const std::string& problem() const { return problem_; }

private:
    struct Binding {
        ObjectRef target;
        bool resolved = false;
        bool warned = false;
        // Rest pose, for relative clips.
        Vec3 position, scale;
        float rotation = 0;
        Color color;
    };
    void EnsureLoaded();
    void Enter(const AnimState* state, bool fresh);
    void ApplyPose(double time);
    void FireEvents(double from, double to, bool includeFrom);
    void TakeTransitions();
    GameObject* Resolve(const AnimCurve& curve);
    const AnimState* Current() const;

    bool loaded_ = false;
    bool fromCode_ = false;
    std::string loadedClip_, loadedController_;  // the fields the loaded content came from
    std::string problem_;
    std::shared_ptr<const AnimatorController> controller_;
    std::vector<std::unique_ptr<AnimState>> extraStates_;  // clips played by name
    std::map<std::string, bool> params_;
    std::map<std::string, Binding> bindings_;  // by curve path
    std::vector<std::string> warnedEvents_;
    std::string state_;
    const AnimState* current_ = nullptr;
    double time_ = 0;
    bool fresh_ = true;  // the next update shows the first frame and fires its events
    unsigned entered_ = 0;  // counts state entries, so events that switch state stop the rest
};

}  // namespace rt
