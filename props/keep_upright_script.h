#pragma once
// Keeps an object upright however its parent turns (the cars of a turning wheel hang straight).
#include "engine/scene/component.h"

class KeepUprightScript : public rt::Component {
    RT_COMPONENT(KeepUprightScript)
public:
    float angle = 0;  // world degrees to hold
    void Bind(rt::FieldBinder& b) override;
    void LateUpdate() override;
};
