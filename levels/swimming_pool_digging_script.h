#pragma once
// The swimming pool level, the last of the house: each press of the dig button makes the digger
// scoop a bucket out of the pit and pour it on a heap; then the pool shell is dragged into the
// pit and filled by the pump motor; then the pool's things are dragged onto their outlines.
// Sits on the main camera.
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/time/routine.h"
#include "levels/level_frame.h"

class SwimmingPoolDiggingScript : public LevelScript {
    RT_COMPONENT(SwimmingPoolDiggingScript)
public:
    SwimmingPoolDiggingScript();

    // Scene content.
    rt::ObjectRef machine, machineArm, machineClaw, dirt, machineButton;
    std::vector<rt::ObjectRef> machinePosition, machineDropPosition, dirtSite;  // one entry per dig
    rt::ObjectRef digSite;                        // first child: where the pool must touch
    std::vector<rt::SpriteRef> digSiteSprite;     // the deeper looks, one per dig after the first
    rt::ObjectRef pool, poolOnGround, poolIndicator, poolWater, motor;
    std::vector<rt::ObjectRef> itemsToPut, itemsOnGround;
    rt::ClipRef machineSound, dirtSound, waterSound;
    rt::ObjectRef dirtPS, waterPS;
    // Where the pool, each thing and the motor wait for the child, and where the motor goes after.
    float poolWaitX = 3.45f, itemWaitX = 5.5f, motorInX = -7.77f, motorGoneX = -20.0f;
    // Also in this scene: the hint over the pool, the motor or the thing that waits to be taken.
    rt::ObjectRef waitingIndicator;

    // State.
    bool putPool = false;
    bool putItems = false;
    bool firstTime = true;
    rt::Vec3 machineInitialPosition;
    std::vector<rt::ObjectRef> dirtSiteTemp;

    static constexpr float kMachineGoneX = 25.0f;
    static constexpr float kHeapGoneY = -10.0f;

    void Bind(rt::FieldBinder& b) override;
    void CheckContent() override;
    void Start() override;

    void PerformNextTask() override;
    void MachineButtonPressed();
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;

protected:
    void PrepareNextTask(int finished) override;

private:
    rt::Routine DriveIn();
    rt::Routine Dig();
    rt::Routine MachineLeaves();
    rt::Routine SettlePool();
    rt::Routine FillPool();
    rt::Routine PlaceItem(rt::ObjectRef item);
    rt::Routine ItemIn();
    rt::Routine PoolIn();
    void SpinWheels(float degreesPerSecond);
    void SetDigButtonLive(bool live);
    void ShowWaitingHint(rt::GameObject* over);
};
