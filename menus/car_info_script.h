#pragma once
// A scenery car: the animations it can play, and the end of each one handing over to the next.
#include <string>
#include <vector>

#include "engine/scene/component.h"

class CarInfoScript : public rt::Component {
    RT_COMPONENT(CarInfoScript)
public:
    std::vector<std::string> carAnimationClipToPlay;

    void Bind(rt::FieldBinder& b) override;
    // Called by an event at the last frame of each car animation.
    void EndAnimation();
};
