#pragma once
// The rate-us popup: asks the grown-up to rate the app in the store. It opens by itself after a
// number of counted scene starts, only online, and never again once the rate button was used.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "shell/link_gate.h"

namespace rt {
class Image;
}

// The app's listing page in the store: the store address of the build, the listing path and
// query, and the package identifier.
std::string StoreListingAddress();

class RateUsScript : public rt::Component {
    RT_COMPONENT(RateUsScript)
public:
    static inline rt::Ref<RateUsScript> instance;
    // Counted scene starts still to skip before the popup opens; lives for the run.
    static inline int iterationCounter = 2;

    rt::Ref<rt::Image> blackTexture;  // a cover over the scene, catching touches while up
    rt::ObjectRef rateUsPopUp;
    bool isCounterBased = false;
    bool waitForFewMoments = true;
    int afterHowMuchIteration = 4;
    rt::Ref<LinkGate> grownUpGate;  // stands before the store listing

    void Bind(rt::FieldBinder& b) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowRateUsPopUp();
    // While held (the scene shows the child something), an opening that falls due waits, and
    // comes a second after the last release.
    void Hold();
    void Release();
    void RateUsButton();
    void WillRateUsLaterButton();

    bool popUpShown() const { return showing_; }

private:
    void HidePopUp();
    bool showing_ = false;  // from the start of the cover's fade until hidden again
    int holds_ = 0;
    bool dueWhileHeld_ = false;
};
