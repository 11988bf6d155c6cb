#pragma once
// Plays the lawn level through input alone, the way a child would: the drive button held until
// the lawn is cut, each seed packet dragged onto a pot, and the can dragged onto each pot.
// Shared by the playthrough test, the lawn's edge cases and the benchmark.
#include <string>
#include <vector>

#include "engine/physics/physics_2d.h"
#include "levels/lawnmower_script.h"
#include "tests/support/level_play.h"

class LawnPlay : public LevelPlay<LawnmowerScript> {
public:
    static constexpr const char* kScene = "4. Amusement Lawn Scene";
    static constexpr const char* kDriveButton = "Canvas/DriveButton";
    static constexpr float kBelowPots = -3.2f;  // a height on the lawn clear of every pot

    using LevelPlay::LevelPlay;

    static rt::GameObject* Pot(int i) { return rt::World::FindPath("Pots/Pot" + std::to_string(i + 1)); }

    bool WaitForMowing(float timeout = 15) {
        return d.Until([&] { return level()->gameStart; }, timeout);
    }

    // Holds the drive button until every row is cut.
    bool Mow(float timeout = 40) {
        d.PressWidget(kDriveButton);
        bool done = d.Until([&] { return level()->direction.empty(); }, timeout);
        d.ReleaseWidget();
        return done;
    }

    // Waits until the child may take the next packet or the can.
    bool WaitForTool(float timeout = 15) {
        return d.Until([&] { return !level()->stop && !level()->selectedItem; }, timeout);
    }

    // Drags `o` from the middle of its collider to the middle of the pot's, and holds it there
    // until the level takes it; false when it was not taken. The way goes down onto the lawn,
    // across below the pots and up, so that no other pot is touched on the way.
    bool DragOnto(rt::GameObject* o, rt::GameObject* pot, float timeout = 3) {
        rt::Vec2 from = rt::ColliderBounds(o).Center();
        rt::Vec2 to = rt::ColliderBounds(pot).Center();
        d.PointerDown(from);
        if (!(level()->selectedItem == rt::ObjectRef(o))) {
            d.PointerUp();
            return false;
        }
        const rt::Vec2 way[] = {from, {from.x, kBelowPots}, {to.x, kBelowPots}, to};
        for (int leg = 0; leg < 3; ++leg)
            for (int i = 1; i <= 12 && level()->selectedItem; ++i)
                d.PointerMove(way[leg] + (way[leg + 1] - way[leg]) * (i / 12.0f));
        bool taken = d.Until([&] { return !level()->selectedItem; }, timeout);
        d.PointerUp();
        return taken;
    }

    // Sows the next packet into pot `i` (0-based, scene order).
    bool Sow(int i) {
        if (!WaitForTool() || level()->seeds.empty()) return false;
        return DragOnto(level()->seeds.front().get(), Pot(i));
    }

    // Waters pot `i`.
    bool Water(int i) {
        if (!WaitForTool()) return false;
        return DragOnto(level()->waterCan.get(), Pot(i));
    }

    // The whole level: mow, sow and water the pots in the given orders, up to the next button.
    bool PlayToTheNextButton() override { return PlayToTheNextButton({0, 1, 2}, {0, 1, 2}); }
    bool PlayToTheNextButton(std::vector<int> sowOrder, std::vector<int> waterOrder) {
        if (!level() || !WaitForMowing() || !Mow()) return false;
        for (int i : sowOrder)
            if (!Sow(i)) return false;
        for (int i : waterOrder)
            if (!Water(i)) return false;
        return WaitForNextButton();
    }

};
