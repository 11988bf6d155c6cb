#pragma once
// Plays the house construction level through input alone, the way a child would: a tap on the
// mixer, the shovel dragged to each pile and then to the mixer's mouth, the water can dragged to
// the mouth, a second tap on the mixer, and the arrows steering the base onto the cement.
// Shared by the playthrough test, the edge cases and the benchmark.
#include <cmath>
#include <string>

#include "engine/physics/physics_2d.h"
#include "levels/house_construction_script.h"
#include "tests/support/level_play.h"

class HouseConstructionPlay : public LevelPlay<HouseConstructionScript> {
public:
    static constexpr const char* kScene = "10. House Construction Scene";
    static constexpr const char* kLeft = "Canvas/ArrowPanels/ArrowController1/LeftButton";
    static constexpr const char* kRight = "Canvas/ArrowPanels/ArrowController1/RightButton";
    static constexpr const char* kDown = "Canvas/ArrowPanels/ArrowController/DownButton";

    using LevelPlay::LevelPlay;

    bool WaitForMixer(float timeout = 40) {
        return d.Until([&] { return level()->tapCementMixer && !level()->stop; }, timeout);
    }

    void TapMixer() { d.Tap(rt::ColliderBounds(level()->cementMixer.get()).Center()); }

    // Drags an object from its centre to a world point in small steps while it is held.
    void DragTo(rt::GameObject* o, rt::Vec2 to, int steps = 24) {
        rt::Vec2 from = rt::ColliderBounds(o).Center();
        d.PointerDown(from);
        for (int i = 1; i <= steps && level()->selectedItem; ++i) d.PointerMove(from + (to - from) * (i / float(steps)));
        d.PointerUp();
    }

    // Drags the shovel so that its blade comes onto a point.
    void DragBladeTo(rt::Vec2 to) {
        rt::GameObject* s = level()->shovel.get();
        rt::Vec2 bladeOffset = rt::ColliderBounds(s->GetChild(0)).Center() - rt::ColliderBounds(s).Center();
        DragTo(s, to - bladeOffset);
    }

    rt::Vec2 Mouth() const {
        return rt::ColliderBounds(level()->cementMixerForPopUp->GetChild(0)->GetChild(0)).Center();
    }

    bool WaitForShovel(bool full, float timeout = 20) {
        return d.Until([&] { return level()->useShovel && level()->pourItem == full && !level()->stop; }, timeout);
    }

    // Each pile in turn: the empty shovel onto it, then the full shovel into the mixer.
    bool ShovelEveryPile(float perStep = 20) {
        while (!level()->itemsToPut.empty()) {
            size_t before = level()->itemsToPut.size();
            if (!WaitForShovel(false, perStep)) return false;
            DragBladeTo(rt::ColliderBounds(level()->itemsToPut.front().get()).Center());
            if (!WaitForShovel(true, perStep)) return false;
            if (before == level()->itemsToPut.size() && before == 3) Shot("full-shovel");
            DragBladeTo(Mouth());
            if (!d.Until([&] { return level()->itemsToPut.size() < before; }, perStep)) return false;
        }
        return true;
    }

    bool PourWater(float timeout = 20) {
        if (!d.Until([&] { return level()->useWaterCan && !level()->stop; }, timeout)) return false;
        Shot("water-can");
        DragTo(level()->waterCan.get(), Mouth());
        return d.Until([&] { return !level()->useWaterCan; }, timeout);
    }

    bool MakeCement() {
        if (!WaitForMixer()) return false;
        TapMixer();
        return ShovelEveryPile() && PourWater();
    }

    bool PourTheCement() {
        if (!WaitForMixer() || !level()->pourCement) return false;
        TapMixer();
        int frame = 0;
        return d.Until([&] {
            if (++frame == 130) Shot("pouring");
            return level()->taskCount == 2;
        }, 30);
    }

    bool WaitForCrane(float timeout = 30) {
        return d.Until([&] { return level()->gameStart && level()->moveCrane; }, timeout);
    }

    // Left until the base is over the middle of the cement, then down until it is set on it.
    bool SetTheBase(float timeout = 20) {
        rt::GameObject* crane = level()->crane.get();
        float middle = rt::ColliderBounds(level()->cement.get()).Center().x;
        if (crane->position().x > middle + 0.5f) {
            d.PressWidget(kLeft);
            bool there = d.Until([&] { return crane->position().x <= middle + 0.5f; }, timeout);
            d.ReleaseWidget();
            if (!there) return false;
        }
        Shot("steer");
        d.PressWidget(kDown);
        bool down = d.Until([&] { return !level()->moveCrane; }, timeout);
        d.ReleaseWidget();
        return down;
    }

    bool PlayToTheNextButton() override {
        return level() && MakeCement() && PourTheCement() && WaitForCrane() && SetTheBase() && WaitForNextButton();
    }
};
