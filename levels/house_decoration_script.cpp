/*
 * Lets the child choose a house colour from a scrolling panel and then drag decorations onto the
 * house one at a time. PanelIn shows off the colours and fills houseColorContent, which makes the
 * colour buttons answer; the tick closes the panel and leads through PanelOut to NextItemIn. A
 * decoration dragged over its place goes to Settle, which removes both front entries and brings in
 * the next or ends the level. itemsToPut and itemsArea must stay paired by order, as must the
 * buttons and houseColorSprite.
 */
#include "levels/house_decoration_script.h"

#include "engine/physics/physics_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget.h"
#include "shell/game_manager.h"

using namespace rt;

namespace {

void SetActive(const ObjectRef& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}

// The place of a decoration: its picture and its pulse, both off until the decoration is held.
void ShowPlace(GameObject* place, bool on) {
    if (!place) return;
    if (auto* s = place->GetComponent<SpriteRenderer>()) s->SetEnabled(on);
    LevelScript::SetAnimatorEnabled(place, on);
}

// The switch of the panel's own scrolling by the child.
void SetScrollingByHand(ScrollView* scroll, bool on) {
    if (!scroll) return;
    // Only pointer input is switched; SetNormalizedPosition still moves the content, which PanelIn
    // relies on. A panel without a CanvasGroup is left as it is.
    if (auto* group = scroll->gameObject()->GetComponent<CanvasGroup>()) group->blocksRaycasts = on;
}

}  // namespace

HouseDecorationScript::HouseDecorationScript() {
    frame.textForm = TextForm::Single;
    frame.cheer = CheerForm::None;
    frame.afterCheer = AfterCheer::Nothing;
    frame.callsAdOnSceneComplete = false;
    frame.nextSceneSecondWait = 2.0f;
}

void HouseDecorationScript::Bind(FieldBinder& b) {
    LevelScript::Bind(b);
    b.Field("house", house);
    b.Field("houseColorSprite", houseColorSprite);
    b.Field("itemsToPut", itemsToPut);
    b.Field("itemsArea", itemsArea);
    b.Field("selectionScrollObject", selectionScrollObject);
    b.Field("tickButton", tickButton);
    b.Field("itemIndicator", itemIndicator);
    b.Method("HouseColorButtonPressed", [this](int i) { HouseColorButtonPressed(i); });
    b.Method("TickButtonPressed", [this] { TickButtonPressed(); });
}

void HouseDecorationScript::CheckContent() {
    LevelScript::CheckContent();
    // Settle erases one entry from each list per decoration, so unequal lengths would pair a
    // decoration with no place.
    if (itemsArea.size() != itemsToPut.size())
        throw ContentError("", "", "itemsArea", "needs one place for each of the " + std::to_string(itemsToPut.size()) +
                                                    " decorations in itemsToPut");
    if (!Scroll()) throw ContentError("", "", "selectionScrollObject", "its first child needs a ScrollView with a content");
    size_t colours = ColorButtons().size();
    if (colours == 0) throw ContentError("", "", "selectionScrollObject", "needs at least one colour button");
    if (houseColorSprite.size() != colours)
        throw ContentError("", "", "houseColorSprite", "needs one picture for each of the " + std::to_string(colours) +
                                                           " colour buttons");
}

void HouseDecorationScript::Start() {
    LevelScript::Start();
    // Stays true through the whole colour task; NextItemIn clears it when the first decoration is
    // in position.
    stop = true;
    // Index 0 stands for the colour the house starts with, in agreement with PanelIn, which leaves
    // the first button dead.
    previousIndex = 0;
    // While this list is empty HouseColorButtonPressed rejects every index, so a press before
    // PanelIn has finished does nothing.
    houseColorContent.clear();
    SetScrollingByHand(Scroll(), false);
    for (const ObjectRef& place : itemsArea) ShowPlace(place.get(), false);
    ShowText();
}

// Gives null for a scroll view without content too, so callers can use content without testing it.
ScrollView* HouseDecorationScript::Scroll() const {
    GameObject* panel = selectionScrollObject.get();
    if (!panel || panel->childCount() == 0) return nullptr;
    auto* scroll = panel->GetChild(0)->GetComponent<ScrollView>();
    return scroll && scroll->content ? scroll : nullptr;
}

// The order of the children is the colour index: the third button goes with houseColorSprite[2].
std::vector<GameObject*> HouseDecorationScript::ColorButtons() const {
    std::vector<GameObject*> buttons;
    if (ScrollView* s = Scroll())
        for (size_t i = 0; i < s->content->childCount(); ++i) buttons.push_back(s->content->GetChild(i));
    return buttons;
}

void HouseDecorationScript::SetButtonLive(GameObject* button, bool live) {
    if (!button) return;
    if (auto* b = button->GetComponent<Button>()) b->SetInteractable(live);
    SetAnimatorEnabled(button, live);
    // Stopping the animator can leave the button at a size partway through its pulse, so a dead
    // button is put back to full size.
    if (!live) button->SetLocalScale(Vec3(1, 1, 1));
}

// ---- task 1: the colour ----------------------------------------------------------------------

void HouseDecorationScript::EnableTask() { StartRoutine(PanelIn()); }

Routine HouseDecorationScript::PanelIn() {
    if (GameObject* p = selectionScrollObject.get()) {
        Vec3 lp = p->localPosition();
        // The panel comes in by moving left by kPanelSlide; PanelOut adds the same amount back, so
        // the two must use the same distance.
        co_await Tween::MoveLocal(p, Vec3(lp.x - kPanelSlide, lp.y, 0), GameManager::gameSpeed);
    }
    // The panel runs once through all its colours, a step a frame, then shows the first again.
    while (ScrollView* s = Scroll()) {
        co_await WaitSeconds(0.01f);
        // Looked up again after the wait, since the panel may have gone in the meantime.
        s = Scroll();
        if (!s) co_return;
        s->SetNormalizedPosition(s->verticalNormalizedPosition - kScrollStep);
        // Position 1 is the start of the list and 0 its end. On reaching 0 the view jumps back to
        // 1, and only then may the child scroll.
        if (s->verticalNormalizedPosition > 0) continue;
        s->SetNormalizedPosition(1);
        SetScrollingByHand(s, true);
        break;
    }
    std::vector<GameObject*> buttons = ColorButtons();
    houseColorContent.clear();
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The first button is left dead because its colour counts as chosen already; the others
        // can be pressed.
        SetButtonLive(buttons[i], i != 0);
        houseColorContent.emplace_back(buttons[i]);
    }
    SetActive(tickButton, true);
}

void HouseDecorationScript::HouseColorButtonPressed(int index) {
    if (index < 0 || index >= static_cast<int>(houseColorContent.size()) ||
        index >= static_cast<int>(houseColorSprite.size()))
        return;
    // The old button is revived before the new one is switched off, so pressing the same index
    // twice still leaves it dead. Going from 0 to 2 makes button 0 live, button 2 dead and
    // previousIndex 2.
    if (previousIndex >= 0 && previousIndex < static_cast<int>(houseColorContent.size()))
        SetButtonLive(houseColorContent[previousIndex].get(), true);
    SetButtonLive(houseColorContent[index].get(), false);
    if (GameObject* h = house.get()) {
        if (auto* s = h->GetComponent<SpriteRenderer>()) s->SetSprite(houseColorSprite[index]);
        PlayEffectAt(completePS, h->position() + Vec3(0, 3, 0));
    }
    PlayEffect(completeSound);
    previousIndex = index;
}

void HouseDecorationScript::TickButtonPressed() {
    // The tick, the colours and the scrolling are all shut off before the panel leaves, so no
    // second press can start PanelOut again or change the colour.
    SetButtonLive(tickButton.get(), false);
    for (const ObjectRef& b : houseColorContent) SetButtonLive(b.get(), false);
    SetScrollingByHand(Scroll(), false);
    if (GameObject* h = house.get()) PlayEffectAt(taskCompletePS, h->position() + Vec3(0, 3, 0));
    PlayEffect(taskCompleteSound);
    // Not awaited, so the tick shrinks away while the panel slides out.
    if (GameObject* t = tickButton.get()) Tween::Scale(t, 0.0f, GameManager::gameSpeed);
    StartRoutine(PanelOut());
}

Routine HouseDecorationScript::PanelOut() {
    if (GameObject* p = selectionScrollObject.get()) {
        Vec3 lp = p->localPosition();
        co_await Tween::MoveLocal(p, Vec3(lp.x + kPanelSlide, lp.y, 0), GameManager::gameSpeed);
    }
    StartRoutine(NextItemIn());
}

// ---- task 2: the decorations -----------------------------------------------------------------

Routine HouseDecorationScript::NextItemIn() {
    if (itemsToPut.empty()) co_return;
    if (GameObject* item = itemsToPut.front().get())
        co_await Tween::Move(item, Vec3(kWaitX, item->position().y, 0), GameManager::gameSpeed);
    if (!itemsToPut.empty()) SetAnimatorEnabled(itemsToPut.front().get(), true);
    ShowItemHint();
    // Cleared after the slide, so a decoration can't be taken while it is still moving in.
    stop = false;
}

void HouseDecorationScript::ShowItemHint() {
    GameObject* hint = itemIndicator.get();
    if (!hint) return;
    GameObject* item = itemsToPut.empty() ? nullptr : itemsToPut.front().get();
    hint->SetActive(item != nullptr);
    if (item) hint->SetPosition(Vec3(item->position().x, ColliderBounds(item).max.y + 0.2f, 0));
}

void HouseDecorationScript::OnTouchBegin() {
    location = PointerWorld();
    // Only the front decoration can be taken; the ones behind it wait for their turn.
    if (stop || itemsToPut.empty()) return;
    GameObject* item = itemsToPut.front().get();
    if (!item || !IsInside(item, location)) return;
    Pick(item);
    item->SetLocalScale(Vec3(1, 1, 1));
    SetActive(itemIndicator, false);
    if (!itemsArea.empty()) ShowPlace(itemsArea.front().get(), true);
    // Notes where the item was taken; OnTouchMoved compares against this.
    lastPosition = item->position();
}

void HouseDecorationScript::OnTouchMoved() {
    GameObject* o = selectedItem.get();
    if (!o) return;
    Vec3 pointer = PointerWorld();
    location = Vec3(pointer.x + offset.x, pointer.y + offset.y, 0);
    o->SetPosition(location);
    bool isItem = !itemsToPut.empty() && itemsToPut.front().get() == o;
    // The overlap test is skipped while the item is exactly where it was taken. lastPosition isn't
    // changed once the item has moved away, so any other position is tested.
    if (!isItem || o->position() == lastPosition) {
        lastPosition = o->position();
        return;
    }
    GameObject* place = itemsArea.empty() ? nullptr : itemsArea.front().get();
    if (!place || !Overlaps(place, o)) return;
    // The drag ends before Settle starts, so the pointer doesn't pull the item while it is tweened
    // to its place.
    LetGo();
    StartRoutine(Settle(itemsToPut.front(), itemsArea.front()));
}

// Both references are taken by value, because the list entries they came from are erased before
// the routine ends.
Routine HouseDecorationScript::Settle(ObjectRef item, ObjectRef place) {
    if (GameObject* p = place.get()) {
        SetAnimatorEnabled(p, false);
        p->SetLocalScale(Vec3(1, 1, 1));
        // The place shows at half opacity while the item travels and turns solid on arrival. The
        // item is then hidden, and the place's own picture remains on the house as the decoration.
        if (auto* s = p->GetComponent<SpriteRenderer>()) s->color = Color(1, 1, 1, 0.5f);
    }
    if (GameObject* i = item.get(); i && place) co_await Tween::Move(i, place->position(), GameManager::gameSpeed);
    if (GameObject* p = place.get())
        if (auto* s = p->GetComponent<SpriteRenderer>()) s->color = Color(1, 1, 1, 1);
    if (GameObject* i = item.get()) {
        i->SetActive(false);
        PlayEffectAt(completePS, i->position());
    }
    PlayEffect(completeSound);
    // Erased as a pair, so the fronts again belong together when NextItemIn looks at them.
    if (!itemsArea.empty()) itemsArea.erase(itemsArea.begin());
    if (!itemsToPut.empty()) itemsToPut.erase(itemsToPut.begin());
    if (!itemsToPut.empty()) {
        StartRoutine(NextItemIn());
        co_return;
    }
    // The house is finished: the fanfare a moment later, and the next button after it.
    Invoke("TaskComplete", kCompleteDelay);
    StartRoutine(NextScene());
}

void HouseDecorationScript::OnTouchEnded() {
    GameObject* o = selectedItem.get();
    if (!o) return;
    // Let go away from its place, the item returns to where it waited, its place is hidden again
    // and the hint comes back, so the child can simply try once more.
    o->SetPosition(previousPosition);
    SetAnimatorEnabled(o, true);
    if (!itemsArea.empty()) ShowPlace(itemsArea.front().get(), false);
    SetSpritesLayer(o, kDefaultLayer, true);
    StopLoop();
    selectedItem.Reset();
    stop = false;
    ShowItemHint();
}

RT_REGISTER(HouseDecorationScript);
