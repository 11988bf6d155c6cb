#pragma once
// A thread drawn through scene objects: every frame the line drawer on the same object is laid
// through the world positions of `arrayOfThreadPoints`, in order.
#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class ThreadRenderer : public rt::Component {
    RT_COMPONENT(ThreadRenderer)
public:
    std::vector<rt::ObjectRef> arrayOfThreadPoints;
    rt::LineRenderer* myThreadRenderer = nullptr;
    int length = 0;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void Update() override;
};
