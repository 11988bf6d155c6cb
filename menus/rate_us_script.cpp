/*
 * Asks for a store rating: a cover fades in, a popup opens, and the game stands still until a
 * button answers it. Start counts scene starts down and then calls ShowRateUsPopUp, which checks
 * its conditions itself, so direct and delayed calls can both go through it. Hold and Release let
 * another script put an opening off. Both buttons end in HidePopUp, which clears the pause flag
 * and the cover but leaves Time::timeScale to its callers.
 */
#include "menus/rate_us_script.h"

#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "menus/enable_disable_items.h"
#include "shell/game_manager.h"
#include "shell/scene_change.h"

using namespace rt;

std::string StoreListingAddress() {
    // Slashes at the end are cut so that the path joins with exactly one, whether the address ends
    // in none or several.
    std::string host = RT_STORE_ADDRESS;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + "/store/apps/details?id=" + Device::PackageIdentifier();
}

void RateUsScript::Bind(FieldBinder& b) {
    b.Field("blackTexture", blackTexture);
    b.Field("rateUsPopUp", rateUsPopUp);
    b.Field("isCounterBased", isCounterBased);
    b.Field("waitForFewMoments", waitForFewMoments);
    b.Field("afterHowMuchIteration", afterHowMuchIteration);
    b.Field("grownUpGate", grownUpGate);
    b.Method("ShowRateUsPopUp", [this] { ShowRateUsPopUp(); });
    b.Method("RateUsButton", [this] { RateUsButton(); });
    b.Method("WillRateUsLaterButton", [this] { WillRateUsLaterButton(); });
}

void RateUsScript::Awake() { instance = Ref<RateUsScript>(gameObject()); }

void RateUsScript::OnDestroy() {
    // A newer instance may already have taken the slot in its Awake, so only the current owner
    // empties it.
    if (instance.get() == this) instance = {};
}

void RateUsScript::Start() {
    if (!isCounterBased) return;
    // From 2, two counted starts lower the counter to 1 and 0, and the third opens the popup. It
    // stays at 0 if the popup cannot show, so the next counted start tries again.
    if (iterationCounter == 0) {
        if (waitForFewMoments)
            Invoke("ShowRateUsPopUp", 1.55f);
        else
            ShowRateUsPopUp();
    } else {
        --iterationCounter;
    }
}

void RateUsScript::Hold() { ++holds_; }

void RateUsScript::Release() {
    // A release without a hold is ignored, and after two holds only the second release goes on.
    if (holds_ == 0 || --holds_ > 0 || !dueWhileHeld_) return;
    dueWhileHeld_ = false;
    Invoke("ShowRateUsPopUp", 1.0f);
}

void RateUsScript::ShowRateUsPopUp() {
    if (Settings::GetInt(StoredKeys::IsWeRated) != 0 || !Device::InternetReachable()) return;
    if (showing_) return;  // already up or on its way
    if (SceneChange::Begun()) return;  // the scene is being left: no pause now
    if (holds_ > 0) {
        dueWhileHeld_ = true;
        return;
    }
    showing_ = true;
    Image* cover = blackTexture.get();
    if (cover) cover->raycastTarget = true;
    GameManager::gamePaused = true;
    if (EnableDisableItems* items = EnableDisableItems::instance.get()) items->DisableInteractiveItems();
    auto open = [this] {
        if (SceneChange::Begun()) {  // the scene began to be left while the cover faded in
            HidePopUp();
            return;
        }
        if (GameObject* popup = rateUsPopUp.get()) popup->SetActive(true);
        Time::timeScale = 0;
    };
    if (cover)
        Tween::ColorTo(cover->gameObject(), Color(1, 1, 1, 0.5f), 0.5f).OnComplete(open);
    else
        open();
}

void RateUsScript::RateUsButton() {
    if (!showing_) return;
    // The popup stays up behind the gate; it is rated only when the listing really opens.
    LinkGate::Through(grownUpGate, [self = Ref<RateUsScript>(gameObject())] {
        // The gate may answer late, so the script may be gone or the popup closed by then.
        RateUsScript* s = self.get();
        if (!s || !s->showing_) return;
        Time::timeScale = 1;
        Settings::SetInt(StoredKeys::IsWeRated, 1);
        Device::OpenURL(StoreListingAddress());
        s->HidePopUp();
    });
}

void RateUsScript::WillRateUsLaterButton() {
    if (!showing_) return;
    Time::timeScale = 1;
    iterationCounter = afterHowMuchIteration;
    HidePopUp();
}

void RateUsScript::HidePopUp() {
    showing_ = false;
    if (Image* cover = blackTexture.get()) {
        cover->raycastTarget = false;
        Tween::ColorTo(cover->gameObject(), Color(1, 1, 1, 0), 0.5f);
    }
    if (GameObject* popup = rateUsPopUp.get()) popup->SetActive(false);
    if (EnableDisableItems* items = EnableDisableItems::instance.get()) items->EnableInteractiveItems();
    GameManager::gamePaused = false;
}

RT_REGISTER(RateUsScript);
