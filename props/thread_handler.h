#pragma once
// Touching this object lifts every thread (objects tagged "Thread") to the drag draw layer, in
// front of what is being handled. Nothing puts them back.
#include "engine/scene/component.h"

class ThreadHandler : public rt::Component {
    RT_COMPONENT(ThreadHandler)
public:
    static constexpr const char* kThreadTag = "Thread";
    static constexpr const char* kDragLayer = "Drag_Layer";

    void Update() override;
    // What a press on the object's collider does.
    static void LiftThreads();
};
