#pragma once
// The game's advertising hook in a scene: on the main menu it initialises the advertising
// service when online and asks for consent to personalised advertising; in every scene that
// carries it, it shows or hides the banner and arms an interstitial for the next loading screen.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/routine.h"
#include "shell/link_gate.h"

class AdsScript : public rt::Component {
    RT_COMPONENT(AdsScript)
public:
    static constexpr const char* kMainMenuScene = "1. Main Menu Scene";

    rt::ObjectRef personalizeObjectPopUp;   // the consent popup
    std::vector<rt::ObjectRef> UIButtons;  // hidden while the consent popup is open
    std::vector<int> buttonsWhichAreFalse;  // positions of those hidden before it opened
    bool showBannerAd = false;
    bool showMobAds = false;
    rt::ObjectRef exitPopUp;
    std::string websiteLink;
    rt::ObjectRef websiteButton;
    rt::Ref<LinkGate> grownUpGate;  // stands before the website

    void Bind(rt::FieldBinder& b) override;
    void Start() override;

    void PrivacyPolicyPopUpButtonPressed();
    void PrivacyPolicyButtonPressed();
    void WebsiteButtonPressed();

    bool consentPopUpOpen() const;

private:
    rt::Routine ConsentRoutine();
    void HideButtonsRemembering();
    void ShowButtonsShownBefore();
};
