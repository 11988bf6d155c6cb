#pragma once
// Plays the house decoration level through input alone, the way a child would: a tap on a colour
// button, a tap on the tick, and each decoration dragged onto its place on the house. Shared by
// the playthrough test, the edge cases and the benchmark.
#include <string>

#include "engine/physics/physics_2d.h"
#include "levels/house_decoration_script.h"
#include "tests/support/level_play.h"

class HouseDecorationPlay : public LevelPlay<HouseDecorationScript> {
public:
    static constexpr const char* kScene = "11. House Decoration Scene";
    static constexpr const char* kTick = "Canvas/TickButton";

    using LevelPlay::LevelPlay;

    static std::string ColourButton(int index) {
        return "Canvas/ColourPanelHolder/ColourPanel/ColourScroll/Content/Colour" + std::to_string(index + 1);
    }

    // The panel has run through its colours and the tick is there.
    bool WaitForColours(float timeout = 20) {
        return d.Until([&] { return level()->tickButton->activeInHierarchy() && !level()->houseColorContent.empty(); },
                       timeout);
    }

    void PickColour(int index) { d.TapWidget(ColourButton(index)); }

    bool Confirm() {
        d.TapWidget(kTick);
        return WaitForDecoration();
    }

    bool WaitForDecoration(float timeout = 10) {
        return d.Until([&] { return !level()->stop && !level()->itemsToPut.empty(); }, timeout);
    }

    // Drags the waiting decoration by its centre to a world point in small steps.
    void DragTo(rt::Vec2 to, int steps = 24) {
        rt::GameObject* item = level()->itemsToPut.front().get();
        rt::Vec2 from = rt::ColliderBounds(item).Center();
        d.PointerDown(from);
        for (int i = 1; i <= steps && level()->selectedItem; ++i) d.PointerMove(from + (to - from) * (i / float(steps)));
        d.PointerUp();
    }

    // Each decoration in turn onto its place.
    bool PutDecorations(float perItem = 10) {
        while (!level()->itemsToPut.empty()) {
            size_t before = level()->itemsToPut.size();
            if (!WaitForDecoration(perItem)) return false;
            if (before == 3) Shot("decoration");
            DragTo(rt::ColliderBounds(level()->itemsArea.front().get()).Center());
            if (!d.Until([&] { return level()->itemsToPut.size() < before; }, perItem)) return false;
        }
        return true;
    }

    bool PlayToTheNextButton() override {
        if (!level() || !WaitForColours()) return false;
        PickColour(2);
        return Confirm() && PutDecorations() && WaitForNextButton();
    }
};
