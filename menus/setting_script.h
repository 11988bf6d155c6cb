#pragma once
// The settings and pause popup. Opening it pauses the scene (time scale 0, GameManager's
// gamePaused, the scene's sounds silent, its buttons hidden); it switches sound effects, music
// and vibration for the rest of the run, switches the voice (stored, so it holds across runs),
// and its home button leaves for the main menu.
//
// Three display forms, chosen in the scene:
//  - sprite form: round buttons whose picture shows the switch (entry 0 on, entry 1 off);
//  - bar form: a knob that slides along a switch track (at local x 44 on, 160 off, measured
//    from the track's left edge); may be combined with the sprite form;
//  - slider form: two volume sliders.
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class SettingScript : public rt::Component {
    RT_COMPONENT(SettingScript)
public:
    bool showAds = false;  // the home button may arm an interstitial
    bool isSpriteBased = true, isBarBased = false, isSliderBased = false;
    rt::ObjectRef soundButton, musicButton;  // buttons, knobs or sliders, by the form
    rt::ObjectRef vibrateButton;             // a button with an image
    rt::ObjectRef voiceButton;               // a button with an image, in every form
    rt::ObjectRef crossButton;               // closes the popup
    rt::ObjectRef homeButton;
    rt::ObjectRef playButton;  // the main menu's play button, hidden while the popup is open there
    rt::ObjectRef exitPopUp;   // may be empty; hidden while the popup is open
    rt::ClipRef soundOnPlay;   // heard when sound is switched back on
    std::vector<rt::SpriteRef> soundSprite, musicSprite;  // entry 0 on, entry 1 off
    std::vector<rt::SpriteRef> vibrateSprite;            // entry 0 vibration off, entry 1 on
    std::vector<rt::SpriteRef> voiceSprite;              // entry 0 on, entry 1 off
    // Bar form: the track picture under each knob, entry 0 on, entry 1 off (may be empty).
    std::vector<rt::SpriteRef> barTrackSprite;
    bool settingPopUpEnabled = false;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;

    void SettingButtonPressed();
    void SoundButtonPressed();
    void MusicButtonPressed();
    void VibrationButtonPressed();
    void VoiceButtonPressed();
    void HomeButtonPressed();
    void OnChangingSoundValue();
    void OnChangingMusicValue();

private:
    void ApplySliderVolumes();
    void ShowSound(bool on);
    void ShowMusic(bool on);
    void ShowVibration();
    void ShowVoice();
    void ShowSwitch(rt::GameObject* widget, const std::vector<rt::SpriteRef>& sprites, bool on);
    bool InMainMenu() const;

    bool exitPopUpWasShowing = false;
};
