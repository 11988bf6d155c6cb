#pragma once
// A 2D rigid body on Box2D. The body follows the object when a script places the object, and a
// dynamic (or moving kinematic) body moves the object after each physics step.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

class b2Body;

namespace rt {

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
    RT_COMPONENT(Rigidbody2D)
public:
    // Scene-set and script-set; a change takes effect at the next physics step or query.
    BodyType bodyType = BodyType::Dynamic;  // scene files: "Dynamic", "Kinematic" or "Static"
    float mass = 1;                         // kilograms, whatever the colliders' sizes
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool fixedRotation = false;
    bool continuous = false;  // continuous collision against other moving bodies (fast rockets)

    ~Rigidbody2D() override;
    void Bind(FieldBinder& b) override;
    void CheckContent() override;
    void OnEnable() override;
    void OnDisable() override;

    // World units per second; scene files may set a starting "velocity".
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    // Degrees per second, counter-clockwise; scene files may set a starting "angularVelocity".
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // A continuous force (newtons) acting over the next physics step.
    void AddForce(Vec2 force);
    // An instant change of velocity by impulse / mass.
    void AddImpulse(Vec2 impulse);
    // An angular impulse: the angular velocity changes by impulse / rotational inertia.
    void AddTorque(float impulse);

    // The body's world placement (the object's when the body does not exist yet).
    Vec2 position() const;
    float rotation() const;  // degrees

    static const char* BodyTypeName(BodyType t);

private:
    friend class PhysicsSystem;
    b2Body* body_ = nullptr;
    // Kept while there is no Box2D body (before the first step, while disabled).
    Vec2 velocity_;
    float angularVelocity_ = 0;
    Vec2 pendingImpulse_;
    float pendingTorque_ = 0;
    Vec2 pendingForce_;
    // The object's world placement as the physics last saw or wrote it; a difference at the
    // next step means a script placed the object.
    Vec2 syncedPosition_;
    float syncedRotation_ = 0;
    Vec2 stepPosition_;     // the body's placement when the step began
    float stepAngle_ = 0;   // radians
    // What the body was given last, to apply only changes.
    struct Applied {
        BodyType type = BodyType::Dynamic;
        float mass = -1, gravityScale = 0, linearDrag = 0, angularDrag = 0;
        bool fixedRotation = false, continuous = false;
    } applied_;
    bool massDirty_ = true;
    uint64_t serial_ = 0;
    std::string badBodyType_;
};

}  // namespace rt
