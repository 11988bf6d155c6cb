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
    // Recording again while the items are already hidden would note every item as hidden and
    // the next enable would show none of them: keep the record of the first call instead.
    const bool record = !itemsDisabled_;
    if (record) buttonsWhichAreFalse.clear();
    for (size_t i = 0; i < buttons.size(); ++i) {
        GameObject* item = buttons[i].get();
        if (!item) continue;
        if (record && !item->activeSelf()) buttonsWhichAreFalse.push_back(static_cast<int>(i));
        item->SetActive(false);
    }
    itemsDisabled_ = true;
}

void EnableDisableItems::EnableInteractiveItems() {
    for (size_t i = 0; i < buttons.size(); ++i) {
        GameObject* item = buttons[i].get();
        if (!item) continue;
        bool wasHidden = std::find(buttonsWhichAreFalse.begin(), buttonsWhichAreFalse.end(),
                                   static_cast<int>(i)) != buttonsWhichAreFalse.end();
        if (!wasHidden) item->SetActive(true);
    }
    buttonsWhichAreFalse.clear();
    itemsDisabled_ = false;
}

RT_REGISTER(EnableDisableItems);
