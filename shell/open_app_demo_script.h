#pragma once
// Asks the advertising service for an app-open advertisement when its scene starts, and shows it
// on request once one is loaded.
#include "engine/scene/component.h"

class OpenAppDemoScript : public rt::Component {
    RT_COMPONENT(OpenAppDemoScript)
public:
    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void ShowOpenAppAd();
};
