#pragma once
// The house decoration level: a panel of colour buttons slides in and scrolls once through its
// choices, each pick repaints the house and the tick confirms it; then the door and windows come
// one at a time and the child drags each onto its place on the house. Sits on the main camera.
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/time/routine.h"
#include "levels/level_frame.h"

namespace rt {
class ScrollView;
}

class HouseDecorationScript : public LevelScript {
    RT_COMPONENT(HouseDecorationScript)
public:
    HouseDecorationScript();

    // Scene content.
    rt::ObjectRef house;
    std::vector<rt::SpriteRef> houseColorSprite;  // one per colour button, in order
    std::vector<rt::ObjectRef> itemsToPut;        // the decorations, in turn
    std::vector<rt::ObjectRef> itemsArea;         // the place of each, in the same order
    // The colour panel: its first child carries the ScrollView whose content holds the buttons.
    rt::ObjectRef selectionScrollObject;
    rt::ObjectRef tickButton;
    // Also in this scene: the hint over the decoration that waits to be taken.
    rt::ObjectRef itemIndicator;

    // State.
    int previousIndex = 0;
    std::vector<rt::ObjectRef> houseColorContent;
    rt::Vec3 lastPosition;

    // Where each decoration waits for the child, and the panel's slide.
    static constexpr float kWaitX = 7.0f;
    static constexpr float kPanelSlide = 300.0f;
    static constexpr float kScrollStep = 0.1f;
    static constexpr float kCompleteDelay = 1.0f;

    void Bind(rt::FieldBinder& b) override;
    void CheckContent() override;
    void Start() override;

    void HouseColorButtonPressed(int index);
    void TickButtonPressed();
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;

    rt::ScrollView* Scroll() const;
    // The colour buttons in order (the scroll view's content's children).
    std::vector<rt::GameObject*> ColorButtons() const;

protected:
    void EnableTask() override;

private:
    rt::Routine PanelIn();
    rt::Routine PanelOut();
    rt::Routine Settle(rt::ObjectRef item, rt::ObjectRef place);
    rt::Routine NextItemIn();
    void ShowItemHint();
    static void SetButtonLive(rt::GameObject* button, bool live);
};
