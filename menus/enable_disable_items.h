#pragma once
// The scene's switch for its interactive items: hides a list of buttons while a popup or a scene
// change is under way, and shows them again afterwards, leaving hidden those that were already
// hidden.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class EnableDisableItems : public rt::Component {
    RT_COMPONENT(EnableDisableItems)
public:
    // The switch of the current scene.
    static inline rt::Ref<EnableDisableItems> instance;

    std::vector<rt::ObjectRef> buttons;  // the interactive items to hide
    // Positions in `buttons` of the items that were already hidden when the items were disabled.
    std::vector<int> buttonsWhichAreFalse;
    bool disableMultiTouch = false;

    void Bind(rt::FieldBinder& b) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Hides every item, remembering which were hidden already. Calls nest: a second call before
    // the items are enabled again (a popup opening during a scene change) keeps the first
    // record, and it takes one enable for each disable to show the items again.
    void DisableInteractiveItems();
    // Shows every item that was showing before the items were first disabled, once every
    // disable has been matched.
    void EnableInteractiveItems();

    int disableDepth() const { return disableDepth_; }

private:
    int disableDepth_ = 0;  // disables not yet matched by an enable
};
