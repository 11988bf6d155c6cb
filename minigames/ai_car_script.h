#pragma once
// A computer car of the rocket car battle: it turns toward a random point of the arena, drives
// there, picks another, and fires when the player's car is straight ahead within sight.
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/time/routine.h"

namespace rt {
class AudioSource;
}

class AICarScript : public rt::Component {
    RT_COMPONENT(AICarScript)
public:
    // Scene content.
    std::vector<rt::ObjectRef> rockets;  // the stock, shown on the car
    rt::ObjectRef rocketObject;
    rt::SpriteRef damagedCar;
    float delayTimeToShoot = 2, delayTimeToReload = 3;
    float minY = -4, maxY = 4;
    float rotationSpeed = 180;  // degrees per second
    rt::ObjectRef castPoint;
    float argoRange = 6;
    bool gameStart = false;

    static constexpr float accelerationPower = 5;  // world units per second

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const rt::Contact& contact) override { OnTouching(contact); }
    void OnCollisionStay(const rt::Contact& contact) override { OnTouching(contact); }

    void GetNewPosition();
    bool CanSeePlayer(float distance);
    void ShootMissile();
    void ReloadAmmo();
    rt::Routine WaitForFewMoments();
    // The car's driving sound.
    void StopDrivingSound();

    bool moving() const { return moveCar; }
    bool turning() const { return changeDir; }
    rt::Vec3 target() const { return newPosition; }
    int stock() const { return static_cast<int>(rockets.size()); }

private:
    void OnTouching(const rt::Contact& contact);
    rt::AudioSource* DrivingSound() const;

    float minX = 0, maxX = 0;
    rt::Vec3 currentPosition, newPosition;
    bool moveCar = false, changeDir = false, stopShoot = false;
    int rocketCount = 0;
    std::vector<rt::ObjectRef> removeRocket;
    rt::ObjectRef instRocket;
    rt::ObjectRef lastSeen;  // what the sight ray met last time
};
