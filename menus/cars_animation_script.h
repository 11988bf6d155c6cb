#pragma once
// Scenery cars that take turns: one random car plays one of its random animations, and when it
// ends the next pick follows.
#include <string>
#include <vector>

#include "engine/scene/component.h"

class CarsAnimationScript : public rt::Component {
    RT_COMPONENT(CarsAnimationScript)
public:
    std::vector<rt::ObjectRef> cars;  // each with an Animator and a CarInfoScript
    int randNum = 0;
    int randAnimationNumber = 0;
    std::string animationClipToPlay;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;

    void SelectAnimation();
    void NextAnimation();
};
