/*
 * Lets callers read and change a 2D body's motion whether or not a Box2D body exists at that
 * moment. The accessors branch on body_: with a body they go straight to Box2D, without one they
 * fall back on stored values, pending sums or the game object's placement. Enabling and disabling
 * the component registers it with PhysicsSystem and takes it out again. Angles are in degrees on
 * this side and in radians inside Box2D.
 */
#include "engine/physics/rigidbody_2d.h"

#include "engine/physics/physics_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_loader.h"

namespace rt {

RT_REGISTER(Rigidbody2D);

const char* Rigidbody2D::BodyTypeName(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return "Kinematic";
        case BodyType::Static: return "Static";
        default: return "Dynamic";
    }
}

// PhysicsSystem keeps plain pointers to its bodies, so the component must leave it before its
// memory goes.
Rigidbody2D::~Rigidbody2D() { PhysicsSystem::Get().RemoveBody(this); }

void Rigidbody2D::Bind(FieldBinder& b) {
    Component::Bind(b);
    std::string type = BodyTypeName(bodyType);
    // The type travels as text: the current name goes in, and an unknown name leaves bodyType as
    // it was.
    b.Field("bodyType", type);
    if (type == "Dynamic")
        bodyType = BodyType::Dynamic;
    else if (type == "Kinematic")
        bodyType = BodyType::Kinematic;
    else if (type == "Static")
        bodyType = BodyType::Static;
    else
        badBodyType_ = type;  // reported by CheckContent, with the file and the object
    b.Field("mass", mass);
    b.Field("gravityScale", gravityScale);
    b.Field("linearDrag", linearDrag);
    b.Field("angularDrag", angularDrag);
    b.Field("fixedRotation", fixedRotation);
    b.Field("continuous", continuous);
    // The starting motion; a copy of a moving object starts with the original's motion.
    Vec2 v = velocity();
    float w = angularVelocity();
    b.Field("velocity", v);
    b.Field("angularVelocity", w);
    // The setters run only on a real difference, so a bind that changes nothing leaves the motion
    // alone.
    if (v != velocity()) SetVelocity(v);
    if (w != angularVelocity()) SetAngularVelocity(w);
}

void Rigidbody2D::CheckContent() {
    if (!badBodyType_.empty())
        throw ContentError("", "", "bodyType",
                           "unknown body type '" + badBodyType_ + "' (Dynamic, Kinematic or Static)");
}

void Rigidbody2D::OnEnable() { PhysicsSystem::Get().AddBody(this); }
void Rigidbody2D::OnDisable() { PhysicsSystem::Get().RemoveBody(this); }

Vec2 Rigidbody2D::velocity() const {
    if (body_) return {body_->GetLinearVelocity().x, body_->GetLinearVelocity().y};
    // A static type reports zero here, but velocity_ itself keeps its value.
    return bodyType == BodyType::Static ? Vec2{} : velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity({v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
    // Box2D measures in radians: about 3.14 radians per second reads back as 180 degrees per
    // second.
    if (body_) return body_->GetAngularVelocity() / kDegToRad;
    return bodyType == BodyType::Static ? 0.0f : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

// Without a body the forces add up: two calls with (1, 0) leave (2, 0) pending.
void Rigidbody2D::AddForce(Vec2 force) {
    if (body_)
        body_->ApplyForceToCenter({force.x, force.y}, true);
    else
        pendingForce_ = pendingForce_ + force;
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    PhysicsSystem::Get().Prepare(this);  // an impulse needs the body's mass now
    if (body_)
        body_->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
    else
        pendingImpulse_ = pendingImpulse_ + impulse;
}

void Rigidbody2D::AddTorque(float impulse) {
    // The change of spin depends on rotational inertia, so the mass must be current first.
    PhysicsSystem::Get().Prepare(this);
    if (body_)
        body_->ApplyAngularImpulse(impulse, true);
    else
        pendingTorque_ += impulse;
}

Vec2 Rigidbody2D::position() const {
    if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
    return gameObject() ? gameObject()->position().xy() : Vec2{};
}

float Rigidbody2D::rotation() const {
    if (body_) return body_->GetAngle() / kDegToRad;
    return gameObject() ? gameObject()->rotation() : 0.0f;
}

}  // namespace rt
