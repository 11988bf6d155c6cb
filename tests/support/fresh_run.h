#pragma once
// A fresh run of the game for a test: every run-wide value (the game manager's state, the scene
// asked of the loading screen, the camera controller's hold, the rate-us counter, the menu music,
// touch and virtual input, time scale, the log, the assets folder) back to what a new start of
// the app has. Call it before the driver starts; tests of the game all go through it.
#include "engine/input/pointer.h"
#include "engine/input/virtual_input.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "menus/main_menu_script.h"
#include "menus/rate_us_script.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"

inline void ResetRunState() {
    GameManager::ResetState();
    LoadingScene::SceneNumber = 0;
    CameraControllerIndependentScript::stop = false;
    RateUsScript::iterationCounter = 2;
    MainMenuScript::bgMusic.Reset();
    rt::Input::multiTouchEnabled = true;
    rt::VirtualInput::Reset();
    rt::Time::timeScale = 1;
    rt::Log::Clear();
    rt::SceneLoader::SetAssetRoot(RT_ASSET_DIR);
}

// As a test fixture's first member, before its driver: a fresh run on the way in and on the way
// out.
struct FreshRunState {
    FreshRunState() { ResetRunState(); }
    ~FreshRunState() { ResetRunState(); }
    FreshRunState(const FreshRunState&) = delete;
    FreshRunState& operator=(const FreshRunState&) = delete;
};
