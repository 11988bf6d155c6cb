#pragma once
// Plays the castle inflation level through input alone, the way a child would: the zip dragged
// to the left end of the bag, a tap on the castle, and a tap on the pump's rod for every stroke.
// Shared by the playthrough test, the castle's edge cases and the benchmark.
#include "engine/physics/physics_2d.h"
#include "levels/castle_inflation_script.h"
#include "tests/support/level_play.h"

class CastlePlay : public LevelPlay<CastleInflationScript> {
public:
    static constexpr const char* kScene = "5. Amusement Castle Scene";

    using LevelPlay::LevelPlay;

    static rt::Vec2 Middle(const rt::GameObject* o) { return rt::ColliderBounds(o).Center(); }

    bool WaitForZip(float timeout = 15) {
        return d.Until([&] { return level()->useZip && !level()->stop; }, timeout);
    }

    // Takes the zip and pulls it to the left in `steps` moves; `release` lets go at the end.
    void PullZip(float distance, int steps = 30, bool release = true) {
        rt::Vec2 from = Middle(level()->zip.get());
        d.PointerDown(from);
        for (int i = 1; i <= steps; ++i) d.PointerMove(from - rt::Vec2{distance * i / steps, 0});
        if (release) d.PointerUp();
    }

    bool OpenBag() {
        if (!WaitForZip()) return false;
        PullZip(8);
        return d.Until([&] { return level()->tapCastle; }, 3);
    }

    bool TapCastleOut(float timeout = 8) {
        d.Tap(Middle(level()->castle.get()));
        return d.Until([&] { return level()->inflateCastle && !level()->stop; }, timeout);
    }

    // One stroke of the pump; true when the rod is ready again, or the castle is full.
    bool Stroke(float timeout = 5) {
        size_t before = level()->castleSprite.size();
        d.Tap(Middle(level()->pumpRod.get()));
        if (level()->castleSprite.size() != before || !level()->stop) return false;
        return d.Until([&] {
            return level()->castleSprite.size() == before - 1 && (!level()->stop || !level()->inflateCastle);
        }, timeout);
    }

    bool PumpUp() {
        while (!level()->castleSprite.empty())
            if (!Stroke()) return false;
        return true;
    }

    bool PlayToTheNextButton() override {
        return level() && OpenBag() && TapCastleOut() && PumpUp() && WaitForNextButton();
    }

};
