/*
 * Sets the body's angular velocity anew every frame, so a collision that slows the gear is made
 * good on the next Update.
 */
#include "props/gear_script.h"

#include "engine/platform/log.h"
#include "engine/scene/game_object.h"

using namespace rt;

void GearScript::Bind(FieldBinder& b) { b.Field("gearSpeed", gearSpeed); }

void GearScript::Start() {
    rb = gameObject()->GetComponent<Rigidbody2D>();
    if (!rb) Log::Warn("GearScript on '" + gameObject()->name + "': no Rigidbody2D to turn");
}

void GearScript::Update() {
    if (rb) rb->SetAngularVelocity(gearSpeed);
}

RT_REGISTER(GearScript);
