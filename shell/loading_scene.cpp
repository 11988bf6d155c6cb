#include "shell/loading_scene.h"

#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"
#include "shell/scene_catalogue.h"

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

void LoadingScene::Start() {
    fill_ = 0;
    barFilled = false;
    LoadingTime = 0.3f;
}

void LoadingScene::Update() {}

void LoadingScene::OpenNextScene() {
    Log::Info(kLogLine + std::to_string(SceneNumber));
    std::string name = SceneCatalogue::NameOf(SceneNumber);
    if (!name.empty()) SceneManager::LoadScene(name);
}

RT_REGISTER(LoadingScene);
