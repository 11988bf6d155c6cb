/*
 * Reads animation clips and controllers from JSON, checks them strictly and samples curves at a
 * given time. Parsing stops at the first problem with a ContentError that names the file and the
 * place in it, so code that plays a parsed clip can rely on ordered keys of one size, and on
 * transitions that name existing states. AnimationLibrary turns a name into a file path, parses
 * the file on first use and shares the result from its cache; a controller fetches the clips it
 * names through that same cache.
 */
#include "engine/fx/animation_clip.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/platform/byte_source.h"
#include "engine/platform/json_text.h"
#include "engine/scene/scene_loader.h"

namespace rt {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Callers pass `where` as a prefix such as "curves[2]." to which key names are added. When the
// element itself is at fault the trailing dot is cut, leaving "curves[2]". Because this does not
// return, functions such as ParseInterp can end with it.
[[noreturn]] void Fail(const std::string& file, std::string where, const std::string& problem) {
    if (!where.empty() && where.back() == '.') where.pop_back();
    throw ContentError(file, "", where, problem);
}

std::string Kind(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

// Without this check a misspelt optional key would quietly leave its default in force: "lop":
// false would still give a looping clip.
void OnlyKeys(const json& j, std::initializer_list<const char*> allowed, const std::string& file,
              const std::string& where) {
    for (auto& [key, value] : j.items()) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || key == a;
        if (!ok) Fail(file, where + key, "unknown key");
    }
}

// The fallback serves a missing key alone. A key that is present with another type, null included,
// fails; BoolAt and StringAt follow the same rule.
float NumberAt(const json& j, const char* key, float fallback, const std::string& file,
               const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) Fail(file, where + key, "expected a number, found " + Kind(j[key]));
    return j[key].get<float>();
}

bool BoolAt(const json& j, const char* key, bool fallback, const std::string& file,
            const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_boolean()) Fail(file, where + key, "expected true or false, found " + Kind(j[key]));
    return j[key].get<bool>();
}

// A missing optional string reads as "", just like one written empty. `required` asks only that
// the key is present, so callers that need some text test for empty themselves.
std::string StringAt(const json& j, const char* key, const std::string& file, const std::string& where,
                     bool required) {
    if (!j.contains(key)) {
        if (required) Fail(file, where + key, "missing");
        return "";
    }
    if (!j[key].is_string()) Fail(file, where + key, "expected a string, found " + Kind(j[key]));
    return j[key].get<std::string>();
}

// The match is exact and case-sensitive, and `out` stays untouched when nothing matches.
// AnimationClip::FromJson repeats these names in its error message, so a new property must be
// added there too, and needs a case in ReadValue.
bool ParseProperty(const std::string& s, AnimProperty& out) {
    static const std::pair<const char*, AnimProperty> names[] = {
        {"position", AnimProperty::Position}, {"position.x", AnimProperty::PositionX},
        {"position.y", AnimProperty::PositionY}, {"rotation", AnimProperty::Rotation},
        {"scale", AnimProperty::Scale},       {"scale.x", AnimProperty::ScaleX},
        {"scale.y", AnimProperty::ScaleY},    {"color", AnimProperty::Color},
        {"alpha", AnimProperty::Alpha},       {"sprite", AnimProperty::Sprite},
        {"active", AnimProperty::Active},
    };
    for (auto& [name, p] : names)
        if (s == name) {
            out = p;
            return true;
        }
    return false;
}

// The fallback is how easing is inherited: a curve without "ease" takes the clip's, and a clip
// without one is linear.
AnimInterp ParseInterp(const json& j, AnimInterp fallback, const std::string& file,
                       const std::string& where) {
    if (!j.contains("ease")) return fallback;
    std::string s = StringAt(j, "ease", file, where, true);
    if (s == "linear") return AnimInterp::Linear;
    if (s == "smooth") return AnimInterp::Smooth;
    if (s == "step") return AnimInterp::Step;
    Fail(file, where + "ease", "expected \"linear\", \"smooth\" or \"step\", found \"" + s + "\"");
}

bool IsNumberList(const json& j, size_t minSize, size_t maxSize) {
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    return true;
}

// When the spriteExists hook is set, its answer replaces the look into the asset folder.
bool SpriteFileExists(const std::string& path) {
    if (SceneLoader::spriteExists) return SceneLoader::spriteExists(path);
    return ByteSource::Exists(SceneLoader::AssetPath("sprites/" + path));
}

// Reads the value of one key for a curve of `property`.
void ReadValue(const json& v, AnimProperty property, AnimKey& key, const std::string& file,
               const std::string& where) {
    // `size` records the form of the value: 0 for a sprite, 1 for a single number or bool, 2 or 3
    // for a vector, 4 for a colour. FromJson compares it between keys to refuse mixed forms. Slots
    // of `v` that a form does not use keep their initial values.
    switch (property) {
        case AnimProperty::Position:
            if (!IsNumberList(v, 2, 3)) Fail(file, where, "expected [x, y] or [x, y, z], found " + Kind(v));
            key.size = static_cast<int>(v.size());
            for (size_t i = 0; i < v.size(); ++i) key.v[i] = v[i].get<float>();
            return;
        case AnimProperty::Scale:
            if (v.is_number()) {
                // One number scales x and y alike. Its size of 1 sets it apart from a list, so a
                // curve that mixes 2 and [2, 2] is refused although both mean the same.
                key.size = 1;
                key.v[0] = key.v[1] = v.get<float>();
                return;
            }
            if (!IsNumberList(v, 2, 3))
                Fail(file, where, "expected a number or [x, y(, z)], found " + Kind(v));
            key.size = static_cast<int>(v.size());
            for (size_t i = 0; i < v.size(); ++i) key.v[i] = v[i].get<float>();
            return;
        case AnimProperty::PositionX:
        case AnimProperty::PositionY:
        case AnimProperty::Rotation:
        case AnimProperty::ScaleX:
        case AnimProperty::ScaleY:
        case AnimProperty::Alpha:
            if (!v.is_number()) Fail(file, where, "expected a number, found " + Kind(v));
            key.size = 1;
            key.v[0] = v.get<float>();
            return;
        case AnimProperty::Color: {
            Color c;
            if (v.is_string()) {
                if (!Color::Parse(v.get<std::string>().c_str(), c))
                    Fail(file, where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            } else if (IsNumberList(v, 3, 4)) {
                c = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                     v.size() == 4 ? v[3].get<float>() : 1.0f};
            } else {
                Fail(file, where, "expected a colour, found " + Kind(v));
            }
            // Text and list colours both end as four floats, so the two ways of writing can be
            // mixed within one curve.
            key.size = 4;
            key.v[0] = c.r;
            key.v[1] = c.g;
            key.v[2] = c.b;
            key.v[3] = c.a;
            return;
        }
        case AnimProperty::Sprite:
            if (!v.is_string()) Fail(file, where, "expected a sprite path, found " + Kind(v));
            key.sprite = v.get<std::string>();
            // Checked while loading, so a missing picture is reported with its file and key
            // instead of turning up during play. The path is stored first because the message
            // quotes it.
            if (key.sprite.empty() || !SpriteFileExists(key.sprite))
                Fail(file, where, "no sprite file 'sprites/" + key.sprite + "'");
            key.size = 0;
            return;
        case AnimProperty::Active:
            if (!v.is_boolean()) Fail(file, where, "expected true or false, found " + Kind(v));
            key.size = 1;
            // A bool shares the number slot as 1 or 0, but Sample switches it rather than
            // blending, so no value in between comes out.
            key.v[0] = v.get<bool>() ? 1.0f : 0.0f;
            return;
    }
}

// Eases in and out for t in 0..1: the ends stay at 0 and 1 with no slope there, and 0.25 becomes
// 0.15625.
float Smooth(float t) { return t * t * (3 - 2 * t); }

json ReadFile(const std::string& path) { return SceneLoader::ReadJson(path); }

// Lets "walk" and "walk.json" reach the same file and cache entry. The size test leaves a bare
// ".json" alone, which would otherwise become an empty name.
std::string Normalize(std::string name) {
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
    return name;
}

}  // namespace

// Times outside the keys hold the first or last key, and a curve without keys gives a default one.
// The time is not wrapped here, so a looping clip's caller must bring it into range first.
AnimKey AnimCurve::Sample(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front();
    if (time >= keys.back().time) return keys.back();
    // Finds the first key at or after `time`, relying on the keys being in time order. The early
    // returns above leave `time` strictly between the first and last key, so that key exists and
    // has one before it.
    size_t i = 1;
    while (i < keys.size() && keys[i].time < time) ++i;
    const AnimKey& a = keys[i - 1];
    const AnimKey& b = keys[i];
    // Sprites and bools cannot be blended, so they hold the earlier key until the later one is
    // reached, as step curves do. The time comparison guards the division below.
    if (interp == AnimInterp::Step || property == AnimProperty::Sprite ||
        property == AnimProperty::Active || b.time <= a.time)
        return time >= b.time ? b : a;
    float t = (time - a.time) / (b.time - a.time);
    if (interp == AnimInterp::Smooth) t = Smooth(t);
    // Starting from `a` keeps its size. With keys of 10 at 0 s and 20 at 2 s, time 0.5 gives t =
    // 0.25 and so 12.5; smooth easing turns t into 0.15625 and gives 11.5625.
    AnimKey out = a;
    out.time = time;
    for (int c = 0; c < 4; ++c) out.v[c] = Lerp(a.v[c], b.v[c], t);
    return out;
}

// Settings are read first, then curves, then events. The length is settled last because it has to
// cover the latest key or event found on the way.
AnimationClip AnimationClip::FromJson(const json& j, const std::string& name, const std::string& file) {
    if (!j.is_object()) Fail(file, "", "an animation clip is a JSON object");
    OnlyKeys(j, {"loop", "length", "relative", "ease", "curves", "events"}, file, "");
    AnimationClip clip;
    clip.name = name;
    clip.loop = BoolAt(j, "loop", true, file, "");
    clip.relative = BoolAt(j, "relative", false, file, "");
    // Read before the curves, since those without an "ease" of their own inherit it.
    AnimInterp defaultInterp = ParseInterp(j, AnimInterp::Linear, file, "");
    // The latest key or event time so far. It becomes the length when the file gives none: keys up
    // to 1.5 s and an event at 2 s make a clip of 2 s.
    float last = 0;
    if (j.contains("curves")) {
        if (!j["curves"].is_array()) Fail(file, "curves", "expected a list of curves");
        for (size_t ci = 0; ci < j["curves"].size(); ++ci) {
            const json& cj = j["curves"][ci];
            std::string where = "curves[" + std::to_string(ci) + "].";
            if (!cj.is_object()) Fail(file, where, "a curve is {\"property\": ..., \"keys\": [...]}");
            OnlyKeys(cj, {"path", "property", "ease", "keys"}, file, where);
            AnimCurve curve;
            curve.path = StringAt(cj, "path", file, where, false);
            std::string prop = StringAt(cj, "property", file, where, true);
            if (!ParseProperty(prop, curve.property))
                Fail(file, where + "property",
                     "unknown property '" + prop +
                         "' (position, position.x, position.y, rotation, scale, scale.x, scale.y, "
                         "color, alpha, sprite, active)");
            curve.interp = ParseInterp(cj, defaultInterp, file, where);
            if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty())
                Fail(file, where + "keys", "expected a list of [time, value] keys");
            for (size_t ki = 0; ki < cj["keys"].size(); ++ki) {
                const json& kj = cj["keys"][ki];
                std::string kw = where + "keys[" + std::to_string(ki) + "]";
                if (!kj.is_array() || kj.size() != 2 || !kj[0].is_number())
                    Fail(file, kw, "expected [time, value]");
                AnimKey key;
                key.time = kj[0].get<float>();
                if (key.time < 0) Fail(file, kw, "a key time cannot be negative");
                // Going back in time fails, since Sample's search needs the order, but equal times
                // are allowed and make a jump. With keys at 0, 1, 1 and 2, time 1 reads the second
                // key and time 1.5 blends the third and fourth.
                if (!curve.keys.empty() && key.time < curve.keys.back().time)
                    Fail(file, kw, "keys must be in time order");
                ReadValue(kj[1], curve.property, key, file, kw);
                // Sample blends slot by slot and returns the earlier key's size, so [x, y]
                // followed by [x, y, z] would mix a given z with one that was not set.
                if (!curve.keys.empty() && key.size != curve.keys.front().size)
                    Fail(file, kw, "every key of a curve must have the same kind of value");
                last = std::max(last, key.time);
                curve.keys.push_back(key);
            }
            clip.curves.push_back(std::move(curve));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) Fail(file, "events", "expected a list of events");
        for (size_t ei = 0; ei < j["events"].size(); ++ei) {
            const json& ej = j["events"][ei];
            std::string where = "events[" + std::to_string(ei) + "].";
            if (!ej.is_object()) Fail(file, where, "an event is {\"time\": seconds, \"method\": name}");
            OnlyKeys(ej, {"time", "method"}, file, where);
            AnimEvent ev;
            // NumberAt would turn a missing time into 0 and quietly put the event at the start of
            // the clip.
            if (!ej.contains("time")) Fail(file, where + "time", "missing");
            ev.time = NumberAt(ej, "time", 0, file, where);
            if (ev.time < 0) Fail(file, where + "time", "an event time cannot be negative");
            ev.method = StringAt(ej, "method", file, where, true);
            if (ev.method.empty()) Fail(file, where + "method", "the method name is empty");
            last = std::max(last, ev.time);
            clip.events.push_back(ev);
        }
        // Unlike keys, events may be listed in any order. The stable sort keeps those with equal
        // times in file order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    }
    if (clip.curves.empty() && clip.events.empty()) Fail(file, "curves", "a clip needs curves or events");
    clip.length = last;
    if (j.contains("length")) {
        clip.length = NumberAt(j, "length", 0, file, "");
        if (clip.length < 0) Fail(file, "length", "cannot be negative");
        // A longer length is fine: the curves hold their last key for the rest. A shorter one
        // would cut something off, so length 1 with a key at 1.2 fails; 1e-6 s is allowed for
        // rounding.
        if (last > clip.length + 1e-6f)
            Fail(file, "length", "a key or event at " + std::to_string(last) +
                                     " s lies beyond the clip's length");
    }
    return clip;
}

// The pointer leads into `states` and can dangle once that list grows, so it should not be kept
// while states are being added. FromJson uses it just to test whether a name exists.
const AnimState* AnimatorController::FindState(const std::string& stateName) const {
    for (auto& s : states)
        if (s.name == stateName) return &s;
    return nullptr;
}

// Wraps one clip as a controller with a single state and no transitions. The given `loop` is used
// whatever the clip itself says.
AnimatorController AnimatorController::Single(std::shared_ptr<const AnimationClip> clip, bool loop) {
    AnimatorController c;
    // The name is taken before the move below empties the pointer. A null clip gives an empty name
    // and a state without a clip.
    c.name = clip ? clip->name : "";
    AnimState s;
    s.name = "Default";
    s.clip = std::move(clip);
    s.loop = loop;
    c.states.push_back(std::move(s));
    c.defaultState = "Default";
    return c;
}

// States are read first because the default and the transitions refer to them, and parameters come
// before the transitions that name them. The order of the keys in the JSON text does not matter.
AnimatorController AnimatorController::FromJson(const json& j, const std::string& name,
                                                const std::string& file) {
    if (!j.is_object()) Fail(file, "", "an animation controller is a JSON object");
    OnlyKeys(j, {"default", "parameters", "states", "transitions"}, file, "");
    AnimatorController c;
    c.name = name;
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        Fail(file, "states", "expected a list of states");
    for (size_t si = 0; si < j["states"].size(); ++si) {
        const json& sj = j["states"][si];
        std::string where = "states[" + std::to_string(si) + "].";
        if (!sj.is_object()) Fail(file, where, "a state is {\"name\": ..., \"clip\": ...}");
        OnlyKeys(sj, {"name", "clip", "loop", "speed"}, file, where);
        AnimState s;
        s.name = StringAt(sj, "name", file, where, true);
        // "*" is reserved: as a transition's "from" it stands for any state.
        if (s.name.empty() || s.name == "*") Fail(file, where + "name", "a state needs a name");
        if (c.FindState(s.name)) Fail(file, where + "name", "a second state named '" + s.name + "'");
        if (!sj.contains("clip")) Fail(file, where + "clip", "missing");
        const json& clipJson = sj["clip"];
        // An inline clip belongs to this state and is named after controller and state, as in
        // "hero/run". A clip given by name comes from the library and may be shared with other
        // controllers.
        if (clipJson.is_object()) {
            s.clip = std::make_shared<AnimationClip>(
                AnimationClip::FromJson(clipJson, name + "/" + s.name, file));
        } else if (clipJson.is_string()) {
            // A ContentError from the clip's own file is raised again for this controller with the
            // first message inside, so the report shows both the state that wants the clip and
            // what is wrong with it.
            try {
                s.clip = AnimationLibrary::Clip(clipJson.get<std::string>());
            } catch (const ContentError& e) {
                Fail(file, where + "clip", e.what());
            }
        } else {
            Fail(file, where + "clip", "expected a clip name or a clip, found " + Kind(clipJson));
        }
        // The clip's own setting is the fallback. An override is kept in the state, because the
        // clip may be shared and must not change.
        s.loop = BoolAt(sj, "loop", s.clip->loop, file, where);
        s.speed = NumberAt(sj, "speed", 1, file, where);
        c.states.push_back(std::move(s));
    }
    // The first state listed is the default unless the file names another.
    c.defaultState = c.states.front().name;
    if (j.contains("default")) {
        c.defaultState = StringAt(j, "default", file, "", true);
        if (!c.FindState(c.defaultState)) Fail(file, "default", "no state named '" + c.defaultState + "'");
    }
    if (j.contains("parameters")) {
        if (!j["parameters"].is_object()) Fail(file, "parameters", "expected {\"name\": false, ...}");
        for (auto& [key, value] : j["parameters"].items()) {
            if (!value.is_boolean())
                Fail(file, "parameters." + key, "a parameter is a bool, found " + Kind(value));
            c.parameters[key] = value.get<bool>();
        }
    }
    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) Fail(file, "transitions", "expected a list of transitions");
        for (size_t ti = 0; ti < j["transitions"].size(); ++ti) {
            const json& tj = j["transitions"][ti];
            std::string where = "transitions[" + std::to_string(ti) + "].";
            if (!tj.is_object()) Fail(file, where, "a transition is {\"from\", \"to\", \"parameter\", \"value\"}");
            OnlyKeys(tj, {"from", "to", "parameter", "value"}, file, where);
            AnimTransition t;
            t.from = StringAt(tj, "from", file, where, true);
            t.to = StringAt(tj, "to", file, where, true);
            t.parameter = StringAt(tj, "parameter", file, where, false);
            t.value = BoolAt(tj, "value", true, file, where);
            if (t.from != "*" && !c.FindState(t.from)) Fail(file, where + "from", "no state named '" + t.from + "'");
            // This also refuses "*" as a target, since no state can have that name.
            if (!c.FindState(t.to)) Fail(file, where + "to", "no state named '" + t.to + "'");
            if (!t.parameter.empty() && !c.parameters.count(t.parameter))
                Fail(file, where + "parameter", "no parameter named '" + t.parameter + "' in \"parameters\"");
            // With neither a certain state nor a parameter, nothing would limit when the
            // transition applies.
            if (t.parameter.empty() && t.from == "*")
                Fail(file, where + "parameter", "a transition from any state needs a parameter");
            c.transitions.push_back(t);
        }
    }
    return c;
}

namespace {
// A file enters a map after it has parsed without error, so a failed load is tried again on the
// next call.
struct LibraryState {
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips;  // by file path
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers;
};
LibraryState& Lib() {
    static LibraryState s;
    return s;
}
}  // namespace

std::string AnimationLibrary::FileFor(const std::string& name) {
    return SceneLoader::AssetPath("animations/" + Normalize(name) + ".json");
}

// Asks the caches before touching the file. A file read here is not cached, so a later call to
// Controller or Clip reads it again.
bool AnimationLibrary::IsController(const std::string& name) {
    std::string path = FileFor(name);
    if (Lib().controllers.count(path)) return true;
    if (Lib().clips.count(path)) return false;
    json j;
    std::string problem;
    // A file that cannot be read answers false instead of throwing; loading it by name is what
    // reports the problem.
    return ReadJsonFile(path, j, problem) && j.is_object() && j.contains("states");
}

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(const std::string& name) {
    std::string path = FileFor(name);
    auto it = Lib().clips.find(path);
    if (it != Lib().clips.end()) return it->second;
    json j = ReadFile(path);
    // Tested before parsing for a clearer message: FromJson would just call "states" an unknown
    // key.
    if (j.is_object() && j.contains("states"))
        throw ContentError(path, "", "", "this is an animation controller, not a clip");
    auto clip = std::make_shared<const AnimationClip>(AnimationClip::FromJson(j, Normalize(name), path));
    Lib().clips[path] = clip;
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(const std::string& name) {
    std::string path = FileFor(name);
    auto it = Lib().controllers.find(path);
    if (it != Lib().controllers.end()) return it->second;
    json j = ReadFile(path);
    // JSON that is not an object passes this test and is reported by FromJson instead.
    if (j.is_object() && !j.contains("states"))
        throw ContentError(path, "", "states", "this is an animation clip, not a controller");
    auto c = std::make_shared<const AnimatorController>(AnimatorController::FromJson(j, Normalize(name), path));
    Lib().controllers[path] = c;
    return c;
}

// Chooses the parser by the presence of "states", as IsController does, and lets its exception
// report the problem. The parsed result is dropped, though clips that a controller names do stay
// in the cache.
void AnimationLibrary::CheckFile(const std::string& path) {
    json j = ReadFile(path);
    std::string name = fs::path(path).stem().string();
    if (j.is_object() && j.contains("states"))
        AnimatorController::FromJson(j, name, path);
    else
        AnimationClip::FromJson(j, name, path);
}

// --check-content runs this on every file in assets/animations.
const bool kFolderCheckRegistered = [] {
    // Runs during static initialisation; the constant exists so that this registration has
    // something to initialise.
    SceneLoader::FolderCheckers()["animations"] = &AnimationLibrary::CheckFile;
    return true;
}();

// Clips and controllers still held elsewhere live on through their shared_ptr. The next request
// parses the file again and returns a new object, so pointers from before and after the call
// differ.
void AnimationLibrary::ClearCache() {
    Lib().clips.clear();
    Lib().controllers.clear();
}

}  // namespace rt
