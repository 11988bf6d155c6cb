#pragma once
// On the factory truck: every object the truck runs into is a rock. It is reported to the
// level script on the main camera and then destroyed.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class DestroyStoneScript : public rt::Component {
    RT_COMPONENT(DestroyStoneScript)
public:
    void OnCollisionEnter(const rt::Contact& contact) override;
};
