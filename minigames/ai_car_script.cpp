/*
 * Runs a computer car as a small state machine on two flags: changeDir while it turns on the spot
 * toward newPosition, and moveCar while it drives there. Arriving or bumping into something picks
 * a new target and goes back to turning. Firing clears both flags, and WaitForFewMoments sets
 * changeDir again after the shooting delay, so the car stands still meanwhile. Nothing happens
 * until gameStart is set from outside, which Minigame1Script does once its instructions are over.
 */
#include "minigames/ai_car_script.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics_2d.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "minigames/minigame1_script.h"
#include "minigames/rocket_stock.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"

using namespace rt;

namespace {

constexpr float kRadToDeg = 57.29578f;

// The signed difference b - a in degrees, in (-180, 180].
float DeltaAngle(float a, float b) {
    // Going from 170 to -170, fmod gives -340, which is at most -180, so 360 is added and the
    // result is 20: the short way round, not 340 degrees back.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

void AICarScript::Bind(FieldBinder& b) {
    b.Field("rockets", rockets);
    b.Field("rocketObject", rocketObject);
    b.Field("damagedCar", damagedCar);
    b.Field("delayTimeToShoot", delayTimeToShoot);
    b.Field("delayTimeToReload", delayTimeToReload);
    b.Field("minY", minY);
    b.Field("maxY", maxY);
    b.Field("rotationSpeed", rotationSpeed);
    b.Field("castPoint", castPoint);
    b.Field("argoRange", argoRange);
    b.Field("gameStart", gameStart);
    b.Method("ReloadAmmo", [this] { ReloadAmmo(); });
}

void AICarScript::Start() {
    gameStart = moveCar = stopShoot = false;
    // The full stock is counted before any shot, because Reload is given this number later when
    // the list has shrunk.
    rocketCount = static_cast<int>(rockets.size());
    currentPosition = gameObject()->position();
    // A mirrored sprite faces left, so the car starts at 180 degrees; the sight ray and the
    // turning both work from the rotation.
    if (auto* sprite = gameObject()->GetComponent<SpriteRenderer>(); sprite && sprite->flipX)
        gameObject()->SetRotation(180);
    if (Camera* camera = Camera::main()) {
        const float x = camera->gameObject()->position().x;
        const float half = camera->HalfWidth();
        minX = x - half;
        maxX = x + half;
    }
    GetNewPosition();
    changeDir = true;
}

void AICarScript::GetNewPosition() {
    const float z = gameObject()->position().z;
    // Without a camera both limits stay 0, and the loop below could never find an x strictly
    // between them. The car's own position becomes the target instead.
    if (!(maxX > minX)) {  // no view to wander in: stay put
        newPosition = gameObject()->position();
        return;
    }
    float x, y;
    do {
        x = Random::Range(minX, maxX);
        y = Random::Range(minY, maxY);
    } while (!(minX < x && x < maxX));
    newPosition = {x, y, z};
}

AudioSource* AICarScript::DrivingSound() const { return gameObject()->GetComponent<AudioSource>(); }

void AICarScript::StopDrivingSound() {
    if (AudioSource* s = DrivingSound()) s->Stop();
}

void AICarScript::Update() {
    if (GameManager::gamePaused || !gameStart) return;
    GameObject* self = gameObject();
    if (moveCar) {
        currentPosition = MoveTowards(currentPosition, newPosition, accelerationPower * Time::deltaTime);
        self->SetPosition(currentPosition);
        // An exact comparison is enough here because MoveTowards does not overshoot and ends on
        // the target itself.
        if (currentPosition == newPosition) {
            moveCar = false;
            StopDrivingSound();
            GetNewPosition();
            changeDir = true;
        }
    } else if (changeDir) {
        Vec3 d = newPosition - currentPosition;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // A target at the car's own place has no direction, so the present rotation is kept and
        // the division by zero avoided.
        const float heading = length > 0 ? std::atan2(d.y / length, d.x / length) * kRadToDeg : self->rotation();
        const float delta = DeltaAngle(self->rotation(), heading);
        const float step = rotationSpeed * Time::deltaTime;
        // At 180 degrees per second and 60 frames a second, a step is 3 degrees. A turn of 20
        // degrees takes six steps, leaving 2, and the seventh frame snaps to the heading, so the
        // car cannot swing back and forth around it.
        if (std::abs(delta) <= step) {
            self->SetRotation(heading);
            moveCar = true;
            changeDir = false;
            if (AudioSource* s = DrivingSound()) s->Play();
        } else {
            self->SetRotation(self->rotation() + (delta > 0 ? step : -step));
        }
    }
    // The sight test comes first, so lastSeen is kept up to date even while the car may not shoot.
    if (CanSeePlayer(argoRange) && !stopShoot && !rockets.empty()) ShootMissile();
}

// Casts a ray from castPoint along the car's rotation. What the ray meets decides, so another car
// in front of the player's hides it. An object with this car's own name does not count.
bool AICarScript::CanSeePlayer(float distance) {
    GameObject* from = castPoint.get();
    if (!from) return false;
    const float a = gameObject()->rotation() / kRadToDeg;
    RaycastHit2D hit = Physics2D::Raycast(from->position().xy(), Vec2(std::cos(a), std::sin(a)), distance,
                                          Physics2D::GetMask({"cars"}));
    if (!hit) {
        // Forgetting the last object makes the next sighting of the same car count as new for the
        // log.
        lastSeen.Reset();
        return false;
    }
    GameObject* seen = hit.object.get();
    // One line per new sighting: a car that keeps another in its sight would fill the log with
    // the same line every frame.
    if (!(hit.object == lastSeen)) Log::Info(seen->name + " " + gameObject()->name);
    lastSeen = hit.object;
    return seen->name != gameObject()->name && seen->tag == "playercar";
}

void AICarScript::ShootMissile() {
    if (stopShoot) return;
    // newPosition is kept, so after the delay the car turns to the target it already had.
    moveCar = changeDir = false;
    stopShoot = true;
    StopDrivingSound();
    Minigame1Script* game = Minigame1Script::Find();
    if (game && !game->shootSound.empty())
        if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(game->shootSound);
    instRocket = RocketStock::Fire(gameObject(), rocketObject.get(), rockets, removeRocket);
    // Each shot restarts the reload wait, so there is never more than one pending call from this
    // car.
    CancelInvoke("ReloadAmmo");
    Invoke("ReloadAmmo", delayTimeToReload);
    StartRoutine(WaitForFewMoments());
}

Routine AICarScript::WaitForFewMoments() {
    co_await WaitSeconds(delayTimeToShoot);
    changeDir = true;
    stopShoot = false;
}

// Keeps scheduling itself for as long as Reload returns true.
void AICarScript::ReloadAmmo() {
    if (RocketStock::Reload(rockets, removeRocket, rocketCount)) Invoke("ReloadAmmo", delayTimeToReload);
}

void AICarScript::OnTouching(const Contact& contact) {
    GameObject* other = contact.other.get();
    // Contacts are ignored unless the car is driving. Without that, staying in touch with an
    // obstacle would pick a new target on every contact while the car is still turning.
    if (!moveCar || !other || (other->tag != "obstacle" && other->tag != "car")) return;
    moveCar = false;
    // Physics may have pushed the object away from where Update last put it, so driving resumes
    // from the real position.
    currentPosition = gameObject()->position();
    StopDrivingSound();
    GetNewPosition();
    changeDir = true;
}

RT_REGISTER(AICarScript);
