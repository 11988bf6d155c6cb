#pragma once
// The fish bowl ("16. Minigame 2 Scene"): the child catches each fish of the dirty bowl with the
// net and drops it in the basket, taps the drain door open to let the dirty water out and shut
// again, drags the water pipe to the bowl to fill it with clean water, and puts the fish back one
// by one. Follows the level frame with a single instruction text and no cheer text. Sits on the
// main camera.
#include <vector>

#include "engine/scene/asset_ref.h"
#include "engine/time/routine.h"
#include "levels/level_frame.h"

namespace rt {
class Button;
}

class Minigame2Script : public LevelScript {
    RT_COMPONENT(Minigame2Script)
public:
    Minigame2Script();

    // Scene content.
    rt::ObjectRef baseObject;         // where a caught fish waits, hidden, to be put back
    rt::ObjectRef waterBowlCollider;  // target of the net, the pipe and the new fish
    rt::ObjectRef basketCollider;     // the basket's opening; its first child is the drop point
    rt::ObjectRef doorOpen, doorClose;
    std::vector<rt::ObjectRef> fishes;     // in the order they are caught
    std::vector<rt::ObjectRef> newFishes;  // put back in order; at least as many as `fishes`
    rt::ObjectRef water;                   // its sprite's drawn height is the water level
    rt::SpriteRef cleanWater;
    rt::ObjectRef net;  // its first child is the pocket that holds a caught fish
    rt::ObjectRef basket;
    rt::ObjectRef waterPipe;
    float wpMinX = 2, wpMaxX = 8, wpMinY = -2, wpMaxY = 4;
    rt::ObjectRef bowlIndicator, fishBowlIndicator, openDoorIndicator, closeDoorIndicator;
    rt::ClipRef fishCatchSound, doorOpenSound, doorCloseSound, waterSound, waterPipeSound;
    rt::ObjectRef waterPS, waterPipePS;
    rt::Ref<rt::Button> backButtonBefore;
    // Pulsing hints tagged "indicator" inside the net and the pipe (a new fish's hint is its first
    // child), shown while the thing waits for the child; a release leaves them on their layer.
    rt::ObjectRef netIndicator, pipeIndicator;

    // Phases.
    bool useNet = false, putFish = false, closeDoor = false, openDoor = false, usePipe = false,
         putFishBack = false;
    float maxY = 0;  // the water's drawn height at the start
    rt::Vec3 fishPosition, lastPosition;
    int sortingOrder = 0;
    std::vector<rt::ObjectRef> tempFishes;

    static constexpr int kSelectionScene = 17;
    static constexpr float kLevelStep = 0.1f;     // water height per step while draining or filling
    static constexpr float kStepSeconds = 0.01f;

    void Bind(rt::FieldBinder& b) override;
    void CheckContent() override;
    void Start() override;
    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;
    void BackButtonPressed();

    float WaterHeight() const;
    bool isLeaving() const { return leaving; }

protected:
    void ContinuousWork() override;
    void EnableTask() override;

private:
    rt::Routine CatchFish(rt::ObjectRef fish);
    rt::Routine DropFish();
    rt::Routine DrainWater();
    rt::Routine CloseDrain();
    rt::Routine FillBowl();
    rt::Routine PutFishBack(rt::ObjectRef newFish);
    rt::Routine NewFishIn();
    rt::Routine BackScene();
    void SetWaterHeight(float h);
    void StepDone(const rt::GameObject* at);

    bool leaving = false;
    bool musicHushed = false;
};
