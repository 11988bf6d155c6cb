#pragma once
// A rocket of the rocket car battle: pushed along its own x axis every physics step, and what it
// does when it hits something (by the other object's tag). Whoever fired it, it obeys the same
// rules: a rocket can destroy the car that fired it.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace rt {
class Rigidbody2D;
}

class MoveRocketScript : public rt::Component {
    RT_COMPONENT(MoveRocketScript)
public:
    float rocketSpeed = 10;  // the thrust force

    void Bind(rt::FieldBinder& b) override;
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const rt::Contact& contact) override;

    // The rocket has hit something and is on its way out; later contacts are ignored.
    bool spent() const { return spent_; }

private:
    void Explode();
    rt::Ref<rt::Rigidbody2D> rb;
    bool spent_ = false;
};
