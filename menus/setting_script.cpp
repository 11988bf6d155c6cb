/*
 * Drives a popup that one method, SettingButtonPressed, both opens and closes. The sound, music
 * and vibration choices live in GameManager's static values, while the popup's own flags remember
 * whether it is open and whether the exit popup was showing. Start copies the stored choices to
 * the widgets and volumes, and the button and slider handlers then change a choice together with
 * its look or its volume. Opening silences the effects and stops scaled time, so closing has to
 * bring both back according to the stored choices. Widget references are tested before use, so a
 * scene may leave some empty.
 */
#include "menus/setting_script.h"

#include "engine/audio/audio_source.h"
#include "engine/platform/byte_source.h"
#include "engine/platform/device.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/widget.h"
#include "menus/enable_disable_items.h"
#include "shell/game_manager.h"
#include "shell/scene_catalogue.h"
#include "shell/scene_change.h"
#include "shell/sound_manager.h"

using namespace rt;

namespace {

// Knob places along a switch track, from the track's left edge.
constexpr Vec3 kKnobOn{44, -4, 0};
// The two places are 116 units apart on x (44 and 160) and share y -4, so a switch moves the knob
// sideways and nothing else.
constexpr Vec3 kKnobOff{160, -4, 0};

// "common/button-sound-on.svg" -> "common/button-sound-on-pressed.svg", when that file exists.
std::string PressedLookOf(const std::string& sprite) {
    const std::string ext = ".svg";
    // The length test has to come first: with a shorter name the unsigned subtraction would wrap
    // round and compare would throw. A name that is nothing but ".svg" is turned away too.
    if (sprite.size() <= ext.size() || sprite.compare(sprite.size() - ext.size(), ext.size(), ext) != 0)
        return {};
    std::string pressed = sprite.substr(0, sprite.size() - ext.size()) + "-pressed" + ext;
    return ByteSource::Exists(SceneLoader::AssetPath("sprites/" + pressed)) ? pressed : "";
}

// Shows a picture on a widget's image at the picture's own size; a button on it keeps a pressed
// look that matches the new picture.
void ShowPicture(GameObject* widget, const SpriteRef& sprite) {
    // An empty sprite leaves the old picture in place instead of blanking the widget.
    if (!widget || sprite.empty()) return;
    Image* image = widget->GetComponent<Image>();
    if (Button* button = widget->GetComponent<Button>()) {
        // A button may draw on an image that sits on another object, so its target image wins over
        // the widget's own.
        if (Image* target = button->TargetImage()) image = target;
        // A button without a pressed look does not gain one here. One that has it gets the look of
        // the new picture, or an empty path when no such file exists.
        if (!button->pressedSprite.empty()) button->pressedSprite.path = PressedLookOf(sprite.path);
    }
    if (!image) return;
    image->SetSprite(sprite);
    // The size goes to the widget of the object that holds the image, which need not be the widget
    // passed in.
    if (Widget* w = image->gameObject()->GetComponent<Widget>()) w->SetSize(image->NaturalSize());
}

// Handles a button and a slider alike, because the same reference holds either one depending on
// the display form.
void SetInteractable(GameObject* widget, bool on) {
    if (!widget) return;
    if (Button* b = widget->GetComponent<Button>()) b->SetInteractable(on);
    if (Slider* s = widget->GetComponent<Slider>()) s->SetInteractable(on);
}

// Gives null both for an empty reference and for an object without a slider, so callers can test
// one pointer.
Slider* SliderOf(const ObjectRef& o) {
    GameObject* g = o.get();
    return g ? g->GetComponent<Slider>() : nullptr;
}

// The effect volume rule in its three shapes: "all effects" leaves the sound manager alone,
// "effects and channels" includes it, "music" is every object named "BGMusic".
void SetEffectsVolume(float v) { ApplyEffectVolume(v, true); }
void SetEffectsAndChannelsVolume(float v) { ApplyEffectVolume(v, false); }
void SetMusicVolume(float v) { SetBackgroundMusicVolume(v); }

// The channel is a pointer to a member of SoundManager, so one function serves effectSource and
// loopSource. Nothing happens when there is no sound manager or the channel is empty.
void SetChannelVolume(Ref<AudioSource> SoundManager::*channel, float v) {
    if (SoundManager* sm = SoundManager::instance.get())
        if (AudioSource* source = (sm->*channel).get()) source->volume = v;
}

void PlayClick() {
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(sm->buttonClick);
}

}  // namespace

// The strings are the names under which fields and handlers can be reached from outside the class,
// so renaming a member must leave its string alone. The handlers capture this and are valid only
// as long as the component lives.
void SettingScript::Bind(FieldBinder& b) {
    b.Field("showAds", showAds);
    b.Field("isSpriteBased", isSpriteBased);
    b.Field("isBarBased", isBarBased);
    b.Field("isSliderBased", isSliderBased);
    b.Field("soundButton", soundButton);
    b.Field("musicButton", musicButton);
    b.Field("vibrateButton", vibrateButton);
    b.Field("crossButton", crossButton);
    b.Field("homeButton", homeButton);
    b.Field("playButton", playButton);
    b.Field("exitPopUp", exitPopUp);
    b.Field("soundOnPlay", soundOnPlay);
    b.Field("soundSprite", soundSprite);
    b.Field("musicSprite", musicSprite);
    b.Field("vibrateSprite", vibrateSprite);
    b.Field("barTrackSprite", barTrackSprite);
    b.Method("SettingButtonPressed", [this] { SettingButtonPressed(); });
    b.Method("SoundButtonPressed", [this] { SoundButtonPressed(); });
    b.Method("MusicButtonPressed", [this] { MusicButtonPressed(); });
    b.Method("VibrationButtonPressed", [this] { VibrationButtonPressed(); });
    b.Method("HomeButtonPressed", [this] { HomeButtonPressed(); });
    b.Method("OnChangingSoundValue", [this] { OnChangingSoundValue(); });
    b.Method("OnChangingMusicValue", [this] { OnChangingMusicValue(); });
}

// Entry 0 of the catalogue is the main menu, the same number that HomeButtonPressed hands to the
// scene change.
bool SettingScript::InMainMenu() const {
    return SceneManager::ActiveSceneName() == SceneCatalogue::NameOf(0);
}

void SettingScript::Start() {
    if (isSliderBased) {
        ApplySliderVolumes();
    } else {
        ShowMusic(GameManager::musicState);
        // Music that is on returns to bgMusicVolume, not to full volume, while effects below use 1
        // or 0.
        SetMusicVolume(GameManager::musicState ? GameManager::bgMusicVolume : 0.0f);
        ShowSound(GameManager::soundState);
        SetEffectsAndChannelsVolume(GameManager::soundState ? 1.0f : 0.0f);
    }
    // Every form has the vibration button, so every form shows its switch as it stands.
    ShowVibration();
    // A popup that was placed hidden and opened before it ever started stays open.
    if (!settingPopUpEnabled) gameObject()->SetActive(false);
}

// Used by Start and again on closing, when the volumes must leave the silence set on opening.
// SetEffectsVolume passes over the sound manager, so its own volume is set separately. The sliders
// are placed without notification because their values come from GameManager already and need not
// be written back by the OnChanging handlers.
void SettingScript::ApplySliderVolumes() {
    SetEffectsVolume(GameManager::soundValue);
    SetMusicVolume(GameManager::musicValue);
    if (SoundManager* sm = SoundManager::instance.get()) sm->ChangeVolume(GameManager::soundValue);
    if (Slider* s = SliderOf(soundButton)) s->SetValueWithoutNotify(GameManager::soundValue);
    if (Slider* s = SliderOf(musicButton)) s->SetValueWithoutNotify(GameManager::musicValue);
}

// The sprite and bar parts are separate tests, so a scene with both flags gets both. For a switch
// that is off, entry 1 is shown and the knob goes to x 160. Lists with fewer than two entries are
// skipped because either index may be needed.
void SettingScript::ShowSwitch(GameObject* widget, const std::vector<SpriteRef>& sprites, bool on) {
    if (!widget) return;
    if (isSpriteBased && sprites.size() >= 2) ShowPicture(widget, sprites[on ? 0 : 1]);
    if (isBarBased) {
        widget->SetLocalPosition(on ? kKnobOn : kKnobOff);
        if (barTrackSprite.size() >= 2) {
            // The track is the nearest picture above the knob.
            for (GameObject* up = widget->parent(); up; up = up->parent())
                if (Image* track = up->GetComponent<Image>()) {
                    // The search begins at the parent, so the knob's own picture is never taken
                    // for the track, and it stops at the first image so that panels further up
                    // keep theirs.
                    track->SetSprite(barTrackSprite[on ? 0 : 1]);
                    break;
                }
        }
    }
}

void SettingScript::ShowSound(bool on) {
    if (!isSliderBased) ShowSwitch(soundButton.get(), soundSprite, on);
}

void SettingScript::ShowMusic(bool on) {
    if (!isSliderBased) ShowSwitch(musicButton.get(), musicSprite, on);
}

// The order is the reverse of the sound and music lists: disableVibration true picks entry 0,
// false picks entry 1.
void SettingScript::ShowVibration() {
    if (vibrateSprite.size() >= 2)
        ShowPicture(vibrateButton.get(), vibrateSprite[GameManager::disableVibration ? 0 : 1]);
}

// Works as a toggle on settingPopUpEnabled. The opening branch returns early, and everything after
// it is the closing path.
void SettingScript::SettingButtonPressed() {
    if (!settingPopUpEnabled) {
        if (SceneChange::Begun()) return;  // the scene is being left: no pause now
        PlayClick();
        // Set before the object is activated, because Start hides the popup again if it finds this
        // flag false.
        settingPopUpEnabled = true;
        if (GameObject* exit = exitPopUp.get()) {
            // Must be read before the next line hides the exit popup, or it would always come out
            // false.
            exitPopUpWasShowing = exit->activeSelf();
            exit->SetActive(false);
        }
        if (EnableDisableItems* items = EnableDisableItems::instance.get()) items->DisableInteractiveItems();
        // This leaves the sound manager's own sources alone, which is why the loop channel is
        // silenced by itself on the next line and the click just played can still be heard.
        SetEffectsVolume(0);
        SetChannelVolume(&SoundManager::loopSource, 0);
        if (InMainMenu())
            if (GameObject* play = playButton.get()) play->SetActive(false);
        gameObject()->SetActive(true);
        GameManager::gamePaused = true;
        Time::timeScale = 0;
        return;
    }
    PlayClick();
    Time::timeScale = 1;
    settingPopUpEnabled = false;
    GameManager::gamePaused = false;
    // The exit popup comes back only if it was showing when the settings opened.
    if (GameObject* exit = exitPopUp.get())
        if (exitPopUpWasShowing) exit->SetActive(true);
    if (EnableDisableItems* items = EnableDisableItems::instance.get()) items->EnableInteractiveItems();
    if (isSliderBased) {
        // The slider form has no on or off state to test; a stored value of 0 simply keeps things
        // silent.
        ApplySliderVolumes();
    } else if (GameManager::soundState) {
        // Reached only with sound switched on. With it off nothing is raised, so the silence from
        // opening carries on after the popup closes.
        SetEffectsVolume(1);
        if (SoundManager* sm = SoundManager::instance.get()) sm->ChangeVolume(1);  // the loop comes back
    }
    if (InMainMenu())
        if (GameObject* play = playButton.get()) play->SetActive(true);
    gameObject()->SetActive(false);
}

// The state is written last in both directions. Switching on raises just the effect channel,
// enough for soundOnPlay to be heard while the popup is open; the other effects return when
// SettingButtonPressed closes it and finds soundState true.
void SettingScript::SoundButtonPressed() {
    if (GameManager::soundState) {
        ShowSound(false);
        SetEffectsAndChannelsVolume(0);
        GameManager::soundState = false;
        return;
    }
    ShowSound(true);
    SetChannelVolume(&SoundManager::effectSource, 1);
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(soundOnPlay);
    GameManager::soundState = true;
}

void SettingScript::MusicButtonPressed() {
    PlayClick();
    if (GameManager::musicState) {
        ShowMusic(false);
        SetMusicVolume(0);
        GameManager::musicState = false;
        return;
    }
    ShowMusic(true);
    // Unlike effects, music changes at once while the popup is still open, and it goes back to
    // bgMusicVolume.
    SetMusicVolume(GameManager::bgMusicVolume);
    GameManager::musicState = true;
}

void SettingScript::VibrationButtonPressed() {
    PlayClick();
    if (GameManager::disableVibration) {
        GameManager::disableVibration = false;
        // A short buzz confirms the choice, and it comes only when vibration has just been
        // allowed.
        Device::Vibrate();
    } else {
        GameManager::disableVibration = true;
    }
    // Comes after the flag has flipped, since the picture is chosen from the flag itself.
    ShowVibration();
}

void SettingScript::HomeButtonPressed() {
    PlayClick();
    // Opening set the scale to 0. It goes back to 1 before the scene change starts, so that scaled
    // time runs again while leaving.
    Time::timeScale = 1;
    // All of the popup's buttons are locked, so a second press cannot start another scene change
    // or flip a switch on the way out.
    for (const ObjectRef& w : {crossButton, homeButton, vibrateButton, soundButton, musicButton})
        SetInteractable(w.get(), false);
    // Written on each press, so an earlier true does not linger when the network is gone or
    // showAds is off.
    GameManager::showAdsOnHome = showAds && Device::InternetReachable();
    GameManager::gamePaused = false;
    if (EnableDisableItems* items = EnableDisableItems::instance.get()) items->DisableInteractiveItems();
    StartRoutine(SceneChangeRoutine(0));
}

// Stores the value without changing any volume, as effects are silent while the popup is open;
// ApplySliderVolumes applies it on closing.
void SettingScript::OnChangingSoundValue() {
    if (Slider* s = SliderOf(soundButton)) GameManager::soundValue = s->value;
}

// Music follows the slider live, so the player hears the level while dragging, and the value is
// kept for the next Start.
void SettingScript::OnChangingMusicValue() {
    if (Slider* s = SliderOf(musicButton)) {
        SetMusicVolume(s->value);
        GameManager::musicValue = s->value;
    }
}

RT_REGISTER(SettingScript);
