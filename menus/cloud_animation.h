#pragma once
// Clouds that drift across the sky of a menu: a new copy of a random cloud template every few
// seconds, each drifting toward the end box, where DestroyCloudsScript removes it.
#include <vector>

#include "engine/scene/component.h"
#include "engine/time/routine.h"

class CloudAnimation : public rt::Component {
    RT_COMPONENT(CloudAnimation)
public:
    std::vector<rt::ObjectRef> cloudsToInstantiate;
    std::vector<rt::ObjectRef> clouds;  // alive, oldest first
    float minDelay = 4, maxDelay = 8;
    float minY = 2, maxY = 4;
    rt::ObjectRef box;
    float speed = 0.5f;
    rt::Vec3 scaleOfCloud{1, 1, 1};
    bool instantiateCloud = false;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void Update() override;

    // The cloud reached the end box: it leaves the list (and the scene).
    void RemoveCloud(rt::GameObject* cloud);

private:
    void MakeCloud();
    rt::Routine WaitForNextCloud();
};
