#pragma once
// Plays the Ferris wheel level through input alone, the way a child would: each broken car
// tapped, then the arrow buttons held to bring the car on the hook across and up or down onto
// each empty place. Shared by the playthrough, the wheel's edge cases, the park journey and the
// benchmark.
#include <cmath>
#include <string>

#include "engine/physics/physics_2d.h"
#include "levels/ferris_wheel_script.h"
#include "tests/support/level_play.h"

class FerrisPlay : public LevelPlay<FerrisWheelScript> {
public:
    static constexpr const char* kScene = "6. Amusement Ferris Wheel Scene";
    static constexpr const char* kLeft = "Canvas/ArrowPanels/ArrowController1/LeftButton";
    static constexpr const char* kRight = "Canvas/ArrowPanels/ArrowController1/RightButton";
    static constexpr const char* kUp = "Canvas/ArrowPanels/ArrowController/UpButton";
    static constexpr const char* kDown = "Canvas/ArrowPanels/ArrowController/DownButton";

    using LevelPlay::LevelPlay;

    static rt::GameObject* Place(int i) { return rt::World::FindPath("FerrisWheel/Place" + std::to_string(i + 1)); }
    static rt::Vec2 Middle(const rt::GameObject* o) { return rt::ColliderBounds(o).Center(); }

    bool WaitForTapping(float timeout = 15) {
        return d.Until([&] { return level()->tapCars && !level()->stop; }, timeout);
    }

    // Taps the broken car of every place, one after the other as a child would.
    bool TapAllCars(float perCar = 3) {
        for (int i = 0; i < 6; ++i) {
            rt::GameObject* p = Place(i);
            size_t before = level()->repairingArea.size();
            d.Tap(Middle(p));
            if (level()->repairingArea.size() != before - 1) return false;
            d.Seconds(perCar / 6);
        }
        return true;
    }

    bool WaitForSteering(float timeout = 20) {
        return d.Until([&] { return level()->gameStart && level()->moveCrane; }, timeout);
    }

    // Holds `button` until `reached` holds or the crane stops steering.
    bool Hold(const char* button, const std::function<bool()>& reached, float timeout = 10) {
        d.PressWidget(button);
        bool ok = d.Until([&] { return reached() || !level()->moveCrane; }, timeout);
        d.ReleaseWidget();
        d.Step();
        return ok;
    }

    // Steers the carried car onto the first empty place: across, then up or down.
    bool DeliverNext(float timeout = 15) {
        if (!WaitForSteering()) return false;
        rt::ObjectRef target = level()->repairingArea.front();
        size_t before = level()->repairingArea.size();
        auto dx = [&] { return Middle(target.get()).x - Middle(level()->CarriedCar()).x; };
        auto dy = [&] { return Middle(target.get()).y - Middle(level()->CarriedCar()).y; };
        if (std::abs(dx()) > 0.2f) {
            bool right = dx() > 0;
            if (!Hold(right ? kRight : kLeft, [&] { return right ? dx() <= 0.1f : dx() >= -0.1f; })) return false;
        }
        if (level()->moveCrane) {
            bool up = dy() > 0;
            if (!Hold(up ? kUp : kDown, [&] { return false; })) return false;
        }
        return d.Until([&] { return level()->repairingArea.size() < before; }, timeout);
    }

    bool PlayToTheNextButton() override {
        if (!level() || !WaitForTapping() || !TapAllCars() || !WaitForSteering()) return false;
        while (!level()->repairingArea.empty())
            if (!DeliverNext()) return false;
        return WaitForNextButton();
    }
};
