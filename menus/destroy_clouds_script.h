#pragma once
// The end box of the drifting clouds: a cloud that enters its trigger is removed.
#include "engine/scene/component.h"

class DestroyCloudsScript : public rt::Component {
    RT_COMPONENT(DestroyCloudsScript)
public:
    void OnTriggerEnter(const rt::Contact& contact) override;
};
