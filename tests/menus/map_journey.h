// What the journey tests share: the map on screen, a place opened from it, a chain of levels
// played through their next buttons, and screenshots with RT_SHOTS=DIR.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/physics/physics_2d.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "menus/rate_us_script.h"
#include "menus/selection_script.h"

namespace journey {

inline constexpr const char* kMap = "2. Selection Scene";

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

// Drags the map until the object is on screen. The finger moves across the screen, as a real
// one does, whatever the camera does under it.
inline void ShowOnTheMap(rt::Driver& d, rt::GameObject* o) {
    rt::GameObject* cam = rt::World::FindPath("Main Camera");
    float half = cam->GetComponent<rt::Camera>()->HalfWidth();
    for (int i = 0; i < 8 && std::abs(rt::ColliderBounds(o).Center().x - cam->position().x) > half - 1; ++i) {
        float dx = rt::ColliderBounds(o).Center().x - cam->position().x;
        float step = std::clamp(dx * 0.5f, -half * 0.6f, half * 0.6f);
        rt::Vec2 from = rt::WorldToScreen({cam->position().x + step, 0});
        rt::Vec2 to = rt::WorldToScreen({cam->position().x - step, 0});
        d.ScreenDown(from);
        for (int f = 1; f <= 20; ++f) d.ScreenMove(from + (to - from) * (f / 20.0f));
        d.ScreenUp();
        d.Seconds(1);
    }
}

// Drags the map until the object is on screen, then taps it.
inline void TapOnTheMap(rt::Driver& d, rt::GameObject* o) {
    ShowOnTheMap(d, o);
    d.Tap(rt::ColliderBounds(o).Center());
}

// Waits until the map takes taps: its showing over, and a rate-us popup that falls due on the
// way answered "later", as a grown-up would.
inline ::testing::AssertionResult WaitForTheFreeMap(rt::Driver& d, float timeout = 15) {
    auto popupDue = [] {
        RateUsScript* r = RateUsScript::instance.get();
        return r && (r->IsInvoking("ShowRateUsPopUp") || r->popUpShown());
    };
    if (!d.Until([&] { return Map() && !Map()->stopped() && !popupDue(); }, timeout)) {
        RateUsScript* r = RateUsScript::instance.get();
        if (!r || !r->popUpShown()) return ::testing::AssertionFailure() << "the map never came free";
        rt::GameObject* panel = rt::World::FindPath("RateUs/Panel");
        if (!d.Until([&] { return panel && panel->activeInHierarchy(); }, 2))
            return ::testing::AssertionFailure() << "the rate-us popup never opened";
        d.TapWidget("RateUs/Panel/LaterButton");
        if (!d.Until([&] { return !Map()->stopped() && !popupDue(); }, timeout))
            return ::testing::AssertionFailure() << "the map never came free after the rate-us popup";
    }
    return ::testing::AssertionSuccess();
}

// A level of a chain: its scene, and the input-only player that plays it to its next button.
struct Level {
    std::string scene;
    std::function<bool(rt::Driver&)> play;
};
template <class Play>
Level LevelOf(std::string scene = Play::kScene) {
    return {std::move(scene), [](rt::Driver& d) {
                Play play(d);
                return play.PlayToTheNextButton();
            }};
}

// Taps the place on the free map and waits for the first level of its chain.
inline ::testing::AssertionResult OpenPlace(rt::Driver& d, const std::string& itemPath, const std::string& firstScene) {
    if (auto free = WaitForTheFreeMap(d); !free) return free;
    rt::GameObject* item = rt::World::FindPath(itemPath);
    if (!item) return ::testing::AssertionFailure() << "no map item " << itemPath;
    TapOnTheMap(d, item);
    if (!d.Until([&] { return d.SceneName() == "LoadingScene"; }, 3))
        return ::testing::AssertionFailure() << "a tap on " << itemPath << " opened nothing";
    if (!d.Until([&] { return d.SceneName() == firstScene; }, 8))
        return ::testing::AssertionFailure() << itemPath << " led to '" << d.SceneName() << "', not '" << firstScene << "'";
    return ::testing::AssertionSuccess();
}

// Plays every level of a chain in turn, each next button leading through the loading screen to
// the next level and the last one's to the map; only the last level finishes the chain.
inline ::testing::AssertionResult PlayChain(rt::Driver& d, const std::vector<Level>& chain) {
    for (size_t i = 0; i < chain.size(); ++i) {
        const Level& level = chain[i];
        if (d.SceneName() != level.scene)
            return ::testing::AssertionFailure() << "in '" << d.SceneName() << "', not '" << level.scene << "'";
        if (!level.play(d)) return ::testing::AssertionFailure() << "'" << level.scene << "' was not played to its end";
        const bool last = i + 1 == chain.size();
        if (int complete = rt::Settings::GetInt("LevelComplete"); complete != (last ? 1 : 0))
            return ::testing::AssertionFailure() << "after '" << level.scene << "' \"LevelComplete\" is " << complete;
        const std::string next = last ? kMap : chain[i + 1].scene;
        if (!NextButtonTo(d, next))
            return ::testing::AssertionFailure() << "the next button of '" << level.scene << "' led to '"
                                                 << d.SceneName() << "', not '" << next << "'";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace journey
