// The lighthouse level, tasks 5 and 6: the missing parts dragged onto their outlines, then the
// lamp mended in its popup. A tap on the lamp opens the popup; a tap takes the cover off; a tap
// on each broken light takes it out; the new lights are dragged into any free socket; the two
// wires of the transmitter are dragged onto their terminals; the current counts up to its
// maximum while every press waits; the cover is dragged back on, and the lighthouse shines.
#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "levels/light_house_helpers.h"
#include "levels/light_house_script.h"
#include "shell/game_manager.h"

using namespace rt;
using namespace lighthouse;

namespace {

// Matches by object pointer, so two references to the same object count as equal; a null `o` would
// match an entry whose reference is empty.
template <class T>
bool Holds(const std::vector<T>& list, const GameObject* o) {
    for (const T& entry : list)
        if (entry.get() == o) return true;
    return false;
}

void SetSpriteColor(GameObject* o, Color c) {
    if (auto* s = o ? o->GetComponent<SpriteRenderer>() : nullptr) s->color = c;
}

// The count as the child sees it: "1", "2", ... (the content keeps it whole).
std::string CountText(float amps) { return std::to_string(static_cast<long long>(std::lround(amps))); }

}  // namespace

// Throws at the first rule that fails. The routines below rely on these rules: they take the front
// of a list, or index it, without testing its size again.
void LightHouseScript::CheckLampContent() const {
    auto need = [](bool ok, const char* field, const std::string& what) {
        if (!ok) throw ContentError("", "", field, what);
    };
    need(!itemsToPutOn.empty(), "itemsToPutOn", "needs at least one part to put on");
    // Part and outline are paired by position: PlacePart takes the front of both lists and erases
    // both together.
    need(itemsArea.size() == itemsToPutOn.size(), "itemsArea",
         "needs one outline for each of the " + std::to_string(itemsToPutOn.size()) + " parts");
    need(lightObject.get() != nullptr, "lightObject", "needs the lamp of the lighthouse");
    need(lightCover.get() != nullptr, "lightCover", "needs the lamp's cover");
    need(lightBottom.get() != nullptr, "lightBottom", "needs the place of the cover on the lamp");
    need(!brokenLight.empty(), "brokenLight", "needs at least one broken light");
    need(!lightArea.empty(), "lightArea", "needs at least one socket");
    std::string sockets = " for each of the " + std::to_string(lightArea.size()) + " sockets";
    // Hints and sockets share an index and are erased together in FitLight. New lights are used
    // from the front, one per socket, so equal counts make both lists run out at the same fit.
    need(areaIndicator.size() == lightArea.size(), "areaIndicator", "needs one hint" + sockets);
    need(newLight.size() == lightArea.size(), "newLight", "needs one new light" + sockets);
    // FitLight reads wires[0] and wires[1] directly, so fewer than two would be read out of range.
    need(wires.size() == 2, "wires", "needs the transmitter's two wires");
    // The plug, not the whole wire, is what OnLampDragged tests against the terminal.
    for (const ObjectRef& w : wires)
        need(w && w->childCount() >= 1, "wires", "each wire needs its plug as first child");
    need(wirePoints.size() == wires.size(), "wirePoints", "needs one terminal for each of the two wires");
    need(wireIndicator.size() == wires.size(), "wireIndicator", "needs one hint for each of the two wires");
    // The count goes up by one and stops when it equals the maximum.
    need(maxAmps >= 1 && maxAmps == std::floor(maxAmps), "maxAmps", "must be a positive whole number");
}

void LightHouseScript::SetAnimatorsEnabled(const std::vector<ObjectRef>& list, bool on) {
    for (const ObjectRef& o : list) SetAnimatorEnabled(o.get(), on);
}

// ---- pointer ---------------------------------------------------------------------------------

GameObject* LightHouseScript::FindLampPickable(Vec3 point) {
    // Parts are offered strictly in list order: the front one can be picked, the others are
    // ignored until it has been placed and erased.
    if (putItems && !itemsToPutOn.empty())
        if (GameObject* part = itemsToPutOn.front().get(); part && IsInside(part, point)) return part;
    // `dragCover` alone does not make the cover draggable. With `removeCover` also true the cover
    // waits for a tap, which LampTap handles; with `removeCover` false it can be dragged back on.
    if (dragCover && !removeCover)
        if (GameObject* c = lightCover.get(); c && IsInside(c, point)) return c;
    if (dragLights && !newLight.empty())
        if (GameObject* l = newLight.front().get(); l && IsInside(l, point)) return l;
    if (dragWire)
        for (const ObjectRef& w : wires)
            if (IsInside(w.get(), point)) return w.get();
    return nullptr;
}

// The phase is recognised by which object was picked, not by the flags; FindLampPickable has
// already applied those.
void LightHouseScript::OnLampPicked(GameObject* o) {
    if (!itemsToPutOn.empty() && o == itemsToPutOn.front().get()) {
        if (GameObject* outline = itemsArea.empty() ? nullptr : itemsArea.front().get()) {
            if (auto* s = outline->GetComponent<SpriteRenderer>()) s->SetEnabled(true);
            SetAnimatorEnabled(outline, true);
        }
    } else if (o == lightCover.get()) {
        o->SetLocalScale(Vec3(0.8f, 0.8f, 1));
        SetActive(coverIndicator, true);
    } else if (!newLight.empty() && o == newLight.front().get()) {
        o->SetLocalScale(Vec3(0.8f, 0.8f, 1));
        for (const ObjectRef& hint : areaIndicator) SetActive(hint, true);
    } else {
        for (size_t i = 0; i < wires.size(); ++i) {
            if (wires[i].get() != o) continue;
            o->SetLocalScale(Vec3(4, 4, 1));
            // The terminal of this wire; another wire's hint from an earlier try goes.
            for (size_t k = 0; k < wireIndicator.size(); ++k) SetActive(wireIndicator[k], k == i);
            // OnLampDragged and ConnectWire find the terminal and the hint through this index.
            // Picking wires[1] stores 1 and shows hint 1 alone; once one wire is connected and
            // erased, the one left is at 0.
            index = static_cast<int>(i);
            break;
        }
    }
}

// Returns true when the drag has reached its target and a routine has taken over, false while the
// object is still being dragged. LetGo comes before the routine starts, so the object is no longer
// the selected item when its tween moves it.
bool LightHouseScript::OnLampDragged(GameObject* o) {
    if (!itemsToPutOn.empty() && o == itemsToPutOn.front().get()) {
        if (itemsArea.empty() || !Overlaps(o, itemsArea.front().get())) return false;
        LetGo();
        StartRoutine(PlacePart());
        return true;
    }
    if (!newLight.empty() && o == newLight.front().get()) {
        // The test is on the point `location`, not on the light's bounds, so a light that merely
        // touches a socket does not fit. Where sockets overlap, the first in the list wins.
        for (size_t i = 0; i < lightArea.size(); ++i) {
            if (IsInside(lightArea[i].get(), location)) {
                LetGo();
                StartRoutine(FitLight(i));
                return true;
            }
        }
        return false;
    }
    if (Holds(wires, o)) {
        size_t i = static_cast<size_t>(index);
        // The plug has to touch the terminal of this very wire; the other wire's terminal does not
        // count.
        if (i >= wirePoints.size() || !Overlaps(Child(o, 0), wirePoints[i].get())) return false;
        LetGo();
        StartRoutine(ConnectWire());
        return true;
    }
    if (o == lightCover.get() && !removeCover) {
        if (!Overlaps(o, lightBottom.get())) return false;
        LetGo();
        StartRoutine(CoverOn());
        return true;
    }
    return false;
}

// Handles the steps that need a tap and no drag. At most one step starts per tap, because each
// branch returns.
void LightHouseScript::LampTap(Vec3 point) {
    if (tapLight && IsInside(lightObject.get(), point)) {
        // Cleared at once so that the popup opens a single time. `stop` then holds until
        // OpenLightRepair runs half a second later.
        tapLight = false;
        stop = true;
        PlayClick();
        SetActive(lightIndicator, false);
        SetActive(lightRepairPopUp, true);
        Invoke("OpenLightRepair", 0.5f);
        return;
    }
    if (dragCover && removeCover && IsInside(lightCover.get(), point)) {
        StartRoutine(CoverOff());
        return;
    }
    if (tapBrokenLights) {
        for (size_t i = 0; i < brokenLight.size(); ++i) {
            if (IsInside(brokenLight[i].get(), point)) {
                StartRoutine(TakeOutBrokenLight(i));
                return;
            }
        }
    }
}

// ---- task 5: the parts -----------------------------------------------------------------------

Routine LightHouseScript::PlacePart() {
    // Copies of both references are kept because the lists lose these entries further down, after
    // the move has been awaited.
    ObjectRef part = itemsToPutOn.front();
    ObjectRef outline = itemsArea.front();
    SetAnimatorEnabled(outline.get(), false);
    // The outline shows at half opacity while the part travels, then turns opaque and takes its
    // place: the part itself is switched off on arrival.
    SetSpriteColor(outline.get(), Color{1, 1, 1, 0.5f});
    float t = GameManager::gameSpeed;
    if (GameObject* p = part.get(); p && outline) co_await Tween::Move(p, outline->position(), t);
    SetSpriteColor(outline.get(), Color{1, 1, 1, 1});
    if (GameObject* p = part.get()) {
        p->SetActive(false);
        PlayEffectAt(completePS, p->position());
    }
    PlayEffect(completeSound);
    EraseAt(itemsArea, 0);
    EraseAt(itemsToPutOn, 0);
    // The next part slides to x 3.45 at its own height, and only then is `stop` released, so it
    // cannot be picked on the way.
    if (!itemsToPutOn.empty()) {
        if (GameObject* next = itemsToPutOn.front().get())
            co_await Tween::Move(next, Vec3(3.45f, next->position().y, 0), t);
        if (!itemsToPutOn.empty()) SetAnimatorEnabled(itemsToPutOn.front().get(), true);
        stop = false;
        co_return;
    }
    // After the last part `stop` is left as it is; the level goes on through the cheer text.
    putItems = false;
    ShowCheerText();
}

// ---- task 6: the lamp ------------------------------------------------------------------------

void LightHouseScript::OpenLightRepair() {
    // Both flags true means the cover is waiting to be tapped off.
    SetActive(coverIndicator, true);
    dragCover = true;
    removeCover = true;
    stop = false;
}

Routine LightHouseScript::CoverOff() {
    // Cleared before the first wait, so a second tap on the moving cover cannot start this routine
    // again.
    dragCover = false;
    stop = true;
    PlayClick();
    SetActive(coverIndicator, false);
    if (GameObject* c = lightCover.get())
        co_await Tween::Move(c, Vec3(-15, c->position().y, 0), GameManager::gameSpeed);
    // The effect plays at the cover's place on the lamp, since the cover itself is at x -15 by
    // now.
    if (GameObject* b = lightBottom.get()) PlayEffectAt(completePS, b->position());
    PlayEffect(completeSound);
    SetAnimatorsEnabled(brokenLight, true);
    tapBrokenLights = true;
    stop = false;
}

Routine LightHouseScript::TakeOutBrokenLight(size_t i) {
    stop = true;
    // All the remaining broken lights go still at scale 1 during the removal, not just the tapped
    // one; those left are animated again at the end.
    for (const ObjectRef& light : brokenLight) {
        SetAnimatorEnabled(light.get(), false);
        if (GameObject* g = light.get()) g->SetLocalScale(Vec3(1, 1, 1));
    }
    PlayClick();
    ObjectRef light = brokenLight[i];
    // Read before the move, because the burst belongs where the light was and not at y -15 where
    // it ends.
    Vec3 was = light->position();
    co_await Tween::Move(light.get(), Vec3(was.x, -15, 0), GameManager::gameSpeed);
    PlayEffectAt(completePS, was);
    PlayEffect(completeSound);
    // The entry is looked up again by its reference after the wait, so the erase does not depend
    // on `i` still being its position.
    for (size_t k = 0; k < brokenLight.size(); ++k)
        if (brokenLight[k] == light) {
            EraseAt(brokenLight, k);
            break;
        }
    if (!brokenLight.empty()) {
        SetAnimatorsEnabled(brokenLight, true);
        stop = false;
        co_return;
    }
    tapBrokenLights = false;
    if (!newLight.empty())
        if (GameObject* first = newLight.front().get())
            co_await Tween::Move(first, Vec3(3.45f, first->position().y, 0), GameManager::gameSpeed);
    if (!newLight.empty()) SetAnimatorEnabled(newLight.front().get(), true);
    // Set only after the first new light has arrived and its animator runs.
    dragLights = true;
    stop = false;
}

Routine LightHouseScript::FitLight(size_t socket) {
    for (const ObjectRef& hint : areaIndicator) SetActive(hint, false);
    ObjectRef light = newLight.front();
    float t = GameManager::gameSpeed;
    // The socket's position is read before the wait and reused for the effect; the socket leaves
    // the list below.
    Vec3 at = lightArea[socket]->position();
    if (GameObject* l = light.get()) co_await Tween::Move(l, at, t);
    SetSpritesLayer(light.get(), kDefaultLayer, true);
    PlayEffectAt(completePS, at);
    PlayEffect(completeSound);
    // The light goes from the front, but socket and hint go by the chosen index. With three
    // sockets and a fit in socket 1, the former 0 and 2 remain as 0 and 1, still paired with their
    // hints.
    EraseAt(newLight, 0);
    EraseAt(areaIndicator, socket);
    EraseAt(lightArea, socket);
    if (!newLight.empty()) {
        if (GameObject* next = newLight.front().get()) co_await Tween::Move(next, Vec3(3.45f, next->position().y, 0), t);
        if (!newLight.empty()) SetAnimatorEnabled(newLight.front().get(), true);
        stop = false;
        co_return;
    }
    // Every socket has its light: the transmitter comes up with its wires, to their places in the
    // popup wherever the popup stands.
    if (GameObject* tr = transmitter.get()) co_await Tween::MoveLocal(tr, Vec3(tr->localPosition().x, -2.35f, 0), t);
    // Not awaited, so both wires rise together; they share the duration `t`, and waiting for the
    // second covers the first.
    if (GameObject* w0 = wires[0].get()) Tween::MoveLocal(w0, Vec3(w0->localPosition().x, -8, 0), t);
    if (GameObject* w1 = wires[1].get()) co_await Tween::MoveLocal(w1, Vec3(w1->localPosition().x, -8, 0), t);
    SetAnimatorsEnabled(wires, true);
    dragLights = false;
    dragWire = true;
    stop = false;
}

Routine LightHouseScript::ConnectWire() {
    size_t i = static_cast<size_t>(index);
    ObjectRef wire = wires[i];
    ObjectRef terminal = wirePoints[i];
    SetActive(wireIndicator[i], false);
    Vec3 at = terminal->position();
    // The wire's own position ends `kPlugHeight` below the terminal, not on it.
    if (GameObject* w = wire.get()) co_await Tween::Move(w, Vec3(at.x, at.y - kPlugHeight, 0), GameManager::gameSpeed);
    SetSpritesLayer(wire.get(), kDefaultLayer, true);
    PlayEffectAt(completePS, at);
    PlayEffect(completeSound);
    // The three lists are erased at the same index so that wire, hint and terminal stay paired for
    // the wire that is left.
    EraseAt(wires, i);
    EraseAt(wireIndicator, i);
    EraseAt(wirePoints, i);
    if (!wirePoints.empty()) {
        SetAnimatorsEnabled(wires, true);
        stop = false;
        co_return;
    }
    // With both wires connected `wires` is empty, and StartCount releases `stop` only when the
    // cover is ready to be dragged.
    dragWire = false;
    StartRoutine(StartCount());
}

// The current counts up one by one; `stop` stays true, so every press waits.
Routine LightHouseScript::StartCount() {
    // The number changes after each wait: counting from 0 to a maximum of 3 shows 1, 2, 3 and
    // takes three times `kCountStep`. Without a label the count still runs.
    while (amps < maxAmps) {
        co_await WaitSeconds(kCountStep);
        amps += 1;
        if (GameObject* n = numberText.get())
            if (auto* label = n->GetComponent<TextLabel>()) label->SetText(CountText(amps));
    }
    // ConnectWire has emptied `wires`, so the list is refilled here to move the wires out. They
    // cannot be picked again, as `dragWire` is false.
    for (const ObjectRef& w : wiresTemp) wires.push_back(w);
    float t = GameManager::gameSpeed;
    if (GameObject* tr = transmitter.get()) co_await Tween::Move(tr, Vec3(tr->position().x, -15, 0), t);
    // The size is tested here because CheckLampContent sets no rule for `wiresTemp`.
    if (wires.size() >= 2) {
        if (GameObject* w0 = wires[0].get()) Tween::Move(w0, Vec3(w0->position().x, -15, 0), t);
        if (GameObject* w1 = wires[1].get()) co_await Tween::Move(w1, Vec3(w1->position().x, -15, 0), t);
    }
    if (GameObject* c = lightCover.get()) co_await Tween::Move(c, Vec3(-5.45f, c->position().y, 0), t);
    SetAnimatorEnabled(lightCover.get(), true);
    // This pair of flags makes the cover draggable: FindLampPickable now offers it, and LampTap no
    // longer reacts to it.
    dragCover = true;
    removeCover = false;
    stop = false;
}

Routine LightHouseScript::CoverOn() {
    SetActive(coverIndicator, false);
    if (GameObject* c = lightCover.get(); c && lightBottom)
        co_await Tween::Move(c, lightBottom->position(), GameManager::gameSpeed);
    if (GameObject* c = lightCover.get()) PlayEffectAt(completePS, c->position());
    PlayEffect(completeSound);
    // The popup stays open one more second, with `stop` not released, before NextPlan closes it.
    Invoke("NextPlan", 1);
}

// Ends the lamp task: the popup closes before the lamp's first two children are switched on, and
// the cheer text takes the level onward.
void LightHouseScript::NextPlan() {
    SetActive(lightRepairPopUp, false);
    SetChildActive(lightObject, 0, true);
    SetChildActive(lightObject, 1, true);
    SetActive(darkObject, true);
    ShowCheerText();
}
