// What the journey tests share: the map on screen, the next button of a level on screen, and
// screenshots with RT_SHOTS=DIR.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/driver.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "menus/selection_script.h"

namespace journey {

inline void Shot(const std::string& name) {
    if (const char* dir = std::getenv("RT_SHOTS")) rt::Renderer::SaveScreenshot(std::string(dir) + "/" + name + ".png");
}
inline SelectionScript* Map() { return rt::World::FindPath("Main Camera")->GetComponent<SelectionScript>(); }
inline rt::SpriteRenderer* SpriteAt(const std::string& path) {
    return rt::World::FindPath(path)->GetComponent<rt::SpriteRenderer>();
}

// The next button of the level on screen leads through the loading screen to `next`.
inline bool NextButtonTo(rt::Driver& d, const std::string& next) {
    d.TapWidget("Canvas/NextButton");
    return d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5) &&
           d.Until([&] { return d.SceneName() == next; }, 8);
}

// Drags the map until the object is on screen, then taps it.
inline void TapOnTheMap(rt::Driver& d, rt::GameObject* o) {
    rt::GameObject* cam = rt::World::FindPath("Main Camera");
    float half = cam->GetComponent<rt::Camera>()->HalfWidth();
    for (int i = 0; i < 8 && std::abs(rt::ColliderBounds(o).Center().x - cam->position().x) > half - 1; ++i) {
        float dx = rt::ColliderBounds(o).Center().x - cam->position().x;
        float step = std::clamp(dx * 0.3f, -half * 0.6f, half * 0.6f);
        d.Drag({cam->position().x + step, 0}, {cam->position().x - step, 0}, 20);
        d.Seconds(1);
    }
    d.Tap(rt::ColliderBounds(o).Center());
}

}  // namespace journey
