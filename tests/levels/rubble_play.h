#pragma once
// Plays the rubble gathering level through input alone, the way a child would: arrow buttons
// steering the empty arm onto each piece, then the loaded arm onto the truck. It reads only the
// level's fields, so it plays any scene built on the level (other pieces, truck and pictures).
// Shared by the playthrough test, the edge cases and the benchmark.
#include <cmath>
#include <string>

#include "engine/physics/physics_2d.h"
#include "levels/rubble_gathering_script.h"
#include "tests/support/level_play.h"

class RubblePlay : public LevelPlay<RubbleGatheringScript> {
public:
    static constexpr const char* kScene = "9. House Rubble Scene";
    static constexpr const char* kLeft = "Canvas/ArrowPanels/ArrowController1/LeftButton";
    static constexpr const char* kRight = "Canvas/ArrowPanels/ArrowController1/RightButton";
    static constexpr const char* kUp = "Canvas/ArrowPanels/ArrowController/UpButton";
    static constexpr const char* kDown = "Canvas/ArrowPanels/ArrowController/DownButton";

    using LevelPlay::LevelPlay;

    bool WaitForSteering(float timeout = 30) {
        return d.Until([&] { return level()->gameStart && level()->moveCrane; }, timeout);
    }

    rt::Bounds ArmBounds() const { return rt::ColliderBounds(level()->crane->GetChild(0)); }
    rt::GameObject* Bed() const { return level()->truck->GetChild(0); }

    // Holds an arrow until `done` or the machine stops being steerable (a contact took over).
    bool Hold(const char* arrow, const std::function<bool()>& done, float timeout) {
        d.PressWidget(arrow);
        bool ok = d.Until([&] { return done() || !level()->moveCrane; }, timeout);
        d.ReleaseWidget();
        return ok;
    }

    // Steers the arm over the middle of `target` and then down onto it, until a contact takes
    // the machine over.
    bool SteerOnto(rt::GameObject* target, float timeout = 20) {
        float x = rt::ColliderBounds(target).Center().x;
        float armX = ArmBounds().Center().x;
        if (std::abs(armX - x) > 0.3f) {
            bool right = x > armX;
            // Over the target's middle, or as far as the machine goes.
            if (!Hold(right ? kRight : kLeft, [&] {
                    float ax = ArmBounds().Center().x, cx = level()->crane->position().x;
                    return right ? ax >= x - 0.1f || cx >= level()->craneMaxX : ax <= x + 0.1f || cx <= level()->craneMinX;
                }, timeout))
                return false;
        }
        if (level()->moveCrane) Hold(kDown, [] { return false; }, timeout);
        return !level()->moveCrane;
    }

    // Scoops the first piece of the list and tips it into the truck, `count` times.
    bool GatherPieces(int count = 1000, float perStepTimeout = 20) {
        for (int n = 0; n < count && !level()->fallenTrees.empty(); ++n) {
            if (!WaitForSteering(perStepTimeout) || !level()->pickRubble) return false;
            size_t before = level()->rubbleInTruck.size();
            if (!SteerOnto(level()->fallenTrees.front().get(), perStepTimeout)) return false;
            if (!d.Until([&] { return level()->moveCrane && !level()->pickRubble; }, perStepTimeout)) return false;
            if (n == 0) Shot("loaded");
            if (!SteerOnto(Bed(), perStepTimeout)) return false;
            if (!d.Until([&] { return level()->rubbleInTruck.size() < before; }, perStepTimeout)) return false;
        }
        return true;
    }

    bool PlayToTheNextButton() override {
        return level() && WaitForSteering() && GatherPieces() && WaitForNextButton();
    }
};
