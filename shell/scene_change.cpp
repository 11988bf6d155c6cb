#include "shell/scene_change.h"

#include "shell/loading_scene.h"
#include "shell/screen_fader.h"

using namespace rt;

Routine SceneChangeRoutine(int sceneNumber) {
    co_await WaitSeconds(0.8f);
    float fadeSeconds = 0.8f;
    if (ScreenFader* fader = ScreenFader::instance.get()) {
        fader->FadingDirection = 1;
        fadeSeconds = fader->FadingSpeed;
    }
    co_await WaitRealSeconds(fadeSeconds);
    LoadingScene::LoadScene(sceneNumber);
}
