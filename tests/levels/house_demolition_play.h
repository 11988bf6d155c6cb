#pragma once
// Plays the house demolition level through input alone, the way a child would: arrow buttons
// steering the hook onto each fallen tree, each bomb dragged onto a ring on the house, and a tap
// on the detonator's plunger. Shared by the playthrough test, the edge cases and the benchmark.
#include <cmath>
#include <string>

#include "engine/physics/physics_2d.h"
#include "levels/house_demolition_script.h"
#include "tests/support/level_play.h"

class HouseDemolitionPlay : public LevelPlay<HouseDemolitionScript> {
public:
    static constexpr const char* kScene = "8. House Demolition Scene";
    static constexpr const char* kLeft = "Canvas/ArrowPanels/ArrowController1/LeftButton";
    static constexpr const char* kRight = "Canvas/ArrowPanels/ArrowController1/RightButton";
    static constexpr const char* kUp = "Canvas/ArrowPanels/ArrowController/UpButton";
    static constexpr const char* kDown = "Canvas/ArrowPanels/ArrowController/DownButton";

    using LevelPlay::LevelPlay;

    bool WaitForCrane(float timeout = 30) {
        return d.Until([&] { return level()->gameStart && level()->moveCrane; }, timeout);
    }

    // Holds the arrow toward a point until the crane is within `near` of it (x only).
    bool SteerToX(float x, float timeout = 15) {
        rt::GameObject* crane = level()->crane.get();
        if (std::abs(crane->position().x - x) <= 0.3f) return true;
        bool right = x > crane->position().x;
        d.PressWidget(right ? kRight : kLeft);
        bool there = d.Until([&] { return right ? crane->position().x >= x - 0.1f : crane->position().x <= x + 0.1f; },
                             timeout);
        d.ReleaseWidget();
        return there;
    }

    // Steers the hook over the first tree of the list and down until the tree is lifted away.
    bool LiftTrees(float perTreeTimeout = 20) {
        while (!level()->fallenTrees.empty()) {
            if (!d.Until([&] { return level()->moveCrane; }, perTreeTimeout)) return false;
            rt::ObjectRef tree = level()->fallenTrees.front();
            size_t before = level()->fallenTrees.size();
            if (!SteerToX(rt::ColliderBounds(tree.get()).Center().x, perTreeTimeout)) return false;
            d.PressWidget(kDown);
            bool lifting = d.Until([&] { return !level()->moveCrane; }, perTreeTimeout);
            d.ReleaseWidget();
            if (!lifting) return false;
            int frame = 0;
            if (!d.Until([&] {
                    if (++frame == 50) Shot("lift-" + std::to_string(before));
                    return level()->fallenTrees.size() < before;
                }, perTreeTimeout))
                return false;
        }
        return true;
    }

    bool WaitForBomb(float timeout = 40) {
        return d.Until([&] { return level()->useBombs && !level()->stop; }, timeout);
    }

    // Drags each waiting bomb onto the first free ring.
    bool PlaceBombs(float perBombTimeout = 10) {
        while (level()->useBombs) {
            if (!WaitForBomb(perBombTimeout)) return false;
            size_t before = level()->bombs.size();
            rt::Vec2 from = level()->bombs.front()->position().xy();
            rt::Vec2 to = level()->bombsArea.front()->position().xy();
            d.PointerDown(from);
            if (level()->selectedItem != level()->bombs.front()) return false;
            for (int i = 1; i <= 20 && level()->selectedItem; ++i) {
                d.PointerMove(from + (to - from) * (i / 20.0f));
                if (i == 12 && before == 3) Shot("drag");
            }
            d.PointerUp();
            if (!d.Until([&] { return level()->bombs.size() < before || level()->explodeBombs; }, perBombTimeout))
                return false;
        }
        return true;
    }

    bool WaitForDetonator(float timeout = 10) {
        return d.Until([&] { return level()->explodeBombs && !level()->stop; }, timeout);
    }

    // Taps the plunger of the detonator.
    bool Detonate() {
        rt::GameObject* plunger = level()->tnt->GetChild(0);
        d.Tap(rt::ColliderBounds(plunger).Center());
        return !level()->explodeBombs;
    }

    bool PlayToTheNextButton() override {
        return level() && WaitForCrane() && LiftTrees() && WaitForBomb() && PlaceBombs() && WaitForDetonator() &&
               Detonate() && WaitForNextButton();
    }
};
