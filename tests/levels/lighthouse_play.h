#pragma once
// Plays the lighthouse level through input alone, the way a child would: the arrow buttons put
// the crane's hook on each fallen tree; in the popup the shovel is dragged onto each heap and
// then into the mixer, and the watering can over the mixer; the cement tool is dragged into the
// bucket, onto a crack, and rubbed up and down until the crack is filled, crack after crack.
// Shared by the playthrough test, the edge cases and the benchmark.
#include <cmath>
#include <functional>
#include <string>

#include "engine/physics/physics_2d.h"
#include "engine/render/sprite_renderer.h"
#include "levels/light_house_script.h"
#include "tests/support/level_play.h"

class LighthousePlay : public LevelPlay<LightHouseScript> {
public:
    static constexpr const char* kScene = "14. LightHouse Scene";
    static constexpr const char* kLeft = "Canvas/ArrowPanels/ArrowController1/LeftButton";
    static constexpr const char* kRight = "Canvas/ArrowPanels/ArrowController1/RightButton";
    static constexpr const char* kDown = "Canvas/ArrowPanels/ArrowController/DownButton";

    using LevelPlay::LevelPlay;

    static rt::Vec2 At(const rt::GameObject* o) { return o->position().xy(); }
    static rt::Vec2 Centre(const rt::GameObject* o) { return rt::ColliderBounds(o).Center(); }
    rt::GameObject* Hook() const { return level()->crane->GetChild(0); }
    rt::GameObject* Mouth() const { return level()->cementMixerForPopUp->GetChild(0)->GetChild(0); }
    rt::GameObject* Tool() const { return level()->cementTool.get(); }
    rt::GameObject* ToolBlade() const { return Tool()->GetChild(1); }
    float PatchAlpha(const rt::ObjectRef& crack) const {
        return crack->GetChild(0)->GetComponent<rt::SpriteRenderer>()->color.a;
    }

    bool WaitForSteering(float timeout = 30) {
        return d.Until([&] { return level()->gameStart && level()->moveCrane; }, timeout);
    }
    // The child may pick something up (a task's texts have gone, or a step's sequence ended).
    bool WaitForHands(float timeout = 30) {
        return d.Until([&] { return !level()->stop && !level()->selectedItem; }, timeout);
    }

    bool Hold(const char* arrow, const std::function<bool()>& done, float timeout) {
        d.PressWidget(arrow);
        bool ok = d.Until([&] { return done() || !level()->moveCrane; }, timeout);
        d.ReleaseWidget();
        return ok;
    }

    // Steers the hook over the tree's middle, then down until the crane takes over.
    bool SteerOnto(rt::GameObject* tree, float timeout = 20) {
        float x = Centre(tree).x;
        if (std::abs(Centre(Hook()).x - x) > 0.3f) {
            bool right = x > Centre(Hook()).x;
            if (!Hold(right ? kRight : kLeft, [&] {
                    float hx = Centre(Hook()).x;
                    return right ? hx >= x - 0.1f : hx <= x + 0.1f;
                }, timeout))
                return false;
        }
        if (level()->moveCrane) Hold(kDown, [] { return false; }, timeout);
        return !level()->moveCrane;
    }

    bool LiftTrees() {
        while (!level()->fallenTrees.empty()) {
            if (!WaitForSteering()) return false;
            size_t before = level()->fallenTrees.size();
            if (!SteerOnto(level()->fallenTrees.front().get())) return false;
            if (!d.Until([&] { return level()->fallenTrees.size() < before; }, 20)) return false;
        }
        return true;
    }

    // Drags `o` by its own point so that `part` (o itself or a child) comes over `target`.
    void DragOnto(rt::GameObject* o, rt::GameObject* part, rt::GameObject* target, bool release = true) {
        rt::Vec2 from = At(o);
        rt::Vec2 to = from + (Centre(target) - Centre(part));
        d.Drag(from, to, 24, release);
    }

    bool MakeCement() {
        LightHouseScript* l = level();
        if (!d.Until([&] { return l->useShovel && !l->stop; }, 40)) return false;
        while (!l->itemsToPut.empty()) {
            size_t before = l->itemsToPut.size();
            rt::GameObject* shovel = l->shovel.get();
            DragOnto(shovel, shovel->GetChild(0), l->itemsToPut.front().get());
            if (!d.Until([&] { return l->pourItem && !l->stop; }, 20)) return false;
            if (before == 3) Shot("lighthouse-loaded");
            DragOnto(shovel, shovel->GetChild(0), Mouth());
            if (!d.Until([&] { return l->itemsToPut.size() < before && !l->stop; }, 20)) return false;
        }
        if (!d.Until([&] { return l->useWaterCan && !l->stop; }, 20)) return false;
        rt::GameObject* can = l->waterCan.get();
        DragOnto(can, can, Mouth());
        return d.Until([&] { return !l->useWaterCan; }, 20);
    }

    // Loads the tool in the bucket, puts it on the first crack of the list and rubs it full.
    bool FillCrack(bool shotWhileRubbing = false) {
        LightHouseScript* l = level();
        if (!WaitForHands() || l->applyCement) return false;
        DragOnto(Tool(), ToolBlade(), l->cementBucket.get());
        if (!d.Until([&] { return l->applyCement && !l->stop; }, 20)) return false;
        rt::ObjectRef crack = l->crackArea.front();
        DragOnto(Tool(), ToolBlade(), crack.get());
        if (!d.Until([&] { return l->moveTool && !l->stop; }, 20)) return false;
        size_t before = l->crackArea.size();
        return Rub([&] { return l->crackArea.size() < before || !l->moveTool; }, 30, shotWhileRubbing);
    }

    // Holds the tool on its crack and moves the pointer steadily up and down its range until
    // `done`; a frame for each move.
    bool Rub(const std::function<bool()>& done, float timeout, bool shot = false) {
        LightHouseScript* l = level();
        rt::Vec2 grip = At(Tool());
        int i = l->index;
        float top = l->cementToolMaxY[i], bottom = l->cementToolMinY[i];
        d.PointerDown(grip);
        float y = grip.y, step = -0.04f;
        int frames = static_cast<int>(timeout * 60);
        for (int f = 0; f < frames && !done(); ++f) {
            y += step;
            if (y <= bottom || y >= top) step = -step;
            d.PointerMove({grip.x, y});
            if (shot && f == 60) Shot("lighthouse-rubbing");
        }
        d.PointerUp();
        return done();
    }

    bool FillCracks() {
        for (size_t n = level()->crackArea.size(); n > 0; --n)
            if (!FillCrack()) return false;
        return true;
    }

    bool PlayToTheNextButton() override {
        return level() && LiftTrees() && MakeCement() && d.Until([&] { return level()->useCementTool; }, 40) &&
               FillCracks() && WaitForNextButton();
    }
};
