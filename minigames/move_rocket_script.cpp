/*
 * Pushes a rocket forward each physics step and, when it hits something it reacts to, removes it
 * and tells the minigame what was hit. OnCollisionEnter picks the outcome by tag and calls
 * Explode, which sets spent_ so that neither thrust nor later contacts act on the rocket again.
 */
#include "minigames/move_rocket_script.h"

#include <cmath>

#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "minigames/ai_car_script.h"
#include "minigames/minigame1_script.h"

using namespace rt;

void MoveRocketScript::Bind(FieldBinder& b) { b.Field("rocketSpeed", rocketSpeed); }

void MoveRocketScript::Awake() { rb = Ref<Rigidbody2D>(gameObject()); }

void MoveRocketScript::FixedUpdate() {
    Rigidbody2D* body = rb.get();
    if (!body || spent_) return;
    // The rotation is in degrees while cos and sin take radians; at 90 degrees the push is
    // straight up.
    const float a = gameObject()->rotation() * 3.14159265f / 180.0f;
    body->AddForce(Vec2(std::cos(a), std::sin(a)) * rocketSpeed);
}

void MoveRocketScript::Explode() {
    spent_ = true;
    if (Minigame1Script* game = Minigame1Script::Find()) game->DestroyRockets(gameObject());
    World::Destroy(gameObject());
}

void MoveRocketScript::OnCollisionEnter(const Contact& contact) {
    GameObject* other = contact.other.get();
    if (spent_ || !other) return;
    const std::string& tag = other->tag;
    if (tag == "obstacle") {
        Explode();
    } else if (tag == "car") {
        Explode();
        if (auto* ai = other->GetComponent<AICarScript>()) ai->gameStart = false;
        if (Minigame1Script* game = Minigame1Script::Find()) game->OtherCarsDestroyed(other);
    } else if (tag == "playercar") {
        Explode();
        if (Minigame1Script* game = Minigame1Script::Find()) game->OwnCarDestroyed();
    } else if (tag == "rocket") {
        auto* otherRocket = other->GetComponent<MoveRocketScript>();
        // A rocket already spent on another hit is ignored, and this one flies on.
        if (otherRocket && otherRocket->spent_) return;
        Explode();
        // Ending both here means the other rocket's own report of this contact finds spent_ set.
        if (otherRocket) otherRocket->Explode();
    }
}

RT_REGISTER(MoveRocketScript);
