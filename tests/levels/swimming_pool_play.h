#pragma once
// Plays the swimming pool level through input alone, the way a child would: the dig button
// pressed for each bucket, the pool dragged into the pit, a tap on the pump motor, and each of
// the pool's things dragged onto its outline. Shared by the playthrough test, the edge cases,
// the house journey and the benchmark.
#include <string>

#include "engine/physics/physics_2d.h"
#include "engine/ui/button.h"
#include "levels/swimming_pool_digging_script.h"
#include "tests/support/level_play.h"

class SwimmingPoolPlay : public LevelPlay<SwimmingPoolDiggingScript> {
public:
    static constexpr const char* kScene = "12. Swimming Pool Construction Scene";
    static constexpr const char* kDigButton = "Canvas/DigButton";

    using LevelPlay::LevelPlay;

    bool DigButtonLive() const {
        rt::GameObject* b = level()->machineButton.get();
        return b && b->GetComponent<rt::Button>()->interactable;
    }

    // Presses the dig button for every bucket until the digger has left.
    bool Dig(float perDig = 20) {
        while (!level()->machinePosition.empty()) {
            if (!d.Until([&] { return DigButtonLive(); }, perDig)) return false;
            size_t before = level()->machinePosition.size();
            d.TapWidget(kDigButton);
            int frame = 0;
            if (!d.Until([&] {
                    if (++frame == 200 && before == 3) Shot("pour-dirt");
                    return level()->machinePosition.size() < before;
                }, perDig))
                return false;
        }
        return d.Until([&] { return level()->taskCount == 1; }, 30);
    }

    // Drags an object by its collider's centre to a world point in small steps while held.
    void DragTo(rt::GameObject* o, rt::Vec2 to, int steps = 24) {
        rt::Vec2 from = rt::ColliderBounds(o).Center();
        d.PointerDown(from);
        for (int i = 1; i <= steps && level()->selectedItem; ++i) d.PointerMove(from + (to - from) * (i / float(steps)));
        d.PointerUp();
    }

    bool WaitForPool(float timeout = 30) {
        return d.Until([&] { return level()->putPool && !level()->stop; }, timeout);
    }

    rt::Vec2 Pit() const { return rt::ColliderBounds(level()->digSite->GetChild(0)).Center(); }

    bool PutThePoolIn(float timeout = 10) {
        if (!WaitForPool()) return false;
        DragTo(level()->pool.get(), Pit());
        return d.Until([&] { return !level()->digSite->activeSelf() && !level()->stop; }, timeout);
    }

    bool FillThePool(float timeout = 20) {
        d.Tap(rt::ColliderBounds(level()->motor.get()).Center());
        if (!level()->stop) return false;
        return d.Until([&] { return level()->taskCount == 2; }, timeout);
    }

    bool WaitForThing(float timeout = 30) {
        return d.Until([&] { return level()->putItems && !level()->stop && !level()->itemsToPut.empty(); }, timeout);
    }

    bool PutTheThings(float perThing = 10) {
        while (!level()->itemsToPut.empty()) {
            size_t before = level()->itemsToPut.size();
            if (!WaitForThing(perThing)) return false;
            DragTo(level()->itemsToPut.front().get(), rt::ColliderBounds(level()->itemsOnGround.front().get()).Center());
            if (!d.Until([&] { return level()->itemsToPut.size() < before; }, perThing)) return false;
        }
        return true;
    }

    bool PlayToTheNextButton() override {
        return level() && Dig() && PutThePoolIn() && FillThePool() && WaitForThing() && PutTheThings() &&
               WaitForNextButton();
    }
};
