#pragma once
// Plays the fish bowl through input alone, the way a child would: the net dragged to the bowl and
// then to the basket for each fish, the drain door tapped open and shut, the pipe dragged to the
// bowl, and each new fish dragged into it. Shared by the playthrough, the edge cases and the
// benchmark.
#include <string>

#include "engine/physics/physics_2d.h"
#include "minigames/minigame2_script.h"
#include "tests/support/level_play.h"

class FishBowlPlay : public LevelPlay<Minigame2Script> {
public:
    static constexpr const char* kScene = "16. Minigame 2 Scene";
    using LevelPlay::LevelPlay;

    static rt::Vec2 Centre(const rt::GameObject* o) { return rt::ColliderBounds(o).Center(); }

    // The child may touch the next thing.
    bool WaitForTurn(float timeout = 20) {
        return d.Until([&] { return !level()->stop && !level()->selectedItem; }, timeout);
    }

    // Drags `o` from the middle of its collider towards the middle of `target`'s and holds it
    // there until the minigame takes it; false when it was not picked or not taken.
    bool DragOnto(rt::GameObject* o, rt::GameObject* target, float timeout = 3) {
        if (!o || !target || !WaitForTurn()) return false;
        rt::Vec2 from = Centre(o), to = Centre(target);
        d.PointerDown(from);
        if (!(level()->selectedItem == rt::ObjectRef(o))) {
            d.PointerUp();
            return false;
        }
        for (int i = 1; i <= 16 && level()->selectedItem; ++i) d.PointerMove(from + (to - from) * (i / 16.0f));
        bool taken = d.Until([&] { return !level()->selectedItem; }, timeout);
        d.PointerUp();
        return taken;
    }

    bool TapDoor(rt::GameObject* door) {
        if (!door || !WaitForTurn()) return false;
        d.Tap(Centre(door));
        return level()->stop;
    }

    // One fish out with the net and into the basket.
    bool CatchOne() {
        Minigame2Script* m = level();
        if (!DragOnto(m->net.get(), m->waterBowlCollider.get())) return false;
        if (!d.Until([&] { return m->putFish && !m->stop; }, 20)) return false;
        return DragOnto(m->net.get(), m->basketCollider.get());
    }

    bool CatchAll() {
        Minigame2Script* m = level();
        if (!d.Until([&] { return m->useNet && !m->stop; }, 20)) return false;
        for (size_t i = 0, n = m->fishes.size(); i < n; ++i)
            if (!CatchOne()) return false;
        return d.Until([&] { return m->closeDoor && !m->stop; }, 20);
    }

    bool Drain() {
        Minigame2Script* m = level();
        if (!TapDoor(m->doorClose.get())) return false;
        if (!d.Until([&] { return m->openDoor && !m->stop; }, 10)) return false;
        return TapDoor(m->doorOpen.get()) && d.Until([&] { return m->usePipe && !m->stop; }, 10);
    }

    bool Fill() {
        Minigame2Script* m = level();
        if (!DragOnto(m->waterPipe.get(), m->waterBowlCollider.get())) return false;
        return d.Until([&] { return m->putFishBack && !m->stop; }, 20);
    }

    bool Restock() {
        Minigame2Script* m = level();
        while (m->putFishBack) {
            if (m->newFishes.empty() || !DragOnto(m->newFishes.front().get(), m->waterBowlCollider.get())) return false;
            if (!d.Until([&] { return !m->stop || !m->putFishBack; }, 20)) return false;
        }
        return true;
    }

    bool PlayToTheNextButton() override {
        return level() && CatchAll() && Drain() && Fill() && Restock() && WaitForNextButton();
    }
};
