#include "shell/go_to_next_scene_script.h"

#include "engine/tween/tween.h"
#include "shell/game_manager.h"
#include "shell/scene_change.h"

using namespace rt;

void GoToNextSceneScript::Bind(FieldBinder& b) {
    b.Field("settingButton", settingButton);
    b.Field("sceneNumber", sceneNumber);
    b.Field("callAd", callAd);
    b.Method("GoToNextScene", [this] { GoToNextScene(); });
}

void GoToNextSceneScript::Start() {}

void GoToNextSceneScript::GoToNextScene() {
    if (GameObject* s = settingButton.get()) s->SetActive(false);
    gameObject()->SetLocalScale(1.0f);
    Tween::Scale(gameObject(), 0.0f, GameManager::gameSpeed).OnComplete([this] {
        if (callAd && GameManager::instance) GameManager::instance->ShowAdsOnScene();
        StartRoutine(SceneChangeRoutine(sceneNumber));
    });
}

RT_REGISTER(GoToNextSceneScript);
