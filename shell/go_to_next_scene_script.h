#pragma once
// On the next button of a finished level: hides the settings button, shrinks the button away
// and runs the scene-change routine to `sceneNumber`.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class GoToNextSceneScript : public rt::Component {
    RT_COMPONENT(GoToNextSceneScript)
public:
    rt::ObjectRef settingButton;
    int sceneNumber = 0;
    bool callAd = true;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void GoToNextScene();
};
