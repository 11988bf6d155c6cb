#pragma once
// The exit popup of the main menu: yes leaves the app, no goes back to the menu.
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"

class ExitPopUp : public rt::Component {
    RT_COMPONENT(ExitPopUp)
public:
    rt::ObjectRef ExitPopBg;     // the panel
    rt::ObjectRef blackTexture;  // the dark cover behind it
    std::vector<rt::ObjectRef> arrayOfButtonsToHide;
    rt::ClipRef buttonClickSound;  // played on this object's own audio source

    void Bind(rt::FieldBinder& b) override;
    void Start() override;

    void ExitButtonPressed();
    void YesButton();
    void NoButton();

    bool popUpOpen() const;

private:
    void PlayClick();
};
