#pragma once
// Animation clips and controllers: the content side of the Animator (assets/animations/*.json).
// See docs/fx.md for the file formats.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/math.h"

namespace rt {

class GameObject;

// What a curve drives on its target object.
enum class AnimProperty {
    Position,   // local position x, y (z when the keys give it)
    PositionX,
    PositionY,
    Rotation,   // local rotation, degrees
    Scale,      // local scale: a number sets x and y, a vector x, y (z)
    ScaleX,
    ScaleY,
    Color,      // the target's tint colour (TintColor()), alpha included
    Alpha,      // only the alpha of the tint
    Sprite,     // the picture of the target's sprite renderer (steps)
    Active,     // the target's own active flag (steps)
};

enum class AnimInterp { Linear, Smooth, Step };

struct AnimKey {
    float time = 0;
    float v[4] = {0, 0, 0, 0};  // numbers, vectors and colours
    int size = 1;               // how many of v the key gave (a vector of 2 or 3, a colour of 4)
    std::string sprite;         // Sprite keys
};

struct AnimCurve {
    std::string path;  // target below the animated object ("" = the object itself, "Wheel/Hub")
    AnimProperty property = AnimProperty::Position;
    AnimInterp interp = AnimInterp::Linear;
    std::vector<AnimKey> keys;  // sorted by time

    // The value at `time` (before the first key: the first; after the last: the last).
    AnimKey Sample(float time) const;
};

struct AnimEvent {
    float time = 0;
    std::string method;  // a method of the animated object's scripts
};

struct AnimationClip {
    std::string name;     // as content names it ("button-pulse", "factory/hose-idle")
    float length = 0;     // seconds; the last key or event unless the file says otherwise
    bool loop = true;
    bool relative = false;  // positions/rotations add to, scales and colours multiply the rest pose
    std::vector<AnimCurve> curves;
    std::vector<AnimEvent> events;  // sorted by time

    // Parses a clip; throws ContentError naming `file` and the broken entry.
    static AnimationClip FromJson(const nlohmann::json& j, const std::string& name,
                                  const std::string& file);
};

struct AnimState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    bool loop = true;
    float speed = 1;
};

struct AnimTransition {
    std::string from;       // a state name, or "*" for any state
    std::string to;
    std::string parameter;  // empty: taken when `from`'s clip has played to its end
    bool value = true;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimState> states;
    std::string defaultState;
    std::map<std::string, bool> parameters;  // bool parameters and their starting values
    std::vector<AnimTransition> transitions;

    const AnimState* FindState(const std::string& name) const;
    // Parses a controller; clips named by its states load through the library.
    static AnimatorController FromJson(const nlohmann::json& j, const std::string& name,
                                       const std::string& file);
    // A controller of one state "Default" playing `clip` (the inline form of scene files).
    static AnimatorController Single(std::shared_ptr<const AnimationClip> clip, bool loop);
};

// Loads and caches clips and controllers by name from assets/animations ("pulse" ->
// assets/animations/pulse.json; ".json" may be given). Throws ContentError on a broken file.
class AnimationLibrary {
public:
    static std::shared_ptr<const AnimationClip> Clip(const std::string& name);
    static std::shared_ptr<const AnimatorController> Controller(const std::string& name);
    static bool IsController(const std::string& name);  // the file has "states"
    static std::string FileFor(const std::string& name);
    // Checks a file (clip or controller) without keeping it; throws ContentError.
    static void CheckFile(const std::string& path);
    static void ClearCache();
};

}  // namespace rt
