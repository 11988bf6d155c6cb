/*
 * Lets the player turn a handle by dragging around its centre, with the bolt following, and tells
 * the level to go on after enough clockwise movement. A press stores the grip angle, each held
 * frame compares the pointer with the handle, and only clockwise steps move it and add to the
 * count.
 */
#include "levels/handle_rotation.h"

#include <cmath>

#include "engine/input/pointer.h"
#include "engine/physics/physics_2d.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/scene/math.h"
#include "levels/level_frame.h"
#include "levels/rollercoaster_repairing_script.h"
#include "shell/game_manager.h"

using namespace rt;

// Shared by all handles; any handle's Start sets it back to zero.
int handleRotation::count = 0;

namespace {
constexpr float kDegrees = 57.29577951308232f;
// The signed shortest turn from `from` to `to`, degrees in [-180, 180).
float TurnBetween(float from, float to) {
    // From 350 to 10: -160 after fmod, 200 after the correction, so the turn is 20 and not -340.
    float d = std::fmod(to - from + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}
}  // namespace

void handleRotation::Bind(FieldBinder& b) {
    b.Field("bolt", bolt);
    b.Field("nutSound", nutSound);
}

void handleRotation::Start() {
    count = 0;
    once = false;
}

float handleRotation::PointerAngle() const {
    Vec3 p = LevelScript::PointerWorld();
    Vec3 c = gameObject()->position();
    return std::atan2(p.y - c.y, p.x - c.x) * kDegrees;
}

void handleRotation::Update() {
    if (GameManager::gamePaused) return;
    if (Input::GetMouseButtonDown(0)) {
        if (BoundsContain(gameObject(), LevelScript::PointerWorld())) OnPressed();
    } else if (held_ && Input::GetMouseButtonUp(0)) {
        OnReleased();
    } else if (held_ && Input::GetMouseButton(0)) {
        WhileHeld();
    }
}

void handleRotation::OnPressed() {
    held_ = true;
    // Keeps the offset between pointer and handle, so the handle doesn't jump when gripped.
    baseAngle = PointerAngle() - gameObject()->rotation();
}

void handleRotation::WhileHeld() {
    float target = PointerAngle() - baseAngle;
    float d = TurnBetween(gameObject()->rotation(), target);
    if (d < 0) {
        // Clockwise.
        count += 1;
        gameObject()->SetRotation(target);
        if (GameObject* b = bolt.get()) b->SetRotation(target);
        if (!once) LevelScript::PlayLoop(nutSound);
        once = true;
    } else {
        LevelScript::StopLoop();
        // Holding still also lands here, so the next clockwise step starts the sound again.
        once = false;
    }
    if (count < kTightCount) return;
    count = 0;
    // Ends the drag, so further turning needs a new press.
    held_ = false;
    Log::Info("destroy");
    LevelScript::StopLoop();
    once = false;
    if (Camera* cam = Camera::main())
        if (auto* level = cam->gameObject()->GetComponent<RollercoasterRepairingScript>()) level->Next();
}

void handleRotation::OnReleased() {
    held_ = false;
    once = false;
    LevelScript::StopLoop();
}

RT_REGISTER(handleRotation);
