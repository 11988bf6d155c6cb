#pragma once
// Scene and prefab files (JSON under assets/). See docs/content.md for the format.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/game_object.h"

namespace rt {

// A broken content file: names the file, the object path and the field.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string objectPath, std::string field, std::string problem);
    std::string file, objectPath, field, problem;
};

class SceneLoader {
public:
    // Root of the assets folder; every content path is relative to it.
    static void SetAssetRoot(const std::string& dir);
    static const std::string& AssetRoot();
    static std::string AssetPath(const std::string& relative);

    // Scene name -> file, from the manifest (assets/manifest.json:
    // {"scenes": {"scene name": "scenes/file.json"}}); the game never lists a folder.
    static constexpr const char* kManifest = "manifest.json";
    static void IndexScenes();
    // The manifest's scenes (name -> file below the assets folder); throws ContentError.
    static std::map<std::string, std::string> ReadManifest();
    // Content check: every listed file exists and holds its scene, and every file in
    // assets/scenes is listed.
    static std::vector<ContentError> CheckManifest();
    static std::string FileForScene(const std::string& sceneName);  // "" when none
    static std::vector<std::string> SceneNames();

    // Reads a JSON content file; throws ContentError naming the file (missing, or not JSON).
    static nlohmann::json ReadJson(const std::string& path);

    // Replaces the running scene with the file's content, now. Throws ContentError and leaves
    // the running scene as it was when the file is broken.
    static void LoadFile(const std::string& path);
    // Builds the file's objects without starting them and throws on any fault (content check).
    // A spoken text without a fitting voice line (Speech::lineProblem) is a fault too.
    static void CheckFile(const std::string& path);
    // Every text of a scene or prefab file that the voice speaks, with where it is set.
    struct SpokenEntry {
        SpokenText spoken;
        std::string file, objectPath;
    };
    static std::vector<SpokenEntry> SpokenTextsOf(const std::string& path);
    // Builds the scene's objects without starting them or adding them to the running scene,
    // hands their roots to `look`, and frees them (the loading screen readies the next scene's
    // pictures this way). False, with a warning, when the scene or its file is broken.
    static bool Preview(const std::string& sceneName, const std::function<void(const std::vector<GameObject*>&)>& look);
    // Instantiates a prefab (assets/prefabs/NAME.json) into the running scene.
    static GameObject* SpawnPrefab(const std::string& name, GameObject* parent = nullptr);

    // Checkers of other content folders below assets/ ("animations", "sounds"), run on each
    // .json file there by --check-content; they throw ContentError.
    static std::map<std::string, std::function<void(const std::string&)>>& FolderCheckers();

    // The game's scene catalogue, for the scene numbers in content: the name of a scene number,
    // "" for a number outside the catalogue. Unset: every number is accepted.
    static std::function<std::string(int)>& SceneCatalogue();
    // Why the scene cannot be opened for want of its file ("" when its file is there).
    static std::string SceneFileProblem(const std::string& sceneName);

    // Asset checks that the audio and render modules provide; unset means "accept".
    static std::function<bool(const std::string&)> clipExists;
    static std::function<bool(const std::string&)> spriteExists;

    // Copies the fields of one component into another of the same type, mapping references to
    // objects of a copied tree through `remap` (used by World::Instantiate).
    static void CopyFields(Component& from, Component& to,
                           const std::function<ObjectRef(ObjectRef)>& remap);
    // A component's fields as JSON (for --dump-state and debugging).
    static nlohmann::json FieldsToJson(Component& c);
};

// Scene changes requested by scripts take effect at the end of the frame.
class SceneManager {
public:
    static void LoadScene(const std::string& sceneName);
    static void LoadSceneFile(const std::string& path);
    static const std::string& ActiveSceneName();
    static const std::string& ActiveSceneFile();
    // Engine internal: performs a pending request. Returns false if the load failed.
    static bool ApplyPendingLoad();
    static bool HasPendingLoad();
    static void SetActive(const std::string& name, const std::string& file);
    // Called after every successful load (modules reset per-scene state here).
    static std::vector<std::function<void()>>& SceneLoadedHooks();
    static std::vector<std::function<void()>>& SceneUnloadingHooks();
};

}  // namespace rt
