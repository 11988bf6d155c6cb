#pragma once
// The rollercoaster level: tap the broken stretch of track to open the close-up, tap the broken
// planks away, drag the new planks onto their places, a screw into every hole, and the
// screwdriver onto every screw, whose handle is turned clockwise until the screw is tight. The
// last level of the amusement park. Sits on the main camera.
#include <vector>

#include "engine/tween/tween.h"
#include "levels/level_frame.h"

class RollercoasterRepairingScript : public LevelScript {
    RT_COMPONENT(RollercoasterRepairingScript)
public:
    RollercoasterRepairingScript();

    // Scene content.
    rt::ObjectRef brokenRollercoaster;  // its first child shows while the track is broken
    rt::SpriteRef newRollerCoasterSprite;
    rt::ObjectRef repairingArea;  // the damaged spot
    rt::ObjectRef repairingPopUp;  // the close-up
    std::vector<rt::ObjectRef> brokenPlanks;
    std::vector<rt::ObjectRef> newPlanks;  // children tagged "screwArea" are the holes
    std::vector<rt::ObjectRef> planksArea;
    std::vector<rt::ObjectRef> plankIndicator;
    std::vector<rt::ObjectRef> screws;  // first child: the screw's hint
    rt::ObjectRef screwDriver;          // named "screwDriver"; first child: its tip
    rt::ObjectRef screwdriverFrontView;  // the turning handle
    rt::ObjectRef rotationIndicator, repairIndicator;
    rt::ClipRef screwSound{"screw"};

    // State.
    bool removePlank = false, putPlanks = false, useScrews = false, useScrewDriver = false;
    rt::Vec3 lastPosition, screwDriverPosition;
    std::vector<rt::ObjectRef> planksTemp;
    std::vector<rt::ObjectRef> screwArea;
    rt::ObjectRef screwTemp;

    static constexpr float kWorkX = 6.55f;  // the working spot of the close-up
    // How far the centre of what comes to the working spot stays from the view's right edge
    // (half its touch area and a finger's margin).
    static constexpr float kWorkEdgeMargin = 1.3f;
    static constexpr float kPlankGoneY = -15;
    static constexpr float kScrewDriverGoneX = 25;
    static constexpr const char* kHoleTag = "screwArea";
    static constexpr const char* kScrewDriverName = "screwDriver";

    // The working spot's x: kWorkX, or nearer on a view too narrow for it (a 4:3 tablet).
    float WorkingSpotX() const;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void OnTouchBegin() override;
    void NextProcess();
    // A screw is tight (called by the handle).
    void Next();

    // The holes of a plank, in child order.
    static std::vector<rt::ObjectRef> HolesOf(const rt::GameObject* plank);

protected:
    void EnableTask() override;
    void OnDragged(rt::GameObject* o) override;
    void OnReturned(rt::GameObject* o) override;

private:
    rt::Routine TakeBrokenPlank(rt::ObjectRef plank);
    rt::Routine PlacePlank(rt::ObjectRef plank);
    rt::Routine PlaceScrew(rt::ObjectRef screw, rt::ObjectRef hole);
    rt::Routine PutScrewDriver(rt::ObjectRef hole);
    rt::Routine ScrewDriverAway();
    rt::TweenHandle ToWorkingSpot(rt::GameObject* o);
    void SetHoleHints(bool on);
    void SetBrokenPlanksWobble(bool on);
};
