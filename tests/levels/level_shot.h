#pragma once
// Saves a picture of the screen when RT_SHOTS names a folder, to look at each task of a level.
#include <cstdlib>
#include <string>

#include "engine/render/renderer.h"

inline void LevelShot(const std::string& name) {
    if (const char* dir = std::getenv("RT_SHOTS")) rt::Renderer::SaveScreenshot(std::string(dir) + "/" + name + ".png");
}
