#pragma once
// Keeps a gear turning: every frame its own 2D body is given `gearSpeed` degrees per second
// (counter-clockwise; a negative speed turns it the other way, 0 holds it still).
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/component.h"

class GearScript : public rt::Component {
    RT_COMPONENT(GearScript)
public:
    float gearSpeed = 0;
    rt::Rigidbody2D* rb = nullptr;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void Update() override;
};
