/*
 * Runs the exit from a finished level as a chain: the press locks the button, a tween shrinks it,
 * and the tween's completion starts the scene change.
 */
#include "shell/go_to_next_scene_script.h"

#include "engine/fx/animator.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "shell/game_manager.h"
#include "shell/scene_change.h"

using namespace rt;

void GoToNextSceneScript::Bind(FieldBinder& b) {
    b.Field("settingButton", settingButton, "Settings/SettingButton");
    b.SceneNumber("sceneNumber", sceneNumber);
    b.Field("callAd", callAd);
    b.Method("GoToNextScene", [this] { GoToNextScene(); });
}

void GoToNextSceneScript::Start() {
    if (Button* button = gameObject()->GetComponent<Button>()) button->AddOnClick([this] { GoToNextScene(); });
}

void GoToNextSceneScript::GoToNextScene() {
    SceneChange::Begin();  // the level is being left from the press on
    if (GameObject* s = settingButton.get()) s->SetActive(false);
    // Stopped before the tween, so that an animation cannot write the scale at the same time.
    if (Animator* animation = gameObject()->GetComponent<Animator>()) animation->SetEnabled(false);
    gameObject()->SetLocalScale(1.0f);
    // Blocks a second tap during the shrink, which would start another tween and scene change.
    if (Button* button = gameObject()->GetComponent<Button>()) button->SetInteractable(false);
    Tween::Scale(gameObject(), 0.0f, GameManager::gameSpeed).OnComplete([this] {
        // Comes before the scene change because the loading screen reads the flag when it starts.
        if (callAd) {
            if (GameManager* gm = GameManager::instance.get()) gm->ShowAdsOnScene();
        }
        StartRoutine(SceneChangeRoutine(sceneNumber));
    });
}

RT_REGISTER(GoToNextSceneScript);
