#pragma once
// The rubble gathering level: a truck drives in and parks, and the child steers a digging
// machine with the arrow buttons to scoop up each piece of rubble and tip it into the truck,
// where the piece then shows. The wide background pans with a swipe. Sits on the main camera.
//
// Everything it works on is a field, so another scene can play the same level with its own
// pieces, truck, pictures and text (the pieces, their pictures in the arm and their places in
// the truck are parallel lists), and with the distances that fit its own machine.
#include <string>
#include <vector>

#include "engine/physics/rigidbody_2d.h"
#include "engine/time/routine.h"
#include "levels/level_frame.h"

class RubbleGatheringScript : public LevelScript {
    RT_COMPONENT(RubbleGatheringScript)
public:
    RubbleGatheringScript();

    // Scene content.
    rt::ObjectRef truck;                          // first child: what the loaded arm must touch
    std::vector<rt::Ref<rt::Rigidbody2D>> tyres;  // the truck's wheels, spun while it drives
    std::vector<rt::ObjectRef> rubbleInTruck;     // entry i: where piece i lies in the truck
    std::vector<rt::SpriteRef> rubbleSprite;      // entry i: piece i as it looks in the arm
    std::vector<rt::ObjectRef> fallenTrees;       // the pieces; first child of each: its marker
    rt::ObjectRef truckIndicator;
    rt::ClipRef truckSound, rubleSound, rubleDropSound;
    std::string taskText = "Gather all rubbles. Use arrow buttons to move machine left, right, up and down.";
    // Where the truck parks, the machine's working height and where it drives off to.
    float truckParkX = -8.55f;
    float workHeight = 8;
    float leaveX = 25;
    // The machine's place over a piece it scoops and over the truck slot it tips into, and its
    // arm's angle with a load and while tipping.
    rt::Vec2 scoopOffset{5, 6};
    rt::Vec2 tipOffset{5, 10};
    float scoopAngle = -60;
    float tipAngle = 15;

    // At the end the truck is shown this far left of the middle of the view.
    static constexpr float kTruckLeftOfMiddle = 3.2f;

    // State.
    bool pickRubble = false;
    int index = 0;
    bool followCrane = false;  // the camera keeps the machine in view (from the first steering on)

    void Bind(rt::FieldBinder& b) override;
    void CheckContent() override;
    void Start() override;
    void LateUpdate() override;

protected:
    void ContinuousWork() override;
    bool SteeringAllowed() const override { return gameStart && moveCrane; }
    void EnableTask() override;
    rt::GameObject* SuggestedArrow() override;

private:
    rt::Routine DriveIn();
    rt::Routine PanelsIn();
    rt::Routine Scoop(size_t i);
    rt::Routine Tip();
    rt::GameObject* Arm() const;
    rt::GameObject* Load() const;
    void ShowMarkers(bool show);
    void SetTyresSpin(float degreesPerSecond);
    void EnableCameraController(bool on);
    // The filled truck in the middle of the view for the end of the level.
    void ShowTruck();
};
