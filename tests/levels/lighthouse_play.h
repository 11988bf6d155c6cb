#pragma once
// Plays the lighthouse level through input alone, the way a child would: the arrow buttons put
// the crane's hook on each fallen tree; in the popup the shovel is dragged onto each heap and
// then into the mixer, and the watering can over the mixer; the cement tool is dragged into the
// bucket, onto a crack, and rubbed up and down until the crack is filled, crack after crack; the
// brush the same way with the paint bucket; each part onto its outline; then the lamp: a tap on
// it, on the cover and on each broken light, each new light into a free socket, each wire's plug
// onto its terminal, and after the count the cover back on. Shared by the playthrough test, the
// edge cases, the whole-game journey and the benchmark.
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

    std::string shots = "lighthouse-";  // the start of each picture's name (RT_SHOTS)

    static rt::Vec2 At(const rt::GameObject* o) { return o->position().xy(); }
    static rt::Vec2 Centre(const rt::GameObject* o) { return rt::ColliderBounds(o).Center(); }
    rt::GameObject* Hook() const { return level()->crane->GetChild(0); }
    rt::GameObject* Mouth() const { return level()->cementMixerForPopUp->GetChild(0)->GetChild(0); }
    rt::GameObject* Tool() const { return level()->cementTool.get(); }
    rt::GameObject* ToolBlade() const { return Tool()->GetChild(1); }
    rt::GameObject* Brush() const { return level()->paintTool.get(); }
    rt::GameObject* BrushTip() const { return Brush()->GetChild(0); }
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
            if (before == 3) Shot(shots + "loaded");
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

    // Presses `o` in the middle of what takes the touch and moves it by `by`.
    void DragBy(rt::GameObject* o, rt::Vec2 by, bool release = true) {
        rt::Vec2 from = Centre(o);
        d.Drag(from, from + by, 24, release);
    }
    // Presses `o` in the middle of what takes the touch, so that `part` comes over `target`.
    void DragPartOnto(rt::GameObject* o, rt::GameObject* part, rt::GameObject* target, bool release = true) {
        DragBy(o, Centre(target) - Centre(part), release);
    }

    // Holds the tool on its crack and moves the pointer steadily up and down its range until
    // `done`; a frame for each move. The brush while painting, else the cement tool.
    bool Rub(const std::function<bool()>& done, float timeout, bool shot = false) {
        LightHouseScript* l = level();
        bool painting = l->usePaintTool;
        rt::GameObject* tool = painting ? Brush() : Tool();
        rt::Vec2 grip = At(tool);
        int i = l->index;
        float top = painting ? l->paintToolMaxY[i] : l->cementToolMaxY[i];
        float bottom = painting ? l->paintToolMinY[i] : l->cementToolMinY[i];
        d.PointerDown(grip);
        float y = grip.y, step = -0.04f;
        int frames = static_cast<int>(timeout * 60);
        for (int f = 0; f < frames && !done(); ++f) {
            y += step;
            if (y <= bottom || y >= top) step = -step;
            d.PointerMove({grip.x, y});
            if (shot && f == 60) Shot(shots + "rubbing");
        }
        d.PointerUp();
        return done();
    }

    bool FillCracks() {
        for (size_t n = level()->crackArea.size(); n > 0; --n)
            if (!FillCrack()) return false;
        return true;
    }

    // Dips the brush, puts it on the first crack of the list and paints it over.
    bool PaintCrack(bool shotWhileRubbing = false) {
        LightHouseScript* l = level();
        if (!WaitForHands() || l->applyPaint) return false;
        DragOnto(Brush(), BrushTip(), l->paintBucket.get());
        if (!d.Until([&] { return l->applyPaint && !l->stop; }, 20)) return false;
        DragOnto(Brush(), BrushTip(), l->crackArea.front().get());
        if (!d.Until([&] { return l->moveTool && !l->stop; }, 20)) return false;
        size_t before = l->crackArea.size();
        return Rub([&] { return l->crackArea.size() < before || !l->moveTool; }, 30, shotWhileRubbing);
    }

    bool PaintCracks() {
        LightHouseScript* l = level();
        if (!d.Until([&] { return l->usePaintTool && !l->stop; }, 40)) return false;
        for (size_t n = l->crackArea.size(); n > 0; --n)
            if (!PaintCrack(n == 1)) return false;
        return true;
    }

    bool PlaceParts() {
        LightHouseScript* l = level();
        if (!d.Until([&] { return l->putItems && !l->stop; }, 40)) return false;
        while (!l->itemsToPutOn.empty()) {
            if (!WaitForHands()) return false;
            size_t before = l->itemsToPutOn.size();
            rt::GameObject* part = l->itemsToPutOn.front().get();
            DragPartOnto(part, part, l->itemsArea.front().get());
            if (!d.Until([&] { return l->itemsToPutOn.size() < before; }, 20)) return false;
        }
        return true;
    }

    // A new light goes where its own point lies in the socket.
    void FitLightInto(rt::GameObject* socket) {
        rt::GameObject* light = level()->newLight.front().get();
        DragBy(light, Centre(socket) - At(light));
    }

    bool RepairLamp() {
        LightHouseScript* l = level();
        if (!d.Until([&] { return l->tapLight && !l->stop; }, 40)) return false;
        Shot(shots + "lamp");
        d.Tap(Centre(l->lightObject.get()));
        if (!d.Until([&] { return l->dragCover && l->removeCover && !l->stop; }, 10)) return false;
        Shot(shots + "lamp-popup");
        d.Tap(Centre(l->lightCover.get()));
        if (!d.Until([&] { return l->tapBrokenLights && !l->stop; }, 10)) return false;
        while (!l->brokenLight.empty()) {
            size_t before = l->brokenLight.size();
            d.Tap(Centre(l->brokenLight.back().get()));
            if (!d.Until([&] { return l->brokenLight.size() < before && !l->stop; }, 10)) return false;
        }
        if (!d.Until([&] { return l->dragLights && !l->stop; }, 10)) return false;
        Shot(shots + "new-lights");
        while (!l->newLight.empty()) {
            size_t before = l->newLight.size();
            FitLightInto(l->lightArea.back().get());
            if (!d.Until([&] { return l->newLight.size() < before && (!l->stop || l->dragWire); }, 10)) return false;
        }
        if (!d.Until([&] { return l->dragWire && !l->stop; }, 10)) return false;
        Shot(shots + "wires");
        while (!l->wires.empty()) {
            size_t before = l->wires.size();
            DragPartOnto(l->wires.front().get(), l->wires.front()->GetChild(0), l->wirePoints.front().get());
            if (!d.Until([&] { return l->wires.size() < before && (!l->stop || !l->dragWire); }, 10)) return false;
        }
        d.Seconds(0.55f);
        Shot(shots + "counting");
        if (!d.Until([&] { return l->dragCover && !l->removeCover && !l->stop; }, 20)) return false;
        Shot(shots + "cover-back");
        DragPartOnto(l->lightCover.get(), l->lightCover.get(), l->lightBottom.get());
        if (!d.Until([&] { return l->darkObject && l->darkObject->activeSelf(); }, 10)) return false;
        d.Seconds(0.6f);
        Shot(shots + "shining");
        return true;
    }

    bool PlayToTheNextButton() override {
        return level() && LiftTrees() && MakeCement() && d.Until([&] { return level()->useCementTool; }, 40) &&
               FillCracks() && PaintCracks() && PlaceParts() && RepairLamp() && WaitForNextButton();
    }
};
