#pragma once
// Ties a thread from a fixed point to a moving object: whenever this object becomes active, a
// copy of `ThreadTemplate` is made at the top of the scene, coloured and sized, its first point
// put on `startingStaticPoint`; every frame its last point is put on `endingMovingPoint`.
// The points between keep the places the template gave them. Earlier copies stay.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "props/thread_renderer.h"

class AttacherObjects : public rt::Component {
    RT_COMPONENT(AttacherObjects)
public:
    rt::ObjectRef startingStaticPoint;
    rt::ObjectRef endingMovingPoint;
    rt::ObjectRef ThreadTemplate;  // carries a LineRenderer and a ThreadRenderer
    rt::Color threadColor{0.23f, 0.16f, 0.13f, 1};
    float threadWidth = 0.05f;
    rt::Ref<ThreadRenderer> threadUsing;
    rt::ObjectRef endPoint;

    void Bind(rt::FieldBinder& b) override;
    void OnEnable() override;
    void Update() override;
};
