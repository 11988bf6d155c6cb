#pragma once
// Scenes are addressed by number; these are their names as loaded.
#include <string>

namespace SceneCatalogue {

constexpr int kSceneCount = 18;
// The scene's name, or "" for a number outside 0 to 17.
std::string NameOf(int sceneNumber);
// The number of a scene name, or -1.
int NumberOf(const std::string& sceneName);

}  // namespace SceneCatalogue
