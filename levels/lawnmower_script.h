#pragma once
// The lawn level: hold the drive button and the mower cuts the lawn row by row; then sow a seed
// packet into each flower pot, water every pot with the can, and watch the flowers grow one pot
// after the other. Sits on the main camera.
#include <vector>

#include "engine/physics/physics_2d.h"
#include "engine/tween/tween.h"
#include "levels/level_frame.h"

class LawnmowerScript : public LevelScript {
    RT_COMPONENT(LawnmowerScript)
public:
    LawnmowerScript();

    // Scene content.
    rt::ObjectRef lawnmower;        // its audio source is the engine
    std::vector<rt::Ref<rt::Rigidbody2D>> tyres;  // spun while the mower drives
    rt::ObjectRef lawnmowerButton;  // the drive button
    std::vector<rt::ObjectRef> lawnMask;         // one cut strip per row
    std::vector<rt::Vec3> newlawnMowerPosition;  // the mower's start of each further row
    std::vector<rt::Vec3> newlawnMaskPosition;   // the local start of each further row's strip
    std::vector<int> direction;                  // -1 to machineMinX, 1 to machineMaxX, per row
    float machineMinX = -6, machineMaxX = 6;
    float speed = 2.5f;
    float velocity = 360;  // tyre spin while driving, degrees per second
    std::vector<rt::ObjectRef> plant;  // the pots: a child "front", growth stages hidden at start
    std::vector<rt::ObjectRef> seeds;  // used in list order; child 0 is the hint
    rt::ObjectRef waterCan;            // child 0 is the hint
    std::vector<rt::ObjectRef> potIndicator;
    rt::ClipRef waterSound;
    rt::ObjectRef waterPS, grassPS;

    // State.
    bool moveLawnMover = false;
    rt::Vec3 lawnMoverPosition;
    std::vector<rt::ObjectRef> plantTemp, potIndicatorTemp;
    std::vector<rt::ObjectRef> planting;
    rt::ObjectRef temp;
    int index = 0;
    rt::Vec3 locationPoint, lastPosition, waterCanPosition;

    // Where packets and the can come up to; they keep their x.
    static constexpr float kCalledY = -5.35f;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;

    void ArrowButtonPressed(rt::ObjectRef arrowButton) override;
    void ArrowButtonReleased() override;
    void OnTouchMoved() override;
    // Brings the first seed packet up once the mower has gone.
    void NextProcess();

protected:
    void ContinuousWork() override;
    void EnableTask() override;
    rt::GameObject* FindPickable(rt::Vec3 point) override;
    void OnPicked(rt::GameObject* o) override;
    void OnReturned(rt::GameObject* o) override;

private:
    void RowEnded(int finishedDirection);
    void MowingDone();
    rt::Routine ButtonIn();
    rt::Routine MowerLeaves();
    rt::Routine PacketUp();
    void SowInto(rt::GameObject* packet, size_t pot);
    rt::Routine Sow(rt::ObjectRef packet, rt::ObjectRef pot);
    void WaterPot(rt::GameObject* can, size_t pot);
    rt::Routine Tilt(rt::ObjectRef can, rt::ObjectRef pot);
    rt::Routine PourWater();
    rt::Routine GrowPlant();
    // The first pot, in list order, whose bounds overlap the object's; plant.size() when none.
    size_t TargetPot(const rt::GameObject* o) const;
    size_t IndexOf(const rt::ObjectRef& pot) const;  // plant.size() when it has left the list
    void RemovePot(size_t pot);
    void ShowPotHints(bool show);
    void SetTyresSpin(float degreesPerSecond);
    void SetEngine(float pitch, bool play);
    void StageEffect(const rt::GameObject* at);
    // A packet or the can comes up from below.
    rt::TweenHandle CallUp(rt::GameObject* o);
    static std::vector<rt::ObjectRef> StagesOf(const rt::GameObject* pot);
};
