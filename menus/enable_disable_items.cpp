#include "menus/enable_disable_items.h"

#include <algorithm>

#include "engine/input/pointer.h"

using namespace rt;

void EnableDisableItems::Bind(FieldBinder& b) {
    b.Field("buttons", buttons);
    b.Field("disableMultiTouch", disableMultiTouch);
    b.Method("DisableInteractiveItems", [this] { DisableInteractiveItems(); });
    b.Method("EnableInteractiveItems", [this] { EnableInteractiveItems(); });
}

void EnableDisableItems::Awake() { instance = Ref<EnableDisableItems>(gameObject()); }

void EnableDisableItems::Start() { Input::multiTouchEnabled = !disableMultiTouch; }

void EnableDisableItems::OnDestroy() {
    if (instance.get() == this) instance = {};
}

void EnableDisableItems::DisableInteractiveItems() {
    // Recording again while the items are already hidden would note every item as hidden, and
    // the next enable would show none of them: only the first call records.
    const bool record = disableDepth_ == 0;
    if (record) buttonsWhichAreFalse.clear();
    for (size_t i = 0; i < buttons.size(); ++i) {
        GameObject* item = buttons[i].get();
        if (!item) continue;
        if (record && !item->activeSelf()) buttonsWhichAreFalse.push_back(static_cast<int>(i));
        item->SetActive(false);
    }
    ++disableDepth_;
}

void EnableDisableItems::EnableInteractiveItems() {
    if (disableDepth_ > 1) {
        --disableDepth_;  // someone else still wants the items hidden
        return;
    }
    disableDepth_ = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        GameObject* item = buttons[i].get();
        if (!item) continue;
        bool wasHidden = std::find(buttonsWhichAreFalse.begin(), buttonsWhichAreFalse.end(),
                                   static_cast<int>(i)) != buttonsWhichAreFalse.end();
        if (!wasHidden) item->SetActive(true);
    }
    buttonsWhichAreFalse.clear();
}

RT_REGISTER(EnableDisableItems);
