#pragma once
// On the arrow panels: passes the presses and releases of their arrow buttons on to the level
// script of the main camera, so that the panels can be placed in any level as they are.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class ArrowPanelsScript : public rt::Component {
    RT_COMPONENT(ArrowPanelsScript)
public:
    void Bind(rt::FieldBinder& b) override;
    // Calls the method on every script of the main camera's object that binds it; false when
    // none does.
    static bool Forward(const std::string& method, rt::ObjectRef arg);
};
