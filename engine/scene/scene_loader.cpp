/*
 * Turns JSON scene and prefab files into trees of GameObjects and switches the running scene.
 * Placements and repeats are first expanded into plain JSON objects, then detached GameObjects are
 * built from these with their plain fields bound, and object references are bound last, once the
 * whole tree exists. A content fault on the way discards the tree and throws ContentError;
 * World::MakeLive is what puts a finished tree into the running scene. Loading, spawning,
 * previewing and checking share this path and differ in what they do with the result. Scene
 * changes are queued in SceneManager until ApplyPendingLoad carries them out.
 */
#include "engine/scene/scene_loader.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/platform/byte_source.h"
#include "engine/platform/json_text.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"

namespace rt {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The message is put together in the base initialiser, which runs before the members move the text
// out of the parameters. Empty parts are left out: file "a.json", no object, field "tag" and
// problem "expected a string" give "a.json: field 'tag': expected a string".
ContentError::ContentError(std::string file_, std::string objectPath_, std::string field_,
                           std::string problem_)
    : std::runtime_error([&] {
          std::string m = file_ + ":";
          if (!objectPath_.empty()) m += " object '" + objectPath_ + "':";
          if (!field_.empty()) m += " field '" + field_ + "':";
          return m + " " + problem_;
      }()),
      file(std::move(file_)),
      objectPath(std::move(objectPath_)),
      field(std::move(field_)),
      problem(std::move(problem_)) {}

// While this is unset, ClipOf accepts any clip name.
std::function<bool(const std::string&)> SceneLoader::clipExists;
// While this is unset, SpriteOf looks for the file under "sprites/" in the asset root instead.
std::function<bool(const std::string&)> SceneLoader::spriteExists;

namespace {

struct LoaderState {
    bool checking = false;  // in CheckFile: a scene number must also lead to a scene file
    std::string assetRoot = RT_ASSET_DIR;
    std::map<std::string, std::string> sceneFiles;  // scene name -> file
    // False means sceneFiles has to be rebuilt before use, since its paths begin with the asset
    // root of the time.
    bool indexed = false;
};
// A function-local static is constructed on first use, so the state is ready even when another
// static initialiser asks for it.
LoaderState& L() {
    static LoaderState s;
    return s;
}

// The error names just the file, as no object or field is known at this point.
json LoadJson(const std::string& path) {
    json doc;
    std::string problem;
    if (!ReadJsonFile(path, doc, problem)) throw ContentError(path, "", "", problem);
    return doc;
}

// Numbers are read as float and int: larger ones are content faults, never silently changed.
bool FitsFloat(const json& j) {
    // The comparison is made in double because a value such as 1e39 is already out of range as a
    // float, whose maximum is about 3.4e38. Callers check is_number first; on a string,
    // get<double> would throw the library's own error.
    double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}
bool FitsInt(const json& j) {
    // Unsigned values are compared as uint64_t, since one above the int64_t range would come out
    // negative if read as int64_t. For example, 3000000000 is refused because it exceeds
    // 2147483647.
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    int64_t v = j.get<int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The wording is made to follow "found " in a message.
std::string TypeOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a bool";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

// Where a component's fields come from, for messages and reference lookups.
struct Site {
    std::string file;
    std::string objectPath;
    GameObject* base = nullptr;  // prefab root for paths inside a prefab; null for the scene
    // Null during pass 1; ResolveReferences fills it in before pass 2, when all the roots are
    // built.
    const std::vector<GameObject*>* sceneRoots = nullptr;
    // A prefab checked on its own: references to scene objects outside it cannot be checked
    // here (they are checked where a scene places it).
    bool standalone = false;
};

// Searches from the nearest scope outwards: below the prefab root, then among the roots being
// built, then in the world. Inside a prefab, "." or an empty path means the prefab root, and
// "./Hook" and "Hook" both find its child Hook before a scene root of that name.
GameObject* ResolvePath(const Site& site, const std::string& path) {
    if (site.base) {
        if (path == "." || path.empty()) return site.base;
        std::string rel = path.rfind("./", 0) == 0 ? path.substr(2) : path;
        if (GameObject* found = site.base->Find(rel)) return found;
    }
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    if (site.sceneRoots)
        for (GameObject* root : *site.sceneRoots) {
            // Root names may repeat: when the rest of the path is not found below one root, the
            // next root of the same name is tried.
            if (root->name != head) continue;
            if (slash == std::string::npos) return root;
            if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
        }
    return World::FindPath(path);  // objects kept from an earlier scene
}

// Like ResolvePath, among the objects being built only (never the running scene's).
GameObject* ResolveBuilt(const Site& site, const std::string& path) {
    // Leaving out World::FindPath keeps the result the same whichever scene happens to be running.
    if (site.base)
        if (GameObject* found = site.base->Find(path)) return found;
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    if (site.sceneRoots)
        for (GameObject* root : *site.sceneRoots) {
            if (root->name != head) continue;
            if (slash == std::string::npos) return root;
            if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
        }
    return nullptr;
}

// Pass 1: reads plain values, checks every key is a field of the component.
// Pass 2 (resolveRefs): reads object references, now that the whole tree exists.
class JsonReader : public FieldBinder {
public:
    // The fields and the site are held by reference and must outlive the reader. One reader does
    // one pass: BuildObject makes one for plain values, ResolveReferences another for references.
    JsonReader(const json& fields, const Site& site, bool resolveRefs)
        : fields_(fields), site_(site), refs_(resolveRefs) {}

    // Here and in the overloads below, an absent key makes Take return null, and v keeps the
    // default the component gave it.
    void Field(const char* n, float& v) override {
        if (auto* j = Take(n, false)) v = Number(*j, n);
    }
    void Field(const char* n, int& v) override {
        if (auto* j = Take(n, false)) v = Integer(*j, n);
    }
    void Field(const char* n, bool& v) override {
        if (auto* j = Take(n, false)) {
            if (!j->is_boolean()) Fail(n, "expected true or false, found " + TypeOf(*j));
            v = j->get<bool>();
        }
    }
    void Field(const char* n, std::string& v) override {
        if (auto* j = Take(n, false)) v = String(*j, n);
    }
    void Field(const char* n, Vec2& v) override {
        if (auto* j = Take(n, false)) v = Vector(*j, n).xy();
    }
    void Field(const char* n, Vec3& v) override {
        if (auto* j = Take(n, false)) v = Vector(*j, n);
    }
    void Field(const char* n, Color& v) override {
        if (auto* j = Take(n, false)) v = ColorOf(*j, n);
    }
    void Field(const char* n, ObjectRef& v) override {
        if (auto* j = Take(n, true)) v = RefOf(*j, n, nullptr, nullptr);
    }
    void Field(const char* n, ClipRef& v) override {
        if (auto* j = Take(n, false)) v = ClipOf(*j, n);
    }
    void Field(const char* n, SpriteRef& v) override {
        if (auto* j = Take(n, false)) v = SpriteOf(*j, n);
    }
    void Field(const char* n, std::vector<float>& v) override {
        // Elements have no names, so a fault in one of them is reported under the name of the
        // list.
        if (auto* j = Take(n, false)) v = List<float>(*j, n, [&](const json& e) { return Number(e, n); });
    }
    void Field(const char* n, std::vector<int>& v) override {
        if (auto* j = Take(n, false)) v = List<int>(*j, n, [&](const json& e) { return Integer(e, n); });
    }
    void Field(const char* n, std::vector<std::string>& v) override {
        if (auto* j = Take(n, false))
            v = List<std::string>(*j, n, [&](const json& e) { return String(e, n); });
    }
    void Field(const char* n, std::vector<Vec3>& v) override {
        if (auto* j = Take(n, false)) v = List<Vec3>(*j, n, [&](const json& e) { return Vector(e, n); });
    }
    void Field(const char* n, std::vector<ObjectRef>& v) override {
        if (auto* j = Take(n, true))
            v = List<ObjectRef>(*j, n, [&](const json& e) { return RefOf(e, n, nullptr, nullptr); });
    }
    void Field(const char* n, std::vector<ClipRef>& v) override {
        if (auto* j = Take(n, false)) v = List<ClipRef>(*j, n, [&](const json& e) { return ClipOf(e, n); });
    }
    void Field(const char* n, std::vector<SpriteRef>& v) override {
        if (auto* j = Take(n, false))
            v = List<SpriteRef>(*j, n, [&](const json& e) { return SpriteOf(e, n); });
    }
    // Read in pass 2 although it also holds plain values, because the method name can be checked
    // only against the components of the target.
    void Field(const char* n, std::vector<MethodCall>& v) override {
        if (auto* j = Take(n, true)) v = List<MethodCall>(*j, n, [&](const json& e) { return CallOf(e, n); });
    }
    void TypedRef(const char* n, ObjectRef& v, const char* type, HasComponentFn has) override {
        if (auto* j = Take(n, true)) v = RefOf(*j, n, type, has);
    }
    void SceneNumber(const char* n, int& v) override {
        if (auto* j = Take(n, false)) v = SceneOf(*j, n);
    }
    void SceneNumbers(const char* n, std::vector<int>& v) override {
        if (auto* j = Take(n, false)) v = List<int>(*j, n, [&](const json& e) { return SceneOf(e, n); });
    }
    // The conventional path is used just when the key is absent. An explicit null goes through
    // RefOf and leaves the reference empty on purpose, and a default that finds nothing is no
    // fault.
    void RefWithDefault(const char* n, ObjectRef& v, const char* conventionalPath) override {
        if (auto* j = Take(n, true)) {
            v = RefOf(*j, n, nullptr, nullptr);
            return;
        }
        // Take returns null in pass 1 as well, so refs_ is tested again; otherwise the search
        // would run while the tree is still incomplete.
        if (refs_ && !fields_.contains(n))
            if (GameObject* o = ResolveBuilt(site_, conventionalPath)) v = ObjectRef(o);
    }
    void TypedRefList(const char* n, std::vector<ObjectRef>& v, const char* type,
                      HasComponentFn has) override {
        if (auto* j = Take(n, true))
            v = List<ObjectRef>(*j, n, [&](const json& e) { return RefOf(e, n, type, has); });
    }

    // Keys of the component that no field took.
    void CheckAllUsed(const std::string& type) const {
        // Must run after Bind, which fills used_ with each name it asks for; a misspelt key is
        // then reported instead of being ignored. The two skipped keys are read by BuildObject
        // itself.
        for (auto& [key, value] : fields_.items()) {
            if (key == "type" || key == "enabled") continue;
            if (!used_.count(key))
                throw ContentError(site_.file, site_.objectPath, key,
                                   "'" + type + "' has no field of that name");
        }
    }

private:
    const json* Take(const char* name, bool isRef) {
        // The name is recorded before the pass is tested. CheckAllUsed runs after pass 1, and
        // without this order it would reject the reference fields, which are read later.
        used_.insert(name);
        // Each field has one pass in which it is read; in the other it looks absent and stays
        // untouched.
        if (isRef != refs_) return nullptr;
        auto it = fields_.find(name);
        return it == fields_.end() ? nullptr : &*it;
    }
    // The noreturn mark lets ColorOf end with this call and no return value.
    [[noreturn]] void Fail(const char* field, const std::string& problem) const {
        throw ContentError(site_.file, site_.objectPath, field, problem);
    }
    float Number(const json& j, const char* n) const {
        if (!j.is_number()) Fail(n, "expected a number, found " + TypeOf(j));
        if (!FitsFloat(j)) Fail(n, "the number is too large");
        return j.get<float>();
    }
    int Integer(const json& j, const char* n) const {
        // The library stores 2.0 as a floating-point number, so a whole number written with a
        // decimal point is refused here.
        if (!j.is_number_integer()) Fail(n, "expected an integer, found " + TypeOf(j));
        if (!FitsInt(j)) Fail(n, "the integer is too large");
        return j.get<int>();
    }
    std::string String(const json& j, const char* n) const {
        if (!j.is_string()) Fail(n, "expected a string, found " + TypeOf(j));
        return j.get<std::string>();
    }
    Vec3 Vector(const json& j, const char* n) const {
        if (!j.is_array() || j.size() < 2 || j.size() > 3)
            Fail(n, "expected a list of 2 or 3 numbers, found " + TypeOf(j));
        for (auto& e : j)
            if (!e.is_number()) Fail(n, "expected a list of 2 or 3 numbers");
        // A missing third number reads as 0: [3, 4] becomes (3, 4, 0), from which a Vec2 field
        // takes x and y.
        return {Number(j[0], n), Number(j[1], n), j.size() > 2 ? Number(j[2], n) : 0.0f};
    }
    Color ColorOf(const json& j, const char* n) const {
        Color c;
        if (j.is_string()) {
            if (!Color::Parse(j.get<std::string>().c_str(), c))
                Fail(n, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return c;
        }
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            for (auto& e : j)
                if (!e.is_number()) Fail(n, "expected colour channels from 0 to 1");
            // Three channels give an opaque colour, with alpha 1.
            return {Number(j[0], n), Number(j[1], n), Number(j[2], n), j.size() == 4 ? Number(j[3], n) : 1.0f};
        }
        Fail(n, "expected a colour, found " + TypeOf(j));
    }
    // A scene number must name a scene of the catalogue. The content check also wants the
    // scene's file: a number leading to no scene would end the child's game on the loading screen.
    int SceneOf(const json& j, const char* n) const {
        int number = Integer(j, n);
        const auto& catalogue = SceneLoader::SceneCatalogue();
        // Without a catalogue there is nothing to judge the number by, so it is accepted as it
        // stands.
        if (!catalogue) return number;
        std::string scene = catalogue(number);
        if (scene.empty()) Fail(n, "scene number " + std::to_string(number) + " is not in the scene catalogue");
        if (L().checking) {
            std::string problem = SceneLoader::SceneFileProblem(scene);
            if (!problem.empty()) Fail(n, "scene number " + std::to_string(number) + " ('" + scene + "') " + problem);
        }
        return number;
    }
    ObjectRef RefOf(const json& j, const char* n, const char* type, HasComponentFn has) const {
        if (j.is_null()) return {};
        if (!j.is_string()) Fail(n, "expected an object path, found " + TypeOf(j));
        std::string path = j.get<std::string>();
        GameObject* o = ResolvePath(site_, path);
        if (!o && site_.standalone) return {};
        if (!o) Fail(n, "no object at path '" + path + "'");
        // Plain references pass null for both type and has, which skips this test and accepts any
        // object.
        if (type && has && !has(o))
            Fail(n, "object '" + path + "' has no " + type + " component");
        return ObjectRef(o);
    }
    ClipRef ClipOf(const json& j, const char* n) const {
        std::string name = String(j, n);
        // An empty name passes without a lookup, so a clip field can be left blank on purpose.
        if (!name.empty() && SceneLoader::clipExists && !SceneLoader::clipExists(name))
            Fail(n, "no sound clip named '" + name + "' in the sound bank");
        return ClipRef{name};
    }
    SpriteRef SpriteOf(const json& j, const char* n) const {
        std::string path = String(j, n);
        if (!path.empty()) {
            bool exists = SceneLoader::spriteExists ? SceneLoader::spriteExists(path)
                                                    : ByteSource::Exists(SceneLoader::AssetPath("sprites/" + path));
            if (!exists) Fail(n, "no sprite file 'sprites/" + path + "'");
        }
        return SpriteRef{path};
    }
    MethodCall CallOf(const json& j, const char* n) const {
        // The contains test has to come first: operator[] on a const json with a missing key is
        // undefined behaviour.
        if (!j.is_object() || !j.contains("method") || !j["method"].is_string())
            Fail(n, "expected {\"target\": path, \"method\": name, \"arg\": path}");
        MethodCall call;
        call.method = j["method"].get<std::string>();
        call.target = j.contains("target") ? RefOf(j["target"], n, nullptr, nullptr) : ObjectRef{};
        // "arg" may be a number or an object path. Which of them fits is known only after the
        // method is found on the target, so the kind is noted here and judged further down.
        bool numberArg = j.contains("arg") && j["arg"].is_number();
        if (j.contains("arg") && !numberArg) call.arg = RefOf(j["arg"], n, nullptr, nullptr);
        GameObject* target = call.target.get();
        // With no target at hand the method cannot be looked up, so a number is checked merely for
        // being an integer that fits.
        if (!target && site_.standalone) {
            if (numberArg) call.number = Integer(j["arg"], n);
            return call;
        }
        if (!target) Fail(n, "method '" + call.method + "' has no target object");
        Component::MethodArg takes = Component::MethodArg::None;
        bool found = false;
        // The loop does not stop at the first match: when several components have the method, the
        // last of them decides which argument is expected.
        for (auto& c : target->components())
            if (c->HasMethod(call.method)) {
                found = true;
                takes = c->ArgumentOf(call.method);
            }
        if (!found)
            Fail(n, "no script on '" + target->Path() + "' has a method '" + call.method + "'");
        bool takesNumber = takes == Component::MethodArg::Integer || takes == Component::MethodArg::Scene;
        // Faults both ways: a number given to a method that takes none, and a number missing where
        // the method takes an integer or a scene.
        if (numberArg != takesNumber)
            Fail(n, "method '" + call.method + "' takes " + (takesNumber ? "an integer" : "no number") +
                        " as \"arg\"");
        if (numberArg)
            call.number = takes == Component::MethodArg::Scene ? SceneOf(j["arg"], n) : Integer(j["arg"], n);
        for (auto& [key, value] : j.items())
            if (key != "target" && key != "method" && key != "arg")
                Fail(n, "unknown key '" + key + "' in a method call");
        return call;
    }
    // The result is assigned to the field only after this returns, so a bad element leaves the
    // field as it was and not half filled.
    template <class T, class F>
    std::vector<T> List(const json& j, const char* n, F each) const {
        if (!j.is_array()) Fail(n, "expected a list, found " + TypeOf(j));
        std::vector<T> out;
        for (auto& e : j) out.push_back(each(e));
        return out;
    }

    const json& fields_;
    const Site& site_;
    bool refs_;
    std::set<std::string> used_;
};

// The fields and the site are copies because the expanded JSON is local to BuildTop and gone when
// ResolveReferences runs. The component pointer leads into its GameObject, so an entry must not be
// used after Discard.
struct PendingComponent {
    Component* component;
    json fields;
    Site site;
};

// The roots are plain pointers to detached objects and there is no destructor to free them:
// whoever receives a Build must pass each root to World::MakeLive or call Discard.
struct Build {
    std::string file;
    std::vector<GameObject*> roots;
    std::vector<PendingComponent> pending;
    bool standalone = false;
};

// Keys the loader adds while expanding placements: the file an object came from, and whether it
// is the root of a prefab (references inside it are relative to it).
constexpr const char* kFileKey = "__file";
constexpr const char* kRootKey = "__root";
// This limit also ends the expansion of a prefab that places itself, directly or through others.
constexpr int kMaxPrefabDepth = 8;
constexpr int64_t kMaxRepeat = 1000;  // copies of one repeated object
constexpr size_t kMaxObjects = 100000;  // objects of one file, prefabs and copies included
constexpr int kMaxCatalogue = 1000;  // scene numbers the content check walks through

// Objects expanded for the file being built, so that copies of copies and prefabs placing
// prefabs cannot grow without bound.
size_t expandedObjects = 0;
// Callers count before they make the objects, so the limit stops the growth instead of reporting
// it afterwards.
void CountObjects(size_t n, const std::string& file, const std::string& path) {
    expandedObjects += n;
    if (expandedObjects > kMaxObjects)
        throw ContentError(file, path, "", "more than " + std::to_string(kMaxObjects) + " objects");
}
// Repeat calls this on JSON that is already expanded, so objects brought in by nested prefabs are
// counted too.
size_t TreeSize(const json& o) {
    size_t n = 1;
    if (o.contains("children") && o["children"].is_array())
        for (auto& c : o["children"]) n += TreeSize(c);
    return n;
}

// The objects of a prefab file: one under "object", or several under "objects".
std::vector<json> LoadPrefabObjects(const std::string& name, const std::string& from,
                                    const std::string& objectPath, std::string& pathOut) {
    // The extension may be given or left out: "crane" and "crane.json" both lead to
    // prefabs/crane.json.
    std::string rel = name;
    if (rel.find(".json") == std::string::npos) rel += ".json";
    std::string path = SceneLoader::AssetPath("prefabs/" + rel);
    json j;
    std::string problem;
    if (!ReadJsonFile(path, j, problem)) {
        // This compares the exact text of the problem, so the wording here has to stay in step
        // with ReadJsonFile or a missing prefab gets the general message.
        if (problem == "no such file") problem = "no prefab file '" + path + "'";
        else problem = "prefab file '" + path + "': " + problem;
        // A prefab that cannot be read is blamed on the object that places it; one with the wrong
        // shape, below, is blamed on the prefab file itself.
        throw ContentError(from, objectPath, "prefab", problem);
    }
    pathOut = path;
    if (j.is_object() && j.contains("object") && j["object"].is_object()) return {j["object"]};
    if (j.is_object() && j.contains("objects") && j["objects"].is_array() && !j["objects"].empty())
        return j["objects"].get<std::vector<json>>();
    throw ContentError(path, "", "object",
                       "a prefab file holds one object under \"object\" or a list under \"objects\"");
}

std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Follows a path of names through JSON that is not built yet. An empty path is the node itself, so
// an override under "" changes the prefab root. For "Arm/Hook", if the first child Arm has no
// Hook, a later child named Arm is tried.
json* FindChildJson(json& node, const std::string& path) {
    if (path.empty()) return &node;
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    if (!node.contains("children")) return nullptr;
    for (auto& child : node["children"]) {
        if (!child.is_object() || !child.contains("name") || child["name"] != head) continue;
        if (slash == std::string::npos) return &child;
        if (json* found = FindChildJson(child, path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Does for the keys of an object what JsonReader::Vector does for component fields: two numbers
// give z = 0, and values beyond float range are refused.
Vec3 ReadVec(const json& j, const std::string& file, const std::string& path, const char* key) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3)
        throw ContentError(file, path, key, "expected a list of 2 or 3 numbers");
    for (auto& e : j)
        if (!e.is_number() || !FitsFloat(e)) throw ContentError(file, path, key, "expected a list of 2 or 3 numbers");
    return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.0f};
}

// A missing name is no fault yet, since a prefab placement may leave the name to the prefab.
// BuildObject refuses a name that is still empty after expansion.
std::string NameOf(const json& node, const std::string& file, const std::string& parentPath) {
    auto it = node.find("name");
    if (it == node.end()) return "";
    if (!it->is_string())
        throw ContentError(file, parentPath, "name", "expected a name (a string), found " + TypeOf(*it));
    return it->get<std::string>();
}

// Declared ahead because ExpandList and ExpandNode call each other.
std::vector<json> ExpandNode(const json& node, const std::string& file, const std::string& parentPath,
                             int depth);

// Expands every entry of a list of objects and appends the results to `out`.
void ExpandList(const json& list, const std::string& file, const std::string& parentPath, int depth,
                json& out) {
    if (!list.is_array()) throw ContentError(file, parentPath, "children", "expected a list of objects");
    // Callers pass entries such as target["children"], which operator[] creates as null when the
    // key did not exist.
    if (!out.is_array()) out = json::array();
    for (auto& entry : list)
        for (json& o : ExpandNode(entry, file, parentPath, depth)) out.push_back(std::move(o));
}

// Works on the expanded JSON before anything is built, so BuildObject and JsonReader later check
// patched keys like any others. Components are merged field by field, children are appended, and
// any other key replaces the old value. A patch {"components": {"T": {"a": 5}}} thus changes field
// a of the first T and leaves its other fields alone.
void ApplyOverride(json& target, const json& patch, const std::string& file, const std::string& where,
                   int depth) {
    if (!patch.is_object()) throw ContentError(file, where, "overrides", "expected {changes} for each path");
    for (auto& [key, value] : patch.items()) {
        if (key == "components") {
            if (!value.is_object())
                throw ContentError(file, where, "components",
                                   "an override lists components as {\"Type\": {fields}}");
            for (auto& [type, fields] : value.items()) {
                bool found = false;
                if (target.contains("components"))
                    for (auto& comp : target["components"])
                        if (comp.is_object() && comp.contains("type") && comp["type"] == type) {
                            // Only the first component of the type is patched; a second one of the
                            // same type keeps its values.
                            for (auto& [fk, fv] : fields.items()) comp[fk] = fv;
                            found = true;
                            break;
                        }
                if (!found) {
                    // A type the object does not have yet is added with the patch as its fields;
                    // push_back turns a missing list into a new one.
                    json comp = fields;
                    comp["type"] = type;
                    target["components"].push_back(comp);
                }
            }
        } else if (key == "children") {
            // Children given in an override are added to the prefab's own.
            ExpandList(value, file, where, depth, target["children"]);
        } else {
            target[key] = value;
        }
    }
}

// Copies of an object along rows ("repeat": {"count": N, "step": [dx, dy], "from": [x, y]}, or
// {"at": [[x, y], ...]}, or a list of such rows), offset from the object's own position and named
// after it with a running number: Fence0, Fence1...
std::vector<json> Repeat(json object, const json& spec, const std::string& file, const std::string& path) {
    std::vector<Vec3> offsets;
    // Adds the offsets of one row to the common list. The numbering therefore runs on across rows:
    // rows of 3 and 2 copies give the numbers 0 to 4.
    auto row = [&](const json& r) {
        if (!r.is_object()) throw ContentError(file, path, "repeat", "expected {\"count\", \"step\"} or {\"at\"}");
        for (auto& [key, value] : r.items())
            if (key != "count" && key != "step" && key != "from" && key != "at")
                throw ContentError(file, path, "repeat", "unknown key '" + key + "'");
        // When "at" is present it decides alone, and "count", "step" and "from" in the same row
        // have no effect.
        if (r.contains("at")) {
            if (!r["at"].is_array()) throw ContentError(file, path, "repeat", "\"at\" lists positions");
            for (auto& p : r["at"]) {
                if (offsets.size() >= static_cast<size_t>(kMaxRepeat))
                    throw ContentError(file, path, "repeat", "at most " + std::to_string(kMaxRepeat) + " copies");
                offsets.push_back(ReadVec(p, file, path, "repeat"));
            }
            return;
        }
        // An unsigned count above the int64_t range reads as negative here and is refused with the
        // same message.
        if (!r.contains("count") || !r["count"].is_number_integer() || r["count"].get<int64_t>() < 1)
            throw ContentError(file, path, "repeat", "expected a \"count\" of 1 or more");
        // Checked before the loop below, which therefore reads a count of at most 1000 as an int.
        if (offsets.size() + r["count"].get<int64_t>() > static_cast<size_t>(kMaxRepeat))
            throw ContentError(file, path, "repeat", "at most " + std::to_string(kMaxRepeat) + " copies");
        Vec3 step = r.contains("step") ? ReadVec(r["step"], file, path, "repeat") : Vec3();
        Vec3 from = r.contains("from") ? ReadVec(r["from"], file, path, "repeat") : Vec3();
        // With "from" [1, 0], "step" [2, 0] and "count" 3 the x offsets are 1, 3 and 5.
        for (int i = 0; i < r["count"].get<int>(); ++i) offsets.push_back(from + step * static_cast<float>(i));
    };
    // An empty list of rows, like an empty "at", gives no offsets and therefore no objects at all.
    if (spec.is_array())
        for (auto& r : spec) row(r);
    else
        row(spec);
    Vec3 base = object.contains("position") ? ReadVec(object["position"], file, path, "position") : Vec3();
    std::string name = NameOf(object, file, path);
    // The object itself has been counted already, hence one less. The test also keeps 0 - 1 from
    // wrapping round to a huge size_t.
    if (offsets.size() > 1) CountObjects((offsets.size() - 1) * TreeSize(object), file, path);
    std::vector<json> copies;
    for (size_t i = 0; i < offsets.size(); ++i) {
        json copy = object;
        // Offsets are added to the object's own position: at x = 10, offsets of 1, 3 and 5 put the
        // copies at 11, 13 and 15.
        Vec3 p = base + offsets[i];
        // The number is added even for a single copy, so paths to it must say Fence0 and not
        // Fence.
        copy["name"] = name + std::to_string(i);
        copy["position"] = {p.x, p.y, p.z};
        copies.push_back(std::move(copy));
    }
    return copies;
}

// Turns one entry of a list of objects into the plain objects it stands for: a prefab placement
// becomes the prefab's objects with the placement's keys and overrides applied, a repeated object
// its copies; children are expanded the same way. Every object is marked with its file.
std::vector<json> ExpandNode(const json& node, const std::string& file, const std::string& parentPath,
                             int depth) {
    if (!node.is_object()) throw ContentError(file, parentPath, "", "an object must be a JSON object");
    std::string path = JoinPath(parentPath, NameOf(node, file, parentPath));
    // A repeated entry and a prefab placement are counted as well as the objects they expand to,
    // so the total can lie somewhat above the number of objects built.
    CountObjects(1, file, path);
    if (node.contains("repeat")) {
        json single = node;
        // Without this the call below would meet "repeat" again and recurse on the same entry.
        single.erase("repeat");
        // The object is expanded once and the result copied, so a repeated prefab is not read
        // again for each copy.
        std::vector<json> expanded = ExpandNode(single, file, parentPath, depth);
        // A group of objects has no single name to number and no single position to shift.
        if (expanded.size() != 1)
            throw ContentError(file, path, "repeat", "only a single object can be repeated");
        return Repeat(std::move(expanded[0]), node["repeat"], file, path);
    }
    if (!node.contains("prefab")) {
        json o = node;
        // This mark lets BuildObject name the prefab file in a fault, even when a scene placed the
        // object.
        o[kFileKey] = file;
        if (node.contains("children")) {
            json children = json::array();
            ExpandList(node["children"], file, path, depth, children);
            o["children"] = std::move(children);
        }
        return {o};
    }

    if (!node["prefab"].is_string()) throw ContentError(file, path, "prefab", "expected a prefab name");
    // Depth counts prefabs within prefabs; children are expanded at the depth of their parent, so
    // deep trees do not use it up.
    if (depth >= kMaxPrefabDepth) throw ContentError(file, path, "prefab", "prefabs nest too deep");
    std::string prefabFile;
    std::vector<json> sources = LoadPrefabObjects(node["prefab"].get<std::string>(), file, path, prefabFile);
    std::vector<json> roots;
    // The prefab's objects take the placement's parent path, because the placement adds no object
    // of its own between them and the parent.
    for (const json& s : sources)
        for (json& o : ExpandNode(s, prefabFile, parentPath, depth + 1)) roots.push_back(std::move(o));
    for (json& r : roots) r[kRootKey] = true;

    bool several = roots.size() > 1;
    // The placement's own keys go onto the prefab root before the overrides, so an override of the
    // root has the last word.
    for (auto& [key, value] : node.items()) {
        if (key == "prefab" || key == "overrides") continue;
        if (several)
            throw ContentError(file, path, key,
                               "a prefab of several objects takes only \"overrides\" (\"Root/child\": {changes})");
        if (key == "components") {
            if (!value.is_array()) throw ContentError(file, path, key, "expected a list of components");
            // A component listed here is added beside the prefab's own, even one of the same type;
            // changing the fields of an existing one is the task of "overrides".
            for (auto& c : value) roots[0]["components"].push_back(c);
        } else if (key == "children") {
            // These children are marked with the placing file but sit below the prefab root, so
            // their references are still looked up from that root first.
            ExpandList(value, file, path, depth, roots[0]["children"]);
        } else {
            roots[0][key] = value;
        }
    }
    if (node.contains("overrides")) {
        if (!node["overrides"].is_object())
            throw ContentError(file, path, "overrides", "expected {\"child/path\": {changes}}");
        // The library keeps object keys sorted, so overrides are applied in key order and not in
        // file order: "Arm" comes before "Arm/Hook".
        for (auto& [childPath, patch] : node["overrides"].items()) {
            json* target = nullptr;
            if (!several) {
                target = FindChildJson(roots[0], childPath);
            } else {
                // Paths into a prefab of several objects start with the name of one of them.
                size_t slash = childPath.find('/');
                // "Crane/Hook" looks for Hook below the root Crane; "Crane" alone leaves an empty
                // path, which means that root itself.
                std::string head = childPath.substr(0, slash);
                for (json& r : roots)
                    if (r.contains("name") && r["name"] == head)
                        target = FindChildJson(r, slash == std::string::npos ? "" : childPath.substr(slash + 1));
            }
            if (!target)
                throw ContentError(file, path, "overrides", "the prefab has no object '" + childPath + "'");
            ApplyOverride(*target, patch, file, path, depth);
        }
    }
    return roots;
}

// Builds one expanded object, then its children, so that a parent exists before anything is put
// under it. Components get their plain values here and are queued in b.pending for their
// references. The base is the nearest prefab root above the object, or null outside prefabs, and
// is handed down for the lookup of those references.
GameObject* BuildObject(const json& node, GameObject* parent, Build& b, GameObject* base,
                        const std::string& parentPath) {
    std::string objectFile = node.value(kFileKey, b.file);
    std::string name = NameOf(node, objectFile, parentPath);
    std::string path = JoinPath(parentPath, name);
    // A prefab checked on its own has no placement to mark its roots, so its top objects are taken
    // as prefab roots here.
    bool isPrefabRoot = node.value(kRootKey, false) || (b.standalone && !parent);
    // "prefab", "repeat" and "overrides" are missing because expansion has used them up; the
    // loader's own two marks are listed so that they pass.
    static const std::set<std::string> known = {"name",  "tag",      "layer",      "active", "position",
                                                "rotation", "scale", "components", "children",
                                                kFileKey, kRootKey};
    for (auto& [key, value] : node.items())
        if (!known.count(key))
            throw ContentError(objectFile, path, key,
                               key == "parent" ? "only objects at the top of a scene take a \"parent\""
                                               : "unknown object key");
    if (name.empty()) throw ContentError(objectFile, path, "name", "every object needs a name");

    GameObject* o = World::BuildDetached(name, parent);
    // Recorded before anything below can throw, because Discard works from the roots and would
    // otherwise miss this object.
    if (!parent) b.roots.push_back(o);
    // A prefab inside another prefab becomes the base for its own subtree, so references start
    // from the innermost prefab.
    GameObject* ownBase = isPrefabRoot ? o : base;
    auto str = [&](const char* key, std::string& out) {
        // An absent key keeps the default from GameObject, such as the tag "Untagged".
        if (!node.contains(key)) return;
        if (!node[key].is_string()) throw ContentError(objectFile, path, key, "expected a string");
        out = node[key].get<std::string>();
    };
    str("tag", o->tag);
    str("layer", o->layer);
    if (node.contains("active")) {
        if (!node["active"].is_boolean()) throw ContentError(objectFile, path, "active", "expected true or false");
        o->SetActive(node["active"].get<bool>());
    }
    if (node.contains("position")) o->SetLocalPosition(ReadVec(node["position"], objectFile, path, "position"));
    if (node.contains("rotation")) {
        if (!node["rotation"].is_number() || !FitsFloat(node["rotation"])) throw ContentError(objectFile, path, "rotation", "expected degrees");
        o->SetLocalRotation(node["rotation"].get<float>());
    }
    if (node.contains("scale")) {
        const json& s = node["scale"];
        if (s.is_number() && FitsFloat(s))
            o->SetLocalScale(s.get<float>());
        else {
            Vec3 v = ReadVec(s, objectFile, path, "scale");
            // ReadVec fills a missing z with 0, which would flatten the object, so [2, 3] is made
            // (2, 3, 1).
            if (s.size() == 2) v.z = 1;
            o->SetLocalScale(v);
        }
    }
    if (node.contains("components")) {
        if (!node["components"].is_array())
            throw ContentError(objectFile, path, "components", "expected a list of components");
        for (auto& comp : node["components"]) {
            if (!comp.is_object() || !comp.contains("type") || !comp["type"].is_string())
                throw ContentError(objectFile, path, "type", "every component needs a \"type\"");
            std::string type = comp["type"].get<std::string>();
            std::unique_ptr<Component> c = ComponentRegistry::Create(type);
            if (!c) throw ContentError(objectFile, path, "type", "unknown component or script '" + type + "'");
            if (comp.contains("enabled")) {
                if (!comp["enabled"].is_boolean())
                    throw ContentError(objectFile, path, "enabled", "expected true or false");
                c->SetEnabled(comp["enabled"].get<bool>());
            }
            Site site{objectFile, path, ownBase, nullptr, b.standalone};
            JsonReader reader(comp, site, false);
            c->Bind(reader);
            reader.CheckAllUsed(type);
            Component* added = o->AddComponent(std::move(c));
            b.pending.push_back({added, comp, site});
        }
    }
    if (node.contains("children")) {
        if (!node["children"].is_array())
            throw ContentError(objectFile, path, "children", "expected a list of objects");
        for (auto& child : node["children"]) BuildObject(child, o, b, ownBase, path);
    }
    return o;
}

// Finds an object built so far by its path from the scene root.
GameObject* FindBuilt(const Build& b, const std::string& path) {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (GameObject* root : b.roots) {
        if (root->name != head) continue;
        if (slash == std::string::npos) return root;
        if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// The objects at the top of a file. One there may name a "parent": an object that came before it
// (from a prefab, usually) under which it goes, as if it were listed among that one's children.
void BuildTop(const json& list, Build& b, bool prefab) {
    // The counter is shared by all files, so it starts again here; otherwise files built earlier
    // would use up the limit of this one.
    expandedObjects = 0;
    json objects = json::array();
    // A prefab on its own starts at depth 1, the depth its objects have when a scene places it, so
    // the nesting limit is the same in both cases.
    ExpandList(list, b.file, "", prefab ? 1 : 0, objects);
    for (json& node : objects) {
        // This works for prefab placements too, since ExpandNode has copied their "parent" key to
        // the prefab root.
        if (!prefab && node.contains("parent")) {
            std::string objectFile = node.value(kFileKey, b.file);
            std::string name = NameOf(node, objectFile, "");
            if (!node["parent"].is_string())
                throw ContentError(objectFile, name, "parent", "expected the path of an object above it");
            std::string parentPath = node["parent"].get<std::string>();
            GameObject* parent = FindBuilt(b, parentPath);
            if (!parent)
                throw ContentError(objectFile, name, "parent",
                                   "no object at path '" + parentPath + "' before this one");
            // BuildObject does not know this key and would report it, so it is removed once it has
            // been used.
            node.erase("parent");
            // The base is null even when the parent belongs to a prefab: references of an object
            // attached this way are looked up from the scene, unless it is a prefab root itself.
            BuildObject(node, parent, b, nullptr, parentPath);
        } else {
            BuildObject(node, nullptr, b, nullptr, "");
        }
    }
}

void ResolveReferences(Build& b) {
    // Runs after the whole file is built, so a reference may also point to an object further down
    // the file.
    for (auto& p : b.pending) {
        p.site.sceneRoots = &b.roots;
        JsonReader reader(p.fields, p.site, true);
        p.component->Bind(reader);
    }
    // A separate loop, so that each CheckContent runs when the references of all components are in
    // place.
    for (auto& p : b.pending) {
        try {
            p.component->CheckContent();
        } catch (const ContentError& e) {
            // An error thrown without a file gets the component's file and object path added here;
            // one that names a file already is passed on unchanged.
            if (!e.file.empty()) throw;
            throw ContentError(p.site.file, p.site.objectPath, e.field, e.problem);
        }
    }
}

// Clearing the roots makes a second call do nothing. Entries in b.pending still point to the freed
// components and must not be used afterwards.
void Discard(Build& b) {
    for (GameObject* r : b.roots) World::DiscardDetached(r);
    b.roots.clear();
}

// Gives back a finished detached tree or throws; in the second case everything built so far has
// been discarded.
Build BuildFile(const std::string& path, const json& doc, const char* listKey, bool prefab = false) {
    Build b;
    b.file = path;
    b.standalone = prefab;
    if (!doc.is_object()) throw ContentError(path, "", "", "the file must hold a JSON object");
    if (!doc.contains(listKey) || !doc[listKey].is_array())
        throw ContentError(path, "", listKey, "expected a list of objects");
    try {
        BuildTop(doc[listKey], b, prefab);
        ResolveReferences(b);
    } catch (const nlohmann::json::exception& e) {
        // A shape that no check above expected (a list where an object belongs, and the like).
        Discard(b);
        std::string what = e.what();
        // Cuts off the library's prefix: "[json.exception.type_error.302] type must be string" is
        // shortened to "type must be string".
        size_t cut = what.find("] ");
        throw ContentError(path, "", "", "unexpected content (" + (cut == std::string::npos ? what : what.substr(cut + 2)) + ")");
    } catch (...) {
        // Covers ContentError and whatever else a component throws from Bind or CheckContent, so
        // no detached objects stay behind.
        Discard(b);
        throw;
    }
    return b;
}

// Copying: fields are written to a tape in Bind order and read back into the copy.
class TapeWriter : public FieldBinder {
public:
    // Handles go on a tape of their own because they are remapped when read back. No names are
    // stored: the n-th read gets the n-th write, so both components must bind the same fields in
    // the same order.
    std::vector<json> tape;
    std::vector<std::vector<ObjectRef>> refs;
    // The json value holds a double, which can represent any float exactly, so the copy gets the
    // same number back.
    void Field(const char*, float& v) override { tape.push_back(v); }
    void Field(const char*, int& v) override { tape.push_back(v); }
    void Field(const char*, bool& v) override { tape.push_back(v); }
    void Field(const char*, std::string& v) override { tape.push_back(v); }
    void Field(const char*, Vec2& v) override { tape.push_back({v.x, v.y}); }
    void Field(const char*, Vec3& v) override { tape.push_back({v.x, v.y, v.z}); }
    void Field(const char*, Color& v) override { tape.push_back({v.r, v.g, v.b, v.a}); }
    // A single handle is stored as a list of one, which lets refs hold single references and lists
    // alike.
    void Field(const char*, ObjectRef& v) override { refs.push_back({v}); }
    void Field(const char*, ClipRef& v) override { tape.push_back(v.name); }
    void Field(const char*, SpriteRef& v) override { tape.push_back(v.path); }
    void Field(const char*, std::vector<float>& v) override { tape.push_back(v); }
    void Field(const char*, std::vector<int>& v) override { tape.push_back(v); }
    void Field(const char*, std::vector<std::string>& v) override { tape.push_back(v); }
    void Field(const char*, std::vector<Vec3>& v) override {
        json a = json::array();
        for (auto& e : v) a.push_back({e.x, e.y, e.z});
        tape.push_back(a);
    }
    void Field(const char*, std::vector<ObjectRef>& v) override { refs.push_back(v); }
    void Field(const char*, std::vector<ClipRef>& v) override {
        json a = json::array();
        for (auto& e : v) a.push_back(e.name);
        tape.push_back(a);
    }
    void Field(const char*, std::vector<SpriteRef>& v) override {
        json a = json::array();
        for (auto& e : v) a.push_back(e.path);
        tape.push_back(a);
    }
    // A call is split over both tapes: method and number on one, target and arg as a pair on the
    // other. Two calls give the handles target0, arg0, target1, arg1, which TapeReader picks up at
    // 2 * i and 2 * i + 1.
    void Field(const char*, std::vector<MethodCall>& v) override {
        json a = json::array();
        std::vector<ObjectRef> r;
        for (auto& e : v) {
            a.push_back({e.method, e.number});
            r.push_back(e.target);
            r.push_back(e.arg);
        }
        tape.push_back(a);
        refs.push_back(r);
    }
    // The wanted component type plays no part in copying, so typed references travel as plain
    // ones.
    void TypedRef(const char* n, ObjectRef& v, const char*, HasComponentFn) override { Field(n, v); }
    void TypedRefList(const char* n, std::vector<ObjectRef>& v, const char*, HasComponentFn) override {
        Field(n, v);
    }
};

class TapeReader : public FieldBinder {
public:
    // Both arguments are kept by reference and must outlive the reader. Each handle read passes
    // through remap, which is where the caller can point it at another object.
    TapeReader(TapeWriter& w, const std::function<ObjectRef(ObjectRef)>& remap) : w_(w), remap_(remap) {}
    void Field(const char*, float& v) override { v = Next().get<float>(); }
    void Field(const char*, int& v) override { v = Next().get<int>(); }
    void Field(const char*, bool& v) override { v = Next().get<bool>(); }
    void Field(const char*, std::string& v) override { v = Next().get<std::string>(); }
    void Field(const char*, Vec2& v) override {
        json j = Next();
        v = {j[0].get<float>(), j[1].get<float>()};
    }
    void Field(const char*, Vec3& v) override {
        json j = Next();
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }
    void Field(const char*, Color& v) override {
        json j = Next();
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    }
    void Field(const char*, ObjectRef& v) override { v = NextRefs().at(0); }
    void Field(const char*, ClipRef& v) override { v.name = Next().get<std::string>(); }
    void Field(const char*, SpriteRef& v) override { v.path = Next().get<std::string>(); }
    void Field(const char*, std::vector<float>& v) override { v = Next().get<std::vector<float>>(); }
    void Field(const char*, std::vector<int>& v) override { v = Next().get<std::vector<int>>(); }
    void Field(const char*, std::vector<std::string>& v) override {
        v = Next().get<std::vector<std::string>>();
    }
    void Field(const char*, std::vector<Vec3>& v) override {
        v.clear();
        for (auto& e : Next()) v.push_back({e[0].get<float>(), e[1].get<float>(), e[2].get<float>()});
    }
    void Field(const char*, std::vector<ObjectRef>& v) override { v = NextRefs(); }
    void Field(const char*, std::vector<ClipRef>& v) override {
        v.clear();
        for (auto& e : Next()) v.push_back({e.get<std::string>()});
    }
    void Field(const char*, std::vector<SpriteRef>& v) override {
        v.clear();
        for (auto& e : Next()) v.push_back({e.get<std::string>()});
    }
    void Field(const char*, std::vector<MethodCall>& v) override {
        json names = Next();
        std::vector<ObjectRef> r = NextRefs();
        v.clear();
        for (size_t i = 0; i < names.size(); ++i)
            v.push_back({r[2 * i], names[i][0].get<std::string>(), r[2 * i + 1], names[i][1].get<int>()});
    }
    void TypedRef(const char* n, ObjectRef& v, const char*, HasComponentFn) override { Field(n, v); }
    void TypedRefList(const char* n, std::vector<ObjectRef>& v, const char*, HasComponentFn) override {
        Field(n, v);
    }

private:
    // The checked at() throws when Bind asks for more values than were written, instead of reading
    // past the end of the tape.
    json Next() { return w_.tape.at(tape_++); }
    std::vector<ObjectRef> NextRefs() {
        std::vector<ObjectRef> out;
        for (auto& r : w_.refs.at(refs_++)) out.push_back(remap_(r));
        return out;
    }
    TapeWriter& w_;
    const std::function<ObjectRef(ObjectRef)>& remap_;
    size_t tape_ = 0, refs_ = 0;
};

class JsonWriter : public FieldBinder {
public:
    // Starts as an object and not as null, so a component without fields gives {}.
    json out = json::object();
    void Field(const char* n, float& v) override { out[n] = v; }
    void Field(const char* n, int& v) override { out[n] = v; }
    void Field(const char* n, bool& v) override { out[n] = v; }
    void Field(const char* n, std::string& v) override { out[n] = v; }
    void Field(const char* n, Vec2& v) override { out[n] = {v.x, v.y}; }
    void Field(const char* n, Vec3& v) override { out[n] = {v.x, v.y, v.z}; }
    void Field(const char* n, Color& v) override { out[n] = {v.r, v.g, v.b, v.a}; }
    void Field(const char* n, ObjectRef& v) override { out[n] = PathOf(v); }
    void Field(const char* n, ClipRef& v) override { out[n] = v.name; }
    void Field(const char* n, SpriteRef& v) override { out[n] = v.path; }
    void Field(const char* n, std::vector<float>& v) override { out[n] = v; }
    void Field(const char* n, std::vector<int>& v) override { out[n] = v; }
    void Field(const char* n, std::vector<std::string>& v) override { out[n] = v; }
    void Field(const char* n, std::vector<Vec3>& v) override {
        json a = json::array();
        for (auto& e : v) a.push_back({e.x, e.y, e.z});
        out[n] = a;
    }
    void Field(const char* n, std::vector<ObjectRef>& v) override {
        json a = json::array();
        for (auto& e : v) a.push_back(PathOf(e));
        out[n] = a;
    }
    void Field(const char* n, std::vector<ClipRef>& v) override {
        json a = json::array();
        for (auto& e : v) a.push_back(e.name);
        out[n] = a;
    }
    void Field(const char* n, std::vector<SpriteRef>& v) override {
        json a = json::array();
        for (auto& e : v) a.push_back(e.path);
        out[n] = a;
    }
    void Field(const char* n, std::vector<MethodCall>& v) override {
        json a = json::array();
        for (auto& e : v) a.push_back({{"target", PathOf(e.target)}, {"method", e.method}});
        out[n] = a;
    }
    void TypedRef(const char* n, ObjectRef& v, const char*, HasComponentFn) override { Field(n, v); }
    void TypedRefList(const char* n, std::vector<ObjectRef>& v, const char*, HasComponentFn) override {
        Field(n, v);
    }

private:
    // A handle that is empty or whose object is destroyed is written as null, which RefOf reads
    // back as an empty reference.
    static json PathOf(ObjectRef r) { return r ? json(r->Path()) : json(nullptr); }
};

}  // namespace

// The map is created on first use, so entries can be added from static initialisers in any order.
std::map<std::string, std::function<void(const std::string&)>>& SceneLoader::FolderCheckers() {
    static std::map<std::string, std::function<void(const std::string&)>> checkers;
    return checkers;
}

json SceneLoader::ReadJson(const std::string& path) { return LoadJson(path); }

void SceneLoader::SetAssetRoot(const std::string& dir) {
    L().assetRoot = dir;
    // The index is only marked as stale; the manifest under the new root is read at the next
    // lookup.
    L().indexed = false;
}
const std::string& SceneLoader::AssetRoot() { return L().assetRoot; }
std::string SceneLoader::AssetPath(const std::string& relative) { return L().assetRoot + "/" + relative; }

void SceneLoader::IndexScenes() {
    LoaderState& s = L();
    s.sceneFiles.clear();
    // Set before the read, so a manifest that fails is not read and logged again at each lookup.
    // The index then stays empty until the asset root is set again or this is called directly.
    s.indexed = true;
    try {
        for (auto& [name, file] : ReadManifest()) s.sceneFiles[name] = AssetPath(file);
    } catch (const ContentError& e) {
        Log::Error(std::string("no scenes: ") + e.what());
    }
}

// Returns the files as written, relative to the asset root. It throws at the first bad entry, so
// callers get the whole manifest or nothing.
std::map<std::string, std::string> SceneLoader::ReadManifest() {
    const std::string path = AssetPath(kManifest);
    json doc = LoadJson(path);
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_object())
        throw ContentError(path, "", "scenes", "expected {\"scenes\": {\"scene name\": \"scenes/file.json\"}}");
    std::map<std::string, std::string> scenes;
    for (auto& [name, file] : doc["scenes"].items()) {
        if (!file.is_string() || file.get<std::string>().empty())
            throw ContentError(path, name, "scenes", "expected the file of the scene below the assets folder");
        scenes[name] = file.get<std::string>();
    }
    return scenes;
}

std::vector<ContentError> SceneLoader::CheckManifest() {
    // Faults are collected so that one run reports them all; only an unreadable manifest ends the
    // check at once, as there is nothing left to compare.
    std::vector<ContentError> faults;
    const std::string manifest = AssetPath(kManifest);
    std::map<std::string, std::string> scenes;
    try {
        scenes = ReadManifest();
    } catch (const ContentError& e) {
        faults.push_back(e);
        return faults;
    }
    std::set<std::string> listed;
    for (auto& [name, file] : scenes) {
        // Stored with the asset root in front, because the search for unlisted files below
        // compares these with the paths from ListFiles.
        listed.insert(AssetPath(file));
        json doc;
        std::string problem;
        if (!ReadJsonFile(AssetPath(file), doc, problem)) {
            faults.emplace_back(manifest, name, "scenes", "'" + file + "': " + problem);
            continue;
        }
        // LoadFile takes the active scene's name from this field, so a different name here would
        // make ActiveSceneName disagree with the name that was asked for.
        if (!doc.is_object() || !doc.contains("scene") || doc["scene"] != name)
            faults.emplace_back(manifest, name, "scenes", "'" + file + "' does not hold the scene '" + name + "' (its \"scene\" field)");
    }
    for (const std::string& file : ByteSource::ListFiles(AssetPath("scenes"), ".json"))
        if (!listed.count(file))
            faults.emplace_back(manifest, "", "scenes", "the scene file '" + file + "' is not listed");
    // Every scene of the game's catalogue is one the game can open (the scripts' own scene
    // numbers, like a minigame's way back, lead there).
    if (const auto& catalogue = SceneCatalogue()) {
        // The catalogue does not tell its size: numbers run from 0 and the first empty name ends
        // the walk, so names after a gap are not checked. The upper limit ends the loop for a
        // catalogue that has a name for each number.
        for (int number = 0; number < kMaxCatalogue; ++number) {
            std::string scene = catalogue(number);
            if (scene.empty()) break;
            if (!scenes.count(scene))
                faults.emplace_back(manifest, scene, "scenes",
                                    "scene number " + std::to_string(number) + " of the scene catalogue has no scene file");
        }
    }
    return faults;
}

// Returns words that continue a message after the scene's name, or an empty string when the file
// exists. A scene missing from the manifest and one whose listed file is gone get different texts.
std::string SceneLoader::SceneFileProblem(const std::string& sceneName) {
    std::string file = FileForScene(sceneName);
    if (file.empty()) return "has no scene file";
    if (!ByteSource::Exists(file)) return "has no scene file: '" + file + "' does not exist";
    return "";
}

// Reads the manifest on first use. An unknown scene gives an empty string, which callers must test
// for.
std::string SceneLoader::FileForScene(const std::string& sceneName) {
    if (!L().indexed) IndexScenes();
    auto it = L().sceneFiles.find(sceneName);
    return it == L().sceneFiles.end() ? "" : it->second;
}

// The names come out sorted, as the index is a map, and not in manifest order.
std::vector<std::string> SceneLoader::SceneNames() {
    if (!L().indexed) IndexScenes();
    std::vector<std::string> names;
    for (auto& [name, file] : L().sceneFiles) names.push_back(name);
    return names;
}

void SceneLoader::LoadFile(const std::string& path) {
    json doc = LoadJson(path);
    // Reading and building come before anything touches the running scene, so a content fault in
    // the new file leaves the old scene as it was.
    Build b = BuildFile(path, doc, "objects");
    // Without a "scene" field the file name stands in: scenes/harbour.json becomes "harbour".
    std::string name = doc.contains("scene") && doc["scene"].is_string() ? doc["scene"].get<std::string>()
                                                                         : fs::path(path).stem().string();
    // These hooks run before the scene is cleared, so they can still reach its objects and see its
    // name as the active one.
    for (auto& hook : SceneManager::SceneUnloadingHooks()) hook();
    World::ClearScene();
    // Set before the roots go live, so code that runs as they do already sees the new scene's
    // name.
    SceneManager::SetActive(name, path);
    for (GameObject* root : b.roots) World::MakeLive(root);
    for (auto& hook : SceneManager::SceneLoadedHooks()) hook();
}

// Empty until something is assigned to it; until then SceneOf and CheckManifest leave out their
// catalogue checks.
std::function<std::string(int)>& SceneLoader::SceneCatalogue() {
    static std::function<std::string(int)> catalogue;
    return catalogue;
}


// Builds the scene detached, shows its roots to the callback and throws them away, without making
// anything live. The pointers are valid only during the callback, so it must not keep them. False
// means that the scene is unknown or could not be built.
bool SceneLoader::Preview(const std::string& sceneName,
                          const std::function<void(const std::vector<GameObject*>&)>& look) {
    std::string file = FileForScene(sceneName);
    if (file.empty()) return false;
    Build b;
    try {
        b = BuildFile(file, LoadJson(file), "objects");
    } catch (const ContentError& e) {
        Log::Warn(std::string("cannot look ahead at scene '") + sceneName + "': " + e.what());
        return false;
    }
    try {
        look(b.roots);
    } catch (...) {
        // An exception from the callback goes on to the caller, but the objects have to be freed
        // first, since Build does not free them itself.
        Discard(b);
        throw;
    }
    Discard(b);
    return true;
}

namespace {
// A scene or prefab file built and not started.
Build BuildForCheck(const std::string& path) {
    json doc = LoadJson(path);
    // Scenes and prefabs of several objects both use "objects"; the "scene" field beside it tells
    // them apart, while "object" alone marks a prefab.
    if (doc.is_object() && (doc.contains("object") || (doc.contains("objects") && !doc.contains("scene")))) {
        // A prefab on its own: one object, or several.
        json list = doc.contains("object") ? json::array({doc["object"]}) : doc["objects"];
        // Wrapping gives both forms of prefab the shape of a scene file, so BuildFile handles them
        // with the same code.
        json wrapped = {{"objects", list}};
        return BuildFile(path, wrapped, "objects", true);
    }
    return BuildFile(path, doc, "objects");
}

std::vector<SceneLoader::SpokenEntry> SpokenTextsOfBuild(Build& b) {
    std::vector<SceneLoader::SpokenEntry> all;
    // BuildObject queues each component it adds, so the pending list doubles as a list of all
    // components. This must run before Discard, while they still exist.
    for (auto& p : b.pending) {
        std::vector<SpokenText> texts;
        p.component->SpokenTexts(texts);
        for (SpokenText& t : texts) all.push_back({std::move(t), p.site.file, p.site.objectPath});
    }
    return all;
}

// The destructor clears the flag even when a ContentError leaves the check early. Scopes must not
// be nested, because the end of the inner one would clear the flag for the outer one.
struct Checking {
    Checking() { L().checking = true; }
    ~Checking() { L().checking = false; }
};
}  // namespace

void SceneLoader::CheckFile(const std::string& path) {
    // Has to stand before the build, because SceneOf reads the flag while references and fields
    // are being bound.
    Checking checking;
    Build b = BuildForCheck(path);
    // The entries hold their own file and object path, so the objects can be discarded before the
    // loop below, which may throw.
    std::vector<SpokenEntry> spoken = SpokenTextsOfBuild(b);
    Discard(b);
    // Without a rule for spoken lines, a build free of faults is all that the check asks for.
    if (!Speech::lineProblem) return;
    for (const SpokenEntry& e : spoken) {
        std::string problem = Speech::lineProblem(e.spoken.text, e.spoken.shownSeconds);
        if (!problem.empty()) throw ContentError(e.file, e.objectPath, e.spoken.field, problem);
    }
}

// Unlike CheckFile this does not set the checking flag, so a scene number whose scene has no file
// does not stop it.
std::vector<SceneLoader::SpokenEntry> SceneLoader::SpokenTextsOf(const std::string& path) {
    Build b = BuildForCheck(path);
    std::vector<SpokenEntry> spoken = SpokenTextsOfBuild(b);
    Discard(b);
    return spoken;
}

GameObject* SceneLoader::SpawnPrefab(const std::string& name, GameObject* parent) {
    // A scene of one placement is made up in memory, so a spawned prefab goes through the same
    // expansion and checks as one placed in a file.
    json doc = {{"objects", json::array({{{"prefab", name}}})}};
    // The first argument is a label for messages and not a path. A fault throws ContentError to
    // the caller before anything goes live.
    Build b = BuildFile("prefab " + name, doc, "objects");
    for (GameObject* root : b.roots) {
        // The position in the prefab is taken as relative to the parent, so the world placement is
        // not kept. Attaching comes first, so that the object goes live in its final place in the
        // tree.
        if (parent) root->SetParent(parent, false);
        World::MakeLive(root);
    }
    // For a prefab of several objects this is the first root; the others are live as well.
    return b.roots.at(0);
}

// Both components should be of the same type, because the tape carries values in Bind order
// without names. Handles pass through remap on their way into the copy.
void SceneLoader::CopyFields(Component& from, Component& to, const std::function<ObjectRef(ObjectRef)>& remap) {
    TapeWriter w;
    from.Bind(w);
    TapeReader r(w, remap);
    to.Bind(r);
}

json SceneLoader::FieldsToJson(Component& c) {
    JsonWriter w;
    c.Bind(w);
    return w.out;
}

// ---- SceneManager ----

namespace {
struct ManagerState {
    std::string active, activeFile;
    // At most one of these is filled; ApplyPendingLoad looks at the file first and at the name
    // only when the file is empty.
    std::string pendingName, pendingFile;
    bool pending = false;
    std::vector<std::function<void()>> loaded, unloading;
};
ManagerState& M() {
    static ManagerState s;
    return s;
}
}  // namespace

// Records the request and leaves the running scene alone until ApplyPendingLoad. A second request
// before then replaces the first.
void SceneManager::LoadScene(const std::string& sceneName) {
    M().pending = true;
    M().pendingName = sceneName;
    // A file left over from an earlier LoadSceneFile would otherwise win over the name just given.
    M().pendingFile.clear();
}

void SceneManager::LoadSceneFile(const std::string& path) {
    M().pending = true;
    M().pendingName.clear();
    M().pendingFile = path;
}

const std::string& SceneManager::ActiveSceneName() { return M().active; }
const std::string& SceneManager::ActiveSceneFile() { return M().activeFile; }
bool SceneManager::HasPendingLoad() { return M().pending; }

void SceneManager::SetActive(const std::string& name, const std::string& file) {
    M().active = name;
    M().activeFile = file;
}

bool SceneManager::ApplyPendingLoad() {
    ManagerState& m = M();
    // True means that nothing failed, not that a scene was loaded.
    if (!m.pending) return true;
    // Cleared before the load, so a request that fails is not tried again at each call, and one
    // made while the new scene goes live stays pending for the next call.
    m.pending = false;
    // A copy, because hooks or objects going live may request another scene and change pendingFile
    // while LoadFile is still using the path.
    std::string file = m.pendingFile;
    if (file.empty()) {
        file = SceneLoader::FileForScene(m.pendingName);
        if (file.empty()) {
            Log::Error("no scene named '" + m.pendingName + "'; staying in '" + m.active + "'");
            return false;
        }
    }
    try {
        SceneLoader::LoadFile(file);
    } catch (const ContentError& e) {
        // A fault found while reading or building comes before the old scene is cleared, so in
        // that case the current scene keeps running.
        Log::Error(std::string("cannot load scene: ") + e.what());
        return false;
    }
    return true;
}

// Hooks run in the order they were added and stay for later loads. LoadFile iterates over the
// vector itself, so a hook must not add to or remove from its own list while it runs.
std::vector<std::function<void()>>& SceneManager::SceneLoadedHooks() { return M().loaded; }
std::vector<std::function<void()>>& SceneManager::SceneUnloadingHooks() { return M().unloading; }

}  // namespace rt
