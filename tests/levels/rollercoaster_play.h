#pragma once
// Plays the rollercoaster level through input alone, the way a child would: the broken track
// tapped, the broken planks tapped away, each new plank dragged onto its place, each screw into
// a hole, the screwdriver onto each screw and its handle turned clockwise round and round.
// Shared by the playthrough, the rollercoaster's edge cases, the park journey and the benchmark.
#include <cmath>
#include <functional>

#include "engine/physics/physics_2d.h"
#include "levels/rollercoaster_repairing_script.h"
#include "tests/support/level_play.h"

class RollercoasterPlay : public LevelPlay<RollercoasterRepairingScript> {
public:
    static constexpr const char* kScene = "7. Amusement Rollercoaster Scene";
    static constexpr float kTurnStep = 4;  // degrees the pointer goes round the handle per frame

    using LevelPlay::LevelPlay;

    static rt::Vec2 Middle(const rt::GameObject* o) { return rt::ColliderBounds(o).Center(); }

    // Waits until the child may touch something again.
    bool WaitFor(const std::function<bool()>& phase, float timeout = 15) {
        return d.Until([&] { return phase() && !level()->stop && !level()->selectedItem; }, timeout);
    }

    bool OpenRepairView() {
        if (!WaitFor([&] { return bool(level()->repairingArea); })) return false;
        d.Tap(Middle(level()->repairingArea.get()));
        return bool(level()->repairingPopUp->activeSelf());
    }

    bool TapBrokenPlanks() {
        while (!level()->brokenPlanks.empty()) {
            if (!WaitFor([&] { return level()->removePlank; })) return false;
            size_t before = level()->brokenPlanks.size();
            d.Tap(Middle(level()->brokenPlanks.front().get()));
            if (!d.Until([&] { return level()->brokenPlanks.size() < before; }, 5)) return false;
        }
        return true;
    }

    // Presses on `o` at `grab`, moves the pointer in steps by `by`, and holds until the level
    // lets go of it; false when it was not taken or never let go.
    bool DragBy(rt::GameObject* o, rt::Vec2 grab, rt::Vec2 by, int steps = 20, float timeout = 3) {
        d.PointerDown(grab);
        if (!(level()->selectedItem == rt::ObjectRef(o))) {
            d.PointerUp();
            return false;
        }
        for (int i = 1; i <= steps && level()->selectedItem; ++i) d.PointerMove(grab + by * (i / float(steps)));
        bool taken = d.Until([&] { return !level()->selectedItem; }, timeout);
        d.PointerUp();
        return taken;
    }

    bool PlacePlanks() {
        for (size_t i = 0; i < level()->planksTemp.size(); ++i) {
            if (!WaitFor([&] { return level()->putPlanks; })) return false;
            rt::GameObject* plank = level()->newPlanks.front().get();
            rt::GameObject* place = level()->planksArea.front().get();
            rt::Vec2 grab = plank->position().xy();
            if (!DragBy(plank, grab, place->position().xy() - grab)) return false;
        }
        return true;
    }

    bool PutScrews() {
        while (!level()->screws.empty()) {
            if (!WaitFor([&] { return level()->useScrews; })) return false;
            rt::GameObject* screw = level()->screws.front().get();
            size_t before = level()->screws.size();
            rt::Vec2 grab = Middle(screw);
            if (!DragBy(screw, grab, level()->screwArea.front()->position().xy() - grab)) return false;
            if (!d.Until([&] { return level()->screws.size() < before; }, 3)) return false;
        }
        return true;
    }

    // Drags the screwdriver's tip onto the first hole still loose.
    bool ScrewDriverOntoNextHole() {
        if (!WaitFor([&] { return level()->useScrewDriver; })) return false;
        rt::GameObject* sd = level()->screwDriver.get();
        rt::Vec2 grab = Middle(sd);
        rt::Vec2 tip = Middle(sd->GetChild(0));
        return DragBy(sd, grab, level()->screwArea.front()->position().xy() - tip);
    }

    bool HandleUp() const {
        rt::GameObject* h = level()->screwdriverFrontView.get();
        return h && h->activeInHierarchy();
    }

    // Takes the handle by its knob and goes round it clockwise (`frames` moves at most, 0 for
    // until the screw is tight); `clockwise` false goes the other way.
    void TurnHandle(int frames = 0, bool clockwise = true) {
        rt::GameObject* h = level()->screwdriverFrontView.get();
        rt::Vec2 c = h->position().xy();
        float a = h->rotation();
        const float kRad = 0.0174532925f;
        d.PointerDown(c + rt::Vec2{std::cos(a * kRad), std::sin(a * kRad)} * 0.9f);
        for (int i = 0; (frames == 0 || i < frames) && i < 400 && HandleUp(); ++i) {
            a += clockwise ? -kTurnStep : kTurnStep;
            d.PointerMove(c + rt::Vec2{std::cos(a * kRad), std::sin(a * kRad)} * 0.9f);
        }
        d.PointerUp();
    }

    bool TightenScrews() {
        if (!WaitFor([&] { return level()->useScrewDriver; })) return false;
        while (!level()->screwArea.empty() && level()->useScrewDriver) {
            size_t before = level()->screwArea.size();
            if (!ScrewDriverOntoNextHole()) return false;
            if (!d.Until([&] { return HandleUp(); }, 3)) return false;
            TurnHandle();
            if (level()->screwArea.size() != before - 1) return false;
        }
        return true;
    }

    bool PlayToTheNextButton() override {
        return level() && OpenRepairView() && TapBrokenPlanks() && PlacePlanks() && PutScrews() &&
               TightenScrews() && WaitForNextButton();
    }
};
