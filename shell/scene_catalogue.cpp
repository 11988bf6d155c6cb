/*
 * Keeps the scene names in one fixed table and looks them up in both directions, by index and by
 * exact text. During static initialisation it also hands the number-to-name lookup to the scene
 * loader.
 */
#include "shell/scene_catalogue.h"

#include "engine/scene/scene_loader.h"

namespace SceneCatalogue {

namespace {
// The index is the scene number, one less than the number in the name: 7 gives "8. House
// Demolition Scene".
const char* const kNames[kSceneCount] = {
    "1. Main Menu Scene",
    "2. Selection Scene",
    "3. Factory Rescue Scene",
    "4. Amusement Lawn Scene",
    "5. Amusement Castle Scene",
    "6. Amusement Ferris Wheel Scene",
    "7. Amusement Rollercoaster Scene",
    "8. House Demolition Scene",
    "9. House Rubble Scene",
    "10. House Construction Scene",
    "11. House Decoration Scene",
    "12. Swimming Pool Construction Scene",
    "13. Light Garbage Cleaning Scene",
    "14. LightHouse Scene",
    "15. Minigame 1 Scene",
    "16. Minigame 2 Scene",
    "17. Minigame 3 Scene",
    "18. Minigame Selection Scene",
};
}  // namespace

std::string NameOf(int sceneNumber) {
    if (sceneNumber < 0 || sceneNumber >= kSceneCount) return "";
    return kNames[sceneNumber];
}

namespace {
// Scene numbers in content are checked against this catalogue when it loads.
const bool kChecked = [] {
    // This assignment is the purpose of kChecked; the stored true only gives the initialiser a
    // value.
    rt::SceneLoader::SceneCatalogue() = [](int number) { return NameOf(number); };
    return true;
}();
}  // namespace

int NumberOf(const std::string& sceneName) {
    for (int i = 0; i < kSceneCount; ++i)
        if (sceneName == kNames[i]) return i;
    return -1;
}

}  // namespace SceneCatalogue
