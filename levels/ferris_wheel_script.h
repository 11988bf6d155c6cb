#pragma once
// The Ferris wheel level: tap the broken cars off the wheel, then steer the crane with the arrow
// buttons until the new car on its hook touches an empty place; the crane sets it there and
// fetches the next. When every place has its car the wheel turns. Sits on the main camera.
#include <vector>

#include "levels/level_frame.h"

class FerrisWheelScript : public LevelScript {
    RT_COMPONENT(FerrisWheelScript)
public:
    FerrisWheelScript();

    // Scene content.
    rt::ObjectRef ferrisWheel;               // its animation turns the wheel at the end
    std::vector<rt::ObjectRef> repairingArea;  // places: first child the broken car, then the new one
    std::vector<rt::ObjectRef> carIndicator;   // one hint per place, same order

    // State.
    std::vector<rt::ObjectRef> repairingAreaTemp;
    bool tapCars = false;  // the broken cars may be tapped
    int fallingCars = 0;

    static constexpr float kCarGoneY = -10;
    static constexpr float kCraneWorkY = 5;
    static constexpr float kCraneAwayY = 15;
    static constexpr float kCarBelowCrane = 8;  // the carried car hangs this far below the crane
    // The words of the second task text, broken into two lines.
    static constexpr const char* kSecondText = "Use arrow buttons to move\ncrane left, right, up and down.";

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void OnTouchBegin() override;
    void OnTouchMoved() override {}
    void OnTouchEnded() override {}

    // The car on the crane (its first child).
    rt::GameObject* CarriedCar() const;

protected:
    void EnableTask() override;
    void ContinuousWork() override;
    bool SteeringAllowed() const override { return gameStart && moveCrane; }
    rt::GameObject* SuggestedArrow() override;

private:
    void SetBrokenCarsWobble(bool on);
    rt::Routine TakeCarOff(rt::ObjectRef car);
    rt::Routine CraneIn();
    rt::Routine WaitForAWhile();
    rt::Routine Deliver(size_t place);
    void ShowIndicators(bool on);
};
