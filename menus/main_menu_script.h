#pragma once
// The main menu: a truck drives in, the title drops into place, the play button slides up and
// the other buttons fade in; only then do the buttons respond. Play leads to the level map.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "shell/link_gate.h"

namespace rt {
class Button;
class ParticleSystem;
}  // namespace rt

class MainMenuScript : public rt::Component {
    RT_COMPONENT(MainMenuScript)
public:
    // The music object that lives across scenes, from the latest visit of the main menu.
    static inline rt::ObjectRef bgMusic;

    static constexpr float kTruckStopX = -7.13f;
    static constexpr float kTruckHalfWidth = 2.35f;  // from the body's centre to its back
    // Where the truck stops on this screen.
    static float TruckStopX();
    static constexpr float kTitleY = 1.95f;
    static constexpr float kPlayButtonY = -95;  // canvas units, local

    rt::ObjectRef truck;  // child 0 / child 0: wheel animation; child 1: the part that tilts back
    rt::ObjectRef title;
    rt::Ref<rt::Button> playButton;
    rt::Ref<rt::Button> rateUsButton, settingButton, ppButton, exitButton;
    rt::ObjectRef exit;  // hidden when play is pressed
    rt::Ref<rt::ParticleSystem> dirtPS;
    rt::ObjectRef bgMusicInstance;
    rt::Ref<LinkGate> grownUpGate;  // stands before the store listing

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    // The music object must be named "BGMusic": the music switch and volume find it by name.
    void CheckContent() override;

    void OnClickPlayButton();
    void OnClickRateUs();
    void ActivateButton();

    // Intro done and nothing chosen yet: the buttons respond.
    bool buttonsActive() const { return buttonsActive_; }
    bool leaving() const { return leaving_; }

private:
    void TruckArrived();
    bool buttonsActive_ = false;
    bool leaving_ = false;
};
