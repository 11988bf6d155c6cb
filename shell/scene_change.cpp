#include "shell/scene_change.h"

#include "engine/engine.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/clock.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "shell/screen_fader.h"

using namespace rt;

namespace {
bool begun = false;

void StartShell(const EngineOptions&) {
    begun = false;
    // Before the next scene's objects come to life: whatever paused the scene being left (a
    // popup opened at the last moment) does not carry over.
    SceneManager::SceneUnloadingHooks().push_back([] {
        begun = false;
        Time::timeScale = 1;
        GameManager::gamePaused = false;
    });
}
}  // namespace

RT_ENGINE_MODULE(shell_scene_change, 60, StartShell, nullptr);

void SceneChange::Begin() { begun = true; }
bool SceneChange::Begun() { return begun || SceneManager::HasPendingLoad(); }

Routine SceneChangeRoutine(int sceneNumber) {
    SceneChange::Begin();
    co_await WaitSeconds(0.8f);
    float fadeSeconds = 0.8f;
    if (ScreenFader* fader = ScreenFader::instance.get()) {
        fader->FadingDirection = 1;
        fadeSeconds = fader->FadingSpeed;
    }
    co_await WaitRealSeconds(fadeSeconds);
    LoadingScene::LoadScene(sceneNumber);
}
