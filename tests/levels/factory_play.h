#pragma once
// Plays the factory rescue level through input alone, the way a child would: race buttons held
// toward each rock, arrow buttons steering the hook onto each tree, the hose dragged over the
// fire and wiggled. Shared by the playthrough test, the factory edge cases and the benchmark.
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "levels/factory_rescue_script.h"
#include "tests/support/level_play.h"

// Records the main camera's x as drawn on every frame (its LateUpdate runs after the level's).
class CameraWatch : public rt::Component {
    RT_COMPONENT(CameraWatch)
public:
    std::vector<float> xs;
    void LateUpdate() override {
        if (rt::GameObject* cam = rt::World::FindPath("Main Camera")) xs.push_back(cam->position().x);
    }
    // The largest move in one frame, and the largest change of that move from one frame to the
    // next (a camera that starts or stops at once, or jumps, shows a large change).
    float LargestStep() const {
        float m = 0;
        for (size_t i = 1; i < xs.size(); ++i) m = std::max(m, std::abs(xs[i] - xs[i - 1]));
        return m;
    }
    float LargestKick() const {
        float m = 0;
        for (size_t i = 2; i < xs.size(); ++i) m = std::max(m, std::abs((xs[i] - xs[i - 1]) - (xs[i - 1] - xs[i - 2])));
        return m;
    }
};

class FactoryPlay : public LevelPlay<FactoryRescueScript> {
public:
    static constexpr const char* kScene = "3. Factory Rescue Scene";
    static constexpr const char* kRaceLeft = "Canvas/RaceButtons/RaceLeftButton";
    static constexpr const char* kRaceRight = "Canvas/RaceButtons/RaceRightButton";
    static constexpr const char* kLeft = "Canvas/ArrowPanels/ArrowController1/LeftButton";
    static constexpr const char* kRight = "Canvas/ArrowPanels/ArrowController1/RightButton";
    static constexpr const char* kUp = "Canvas/ArrowPanels/ArrowController/UpButton";
    static constexpr const char* kDown = "Canvas/ArrowPanels/ArrowController/DownButton";

    using LevelPlay::LevelPlay;

    bool WaitForDriving(float timeout = 30) {
        return d.Until([&] { return level()->gameStart && level()->moveTruck; }, timeout);
    }

    // Holds the race button toward the nearest rock until the rock is gone; returns false when a
    // rock could not be reached.
    bool SmashRocks(float perRockTimeout = 12) {
        while (!level()->rocksToDestroy.empty() && level()->moveTruck) {
            rt::ObjectRef rock = Nearest();
            if (!rock) return false;
            bool right = rock->position().x > level()->truck->position().x;
            d.PressWidget(right ? kRaceRight : kRaceLeft);
            bool gone = d.Until([&] { return !rock; }, perRockTimeout);
            d.ReleaseWidget();
            if (!gone) return false;
        }
        return true;
    }

    bool WaitForCrane(float timeout = 40) {
        return d.Until([&] { return level()->moveCrane || level()->fallenTrees.empty(); }, timeout);
    }

    // Steers the hook over the first tree of the list and down until the tree is lifted.
    bool LiftTrees(float perTreeTimeout = 20) {
        while (!level()->fallenTrees.empty()) {
            if (!d.Until([&] { return level()->moveCrane; }, perTreeTimeout)) return false;
            rt::ObjectRef tree = level()->fallenTrees.front();
            size_t before = level()->fallenTrees.size();
            float target = TreeCentreX(tree.get());
            rt::GameObject* crane = level()->crane.get();
            if (std::abs(crane->position().x - target) > 0.3f) {
                bool right = target > crane->position().x;
                d.PressWidget(right ? kRight : kLeft);
                d.Until([&] { return right ? crane->position().x >= target - 0.1f : crane->position().x <= target + 0.1f; },
                        perTreeTimeout);
                d.ReleaseWidget();
            }
            d.PressWidget(kDown);
            bool lifting = d.Until([&] { return !level()->moveCrane; }, perTreeTimeout);
            d.ReleaseWidget();
            if (!lifting) return false;
            // The lifted tree stays in view across the screen while it rises out of it.
            bool inView = true;
            int frame = 0;
            bool gone = d.Until([&] {
                if (++frame == 42) Shot("lift-" + std::to_string(before));
                if (tree->activeInHierarchy()) inView = inView && InViewAcross(tree.get());
                return level()->fallenTrees.size() < before;
            }, perTreeTimeout);
            if (!gone || !inView) return false;
        }
        return true;
    }

    bool WaitForHose(float timeout = 40) {
        return d.Until([&] { return level()->taskCount == 2 && !level()->stop; }, timeout);
    }

    // Takes the hose, brings the nozzle's spray over the fire and wiggles it until the fire is out.
    bool PutOutFire(float timeout = 20) {
        FactoryRescueScript* l = level();
        rt::GameObject* hose = l->hose.get();
        rt::GameObject* fire = l->fire.get();
        rt::Vec2 grab = hose->position().xy();
        d.PointerDown(grab);
        if (!(l->selectedItem == l->hose)) return false;
        // The spray reaches about two units to the left of the hose.
        rt::Vec2 spot = fire->position().xy() + rt::Vec2{2.0f, 0.6f};
        for (int i = 1; i <= 20; ++i) d.PointerMove(grab + (spot - grab) * (i / 20.0f));
        int frames = static_cast<int>(timeout * 60);
        for (int i = 0; i < frames && l->selectedItem; ++i) {
            d.PointerMove(spot + rt::Vec2{(i % 2) ? 0.15f : -0.15f, 0});
            if (i == 80) Shot("spray");
        }
        bool out = !l->selectedItem && fire->localScale().x == 0;
        d.PointerUp();
        return out;
    }

    // The whole level the way a child plays it: every rock, every tree, the fire, up to the
    // next button. Stops at the first step that does not happen.
    bool PlayToTheNextButton() override {
        return level() && WaitForDriving() && SmashRocks() && WaitForCrane() && LiftTrees() &&
               WaitForHose() && PutOutFire() && WaitForNextButton();
    }

private:
    rt::ObjectRef Nearest() const {
        rt::ObjectRef best;
        float bestD = 1e9f;
        float x = level()->truck->position().x;
        for (const rt::ObjectRef& r : level()->rocksToDestroy) {
            if (!r) continue;
            float dist = std::abs(r->position().x - x);
            if (dist < bestD) {
                bestD = dist;
                best = r;
            }
        }
        return best;
    }
    static bool InViewAcross(rt::GameObject* o) {
        rt::GameObject* cam = rt::World::FindPath("Main Camera");
        float half = cam->GetComponent<rt::Camera>()->HalfWidth();
        rt::Bounds b = rt::ColliderBounds(o);
        return b.valid && b.min.x >= cam->position().x - half && b.max.x <= cam->position().x + half;
    }
    static float TreeCentreX(rt::GameObject* tree) {
        rt::Bounds b = rt::ColliderBounds(tree);
        return b.valid ? b.Center().x : tree->position().x;
    }
};
