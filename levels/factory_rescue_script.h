#pragma once
// The factory rescue level: drive the truck into every rock on the road, lift the fallen trees
// away with the crane, and put out the fire with the hose. Sits on the main camera.
#include <vector>

#include "engine/physics/rigidbody_2d.h"
#include "engine/time/routine.h"
#include "levels/level_frame.h"

class FactoryRescueScript : public LevelScript {
    RT_COMPONENT(FactoryRescueScript)
public:
    FactoryRescueScript();

    // Scene content.
    rt::ObjectRef truck;  // engine sound source
    std::vector<rt::Ref<rt::Rigidbody2D>> tyres;  // spun while the truck drives
    float maxTruckSpeed = 6;
    float maxTruckPitch = 1.6f;
    float minX = -15, maxX = 15;
    std::vector<rt::ObjectRef> rocksToDestroy;
    rt::ObjectRef raceLeftButton, raceRightButton;
    std::vector<rt::ObjectRef> fallenTrees;  // first child of each: its marker
    rt::ObjectRef hose;                      // first child: the nozzle
    float hoseMinX = -8, hoseMaxX = 8, hoseeMinY = -4.5f, hoseMaxY = 2;
    rt::ObjectRef fire;
    rt::ObjectRef fireIndicator;
    rt::ClipRef waterHoseSound, glassBreakSound, truckSound;
    rt::ObjectRef glassPS, waterPS;
    // Also in this scene: a hint on the hose while it may be taken; the window pictures that
    // swap when the glass breaks; a burst and a crunch for every rock; the jet picture shown while
    // water runs; and the hose drawn as lines from the reel to the nozzle.
    rt::ObjectRef hoseIndicator;
    rt::ObjectRef intactWindow, brokenWindow;
    rt::ObjectRef rockSmashPS;
    rt::ClipRef rockSmashSound;
    rt::ObjectRef waterJet;
    std::vector<rt::ObjectRef> hoseLines;  // objects with a LineRenderer, outline first
    rt::ObjectRef hoseStart, hoseEnd;      // the reel's coupling and the hose end of the nozzle
    float hoseSag = 0.6f;

    // State.
    bool moveTruck = false;
    bool raceDown = false;
    float speed = 0;
    float pitch = 1;
    float velocity = 0;
    rt::Vec3 truckPosition;
    rt::Vec3 lastPosition;
    int a = 0;
    rt::Vec3 cpos;
    float minCameraX = 0;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void LateUpdate() override;

    void PerformNextTask() override;
    void ArrowButtonPressed(rt::ObjectRef arrowButton) override;
    void ArrowButtonReleased() override;
    void OnTouchMoved() override;

    // A rock the truck ran into (DestroyStoneScript).
    void DestroyRocks(rt::ObjectRef rock);
    // Turns the truck to face the way it was last steered.
    void ChangeFace();

    // The fire shrinks by this much on each spray.
    static constexpr float kFireShrink = 0.01f;

protected:
    void ContinuousWork() override;
    void PhysicsWork(float dt) override;
    bool SteeringAllowed() const override { return gameStart && !moveTruck && moveCrane; }
    rt::GameObject* FindPickable(rt::Vec3 point) override;
    // Toward the nearest tree, then down onto it.
    rt::GameObject* SuggestedArrow() override;
    void OnPicked(rt::GameObject* o) override;
    void OnReturned(rt::GameObject* o) override;
    void PrepareNextTask(int finished) override;

private:
    // The automatic sequences, as timed routines that await their tweens.
    rt::Routine DriveIn();
    rt::Routine RaceButtonsIn();
    rt::Routine CraneIn();
    rt::Routine BackToTheFactory(int finished);
    rt::Routine TruckLeaves();
    rt::Routine Lift(rt::ObjectRef tree);
    rt::Routine HoseLeaves();
    std::vector<rt::Rigidbody2D*> Tyres() const;
    void LiftTree(rt::ObjectRef tree);
    void ShowMarkers(bool show);
    void SetTyresSpin(float degreesPerSecond);
    void PutFireOut();
    // The window mended and the soot gone, with a burst at the window.
    void ShowRepaired();
    void EnableCameraController(bool on);
    void SetWater(bool on);
    void DrawHose();
};
