/*
 * Keeps the statics that scenes share and applies the stored voice switch and current sound volume
 * each time a scene's object awakes. ShowAdsOnScene only raises a flag; the loading screen reads
 * it and clears it.
 */
#include "shell/game_manager.h"

#include "engine/audio/voice.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"

using namespace rt;

void GameManager::Bind(FieldBinder& b) {
    b.Method("ShowAdsOnScene", [this] { ShowAdsOnScene(); });
    b.Method("ShowAdOnSceneComplete", [this] { ShowAdOnSceneComplete(); });
}

void GameManager::Awake() {
    instance = Ref<GameManager>(gameObject());
    Voice::SetEnabled(Settings::GetInt(StoredKeys::VoiceOff) == 0);
    ApplyVoiceVolume();
}

void GameManager::ApplyVoiceVolume() { Voice::SetVolume(soundState ? soundValue : 0.0f); }

void GameManager::OnDestroy() {
    if (instance.get() == this) instance = {};
}

void GameManager::ShowAdsOnScene() {
    // With a maximum of 2, calls take the counter from 0 to 1 to 2, and the third decides and
    // starts over. Offline, that turn is used up without an advertisement.
    if (sceneCounter == maxSceneCounter) {
        showAds = Device::InternetReachable();
        sceneCounter = 0;
    } else {
        ++sceneCounter;
    }
}

void GameManager::ShowAdOnSceneComplete() {}

// Repeats the initial values in the header, so the two must be changed together.
void GameManager::ResetState() {
    instance = {};
    gameSpeed = 0.5f;
    gamePaused = false;
    soundState = true;
    musicState = true;
    bgMusicVolume = 1.0f;
    soundValue = 1.0f;
    musicValue = 1.0f;
    disableVibration = false;
    sceneCounter = 0;
    maxSceneCounter = 2;
    showAds = false;
    showAdsOnHome = false;
    mobAdsInitialized = false;
    isBannerHide = false;
    sceneToReturnTo = 0;
    showPopUp = true;
    forEnablingTouchControl = true;
    anticlockwise = false;
}

RT_REGISTER(GameManager);
