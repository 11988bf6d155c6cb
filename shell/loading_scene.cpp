/*
 * Drives the loading screen from one fill value, which Update advances and which sets the bar, the
 * percentage text, the half-way advertisement and the moment the next scene opens. LoadScene
 * stores the number in a static because the component that reads it is created only with the
 * loading scene. Start lists the next scene's pictures, clips and spoken lines, and
 * PrepareNextScene works through them in that order within a time limit per frame. Opening does
 * not wait for this work: a full bar opens the scene even if some of it is left.
 */
#include "shell/loading_scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/voice.h"
#include "engine/fx/animator.h"
#include "engine/platform/advertising.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/game_manager.h"
#include "shell/scene_catalogue.h"
#include "shell/screen_fader.h"
#include "shell/sound_manager.h"

using namespace rt;

void LoadingScene::LoadScene(int sceneNumber) {
    SceneNumber = sceneNumber;
    SceneManager::LoadScene(kSceneName);
}

void LoadingScene::Bind(FieldBinder& b) {
    b.Field("truck", truck);
    b.Field("LoadingBar", LoadingBar);
    b.Field("LoadingTime", LoadingTime);
    b.Field("percentageText", percentageText);
    b.Field("loadingTextObject", loadingTextObject);
    b.Field("adsTextObject", adsTextObject);
}

// Null when the truck or either level of children is absent, so callers must check; the truck then
// moves without wheel animation.
Animator* LoadingScene::WheelAnimation() const {
    GameObject* t = truck.get();
    if (!t || t->childCount() == 0) return nullptr;
    GameObject* first = t->GetChild(0);
    if (first->childCount() == 0) return nullptr;
    return first->GetChild(0)->GetComponent<Animator>();
}

void LoadingScene::Start() {
    SetFill(0);
    barFilled = false;
    LoadingTime = 0.3f;

    AdvertisingService& ads = AdvertisingService::Get();
    if (!GameManager::mobAdsInitialized) {
        ads.HideBanner();
    } else if (GameManager::isBannerHide) {
        ads.ShowBanner();
        GameManager::isBannerHide = false;
    }

    // Chosen once here: clearing the flags at half-way does not switch the text back.
    bool adDue = GameManager::showAds || GameManager::showAdsOnHome;
    if (GameObject* o = loadingTextObject.get()) o->SetActive(!adDue);
    if (GameObject* o = adsTextObject.get()) o->SetActive(adDue);

    if (GameManager::musicState) SetBackgroundMusicVolume(1.0f);

    if (GameObject* t = truck.get()) truckPosition = t->position();
    if (Animator* wheels = WheelAnimation()) wheels->SetEnabled(true);
    moveTruck_ = true;
    ShowPercentage();

    pictures_.clear();
    prepared_ = 0;
    clips_.clear();
    clipsReady_ = 0;
    lines_.clear();
    linesReady_ = 0;
    // When skipped, the lists stay empty and Update never calls PrepareNextScene.
    if (Renderer::windowed() || prepareHeadless) {
        std::string next = SceneCatalogue::NameOf(SceneNumber);
        if (!next.empty())
            SceneLoader::Preview(next, [&](const std::vector<GameObject*>& roots) {
                pictures_ = Renderer::PicturesOf(roots);
                clips_ = Audio::ClipsOf(roots);  // its sources' clips and those its scripts play by name
                lines_ = Voice::TextsOf(roots);
            });
        // Relies on Preview having run the callback before it returned; otherwise the list would
        // still be empty.
        Voice::KeepPrepared(lines_);
    }
}

void LoadingScene::PrepareNextScene() {
    // What is made is kept each frame until the scene opens; then more, within the frame's share.
    for (size_t i = 0; i < prepared_; ++i) Renderer::Prepare(pictures_[i]);
    // The clock starts after the loop above, so renewing finished pictures does not count towards
    // the 4 ms.
    auto start = std::chrono::steady_clock::now();
    while (prepared_ < pictures_.size()) {
        // The index advances before the time check, so at least one picture is made per call even
        // if it alone exceeds the limit.
        const PictureRequest& p = pictures_[prepared_++];
        Renderer::Prepare(p);
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= kPrepareMsPerFrame)
            return;
    }
    while (clipsReady_ < clips_.size()) {
        Audio::Prepare(clips_[clipsReady_++]);
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= kPrepareMsPerFrame)
            return;
    }
    while (linesReady_ < lines_.size()) {
        Voice::Prepare(lines_[linesReady_++]);
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= kPrepareMsPerFrame)
            return;
    }
}

void LoadingScene::Update() {
    // The loading screen's own pictures first: its fader holds while they are made.
    ScreenFader* fader = ScreenFader::instance.get();
    bool ownFirst = fader && fader->Holding();
    // The last condition keeps the calls coming after all three lists are done, since pictures
    // already made must be renewed each frame.
    if (!ownFirst && (prepared_ < pictures_.size() || clipsReady_ < clips_.size() || linesReady_ < lines_.size() || prepared_ > 0))
        PrepareNextScene();
    if (moveTruck_) {
        if (GameObject* t = truck.get()) {
            // A truck already at or past its stop does not drive back.
            if (truckPosition.x < kTruckStopX) {
                truckPosition = MoveTowards(truckPosition, Vec3(kTruckStopX, t->position().y, 0),
                                            Time::deltaTime);
                t->SetPosition(truckPosition);
            }
            if (t->position().x >= kTruckStopX) {
                Animator* wheels = WheelAnimation();
                // The enabled check makes the reset happen once, not on every frame after the
                // stop.
                if (wheels && wheels->enabled()) {
                    wheels->Reset();
                    wheels->SetEnabled(false);
                }
            }
        }
    }

    if (fill_ < 1.0f) {
        // At 0.3 per second and 60 frames a second each step adds 0.005: half-way comes after
        // about 1.7 s, full after about 3.3 s.
        SetFill(fill_ + LoadingTime * Time::deltaTime);
        if (fill_ * 100.0f >= 50.0f && (GameManager::showAds || GameManager::showAdsOnHome)) {
            // Both flags are cleared before the call, so later frames past 50% do not ask for a
            // second interstitial.
            GameManager::showAds = false;
            GameManager::showAdsOnHome = false;
            AdvertisingService::Get().ShowInterstitial();
        }
    } else if (!barFilled) {
        // Reached one Update after the fill hits 1, so 100% is written to the label before the
        // scene is requested. `barFilled` keeps the request from being repeated.
        moveTruck_ = false;
        barFilled = true;
        if (ScreenFader* fader = ScreenFader::instance.get()) fader->FadingDirection = 1;
        OpenNextScene();
    }
    ShowPercentage();
}

void LoadingScene::SetFill(float fill) {
    // The clamp makes a full bar exactly 1, which ends the `fill_ < 1.0f` branch in Update.
    fill_ = std::clamp(fill, 0.0f, 1.0f);
    if (Image* bar = LoadingBar.get()) bar->SetFillAmount(fill_);
}

void LoadingScene::ShowPercentage() {
    percentage_ = "Loading: " + std::to_string(std::lround(fill_ * 100.0f)) + "%";
    if (Text* label = percentageText.get()) label->SetText(percentage_);
}

void LoadingScene::OpenNextScene() {
    Log::Info(kLogLine + std::to_string(SceneNumber));
    std::string name = SceneCatalogue::NameOf(SceneNumber);
    if (name.empty()) {
        Log::Warn("no scene number " + std::to_string(SceneNumber) + "; staying on the loading screen");
        // `barFilled` is already set, so no later frame tries again.
        return;
    }
    // A scene this build does not hold yet would leave the child on a full bar forever.
    if (SceneLoader::FileForScene(name).empty() && !SceneLoader::FileForScene(SceneCatalogue::NameOf(0)).empty()) {
        // Taken only when the main menu's own file exists; otherwise the requested name is passed
        // on unchanged.
        Log::Error("scene " + std::to_string(SceneNumber) + " (\"" + name + "\") is not in this build; opening the main menu");
        name = SceneCatalogue::NameOf(0);
    }
    SceneManager::LoadScene(name);
}

RT_REGISTER(LoadingScene);
