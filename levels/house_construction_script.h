#pragma once
// The house construction level: make cement in the close-up of the mixer (a shovelful of each
// material, then water), tip the mixer to pour the cement layer, and lower the new base of the
// house onto it with the steered crane. Sits on the main camera.
#include <vector>

#include "engine/time/routine.h"
#include "levels/level_frame.h"

class HouseConstructionScript : public LevelScript {
    RT_COMPONENT(HouseConstructionScript)
public:
    HouseConstructionScript();

    // Scene content.
    rt::ObjectRef cementMixer;         // tapped to open the close-up, then to pour
    rt::ObjectRef cement;              // the layer whose drawn width grows while it pours
    float cementWidth = 10;
    rt::ObjectRef newBase;             // hangs from the crane until it is set down
    rt::ObjectRef cementMakingPopUp;
    rt::ObjectRef cementMixerForPopUp; // first child's first child: the mouth
    rt::ObjectRef shovel;              // first child: the blade
    std::vector<rt::ObjectRef> itemsToPut;     // the piles in turn; first child of each: its hint
    std::vector<rt::ObjectRef> itemsOnShovel;  // the load of each pile on the blade
    std::vector<float> maxHeightOfItems;       // the full height of each load
    std::vector<rt::ObjectRef> itemsPS;        // the stream of each material
    rt::ObjectRef waterCan, waterPS, cementPS;
    rt::ObjectRef cementIndicator, newBaseIndicator, cementMixerIndicator;
    // Also in this scene: the hint on the shovel or the can while it waits to be taken.
    rt::ObjectRef toolIndicator;
    rt::ClipRef shovelSound, pouringSound, waterPouringSound, cementPouringSound;

    // State.
    bool tapCementMixer = false;
    bool pourCement = false;
    bool useShovel = false;
    bool pourItem = false;
    bool useWaterCan = false;
    rt::Vec3 shovelPosition;

    // Where the shovel and the can wait in the close-up, and where they go after.
    static constexpr float kToolWaitX = 4.5f;
    static constexpr float kToolGoneX = 25.0f;
    static constexpr float kPileUpY = -3.15f;
    static constexpr float kPileDownY = -10.0f;
    // The crane's height while it is steered, where it sets the base down, and where it leaves.
    static constexpr float kCraneWorkY = 3.45f;
    static constexpr float kSetDownY = -3.32f;
    static constexpr float kCraneGoneY = 10.0f;
    static constexpr float kFillStep = 0.1f, kPourStep = 0.01f, kCementStep = 0.1f;

    void Bind(rt::FieldBinder& b) override;
    void CheckContent() override;
    void Start() override;

    void PerformNextTask() override;
    void OnTouchBegin() override;
    void NextProcess();

protected:
    void ContinuousWork() override;
    bool SteeringAllowed() const override { return gameStart && moveCrane; }
    rt::GameObject* SuggestedArrow() override;
    void OnDragged(rt::GameObject* o) override;
    void OnReturned(rt::GameObject* o) override;
    void PrepareNextTask(int finished) override;

private:
    rt::GameObject* Mouth() const;
    rt::GameObject* Blade() const;
    void PickTool(rt::GameObject* tool, rt::GameObject* hint);
    void HideHeldHints();
    void ShowToolHint();
    void EnableCameraController(bool on);
    rt::Routine PanelsIn();
    rt::Routine ShovelIn();
    rt::Routine Scoop(rt::ObjectRef pile);
    rt::Routine PourItemInMixer();
    rt::Routine NextPile();
    rt::Routine PourWater();
    rt::Routine PourCement();
    rt::Routine CraneToWork();
    rt::Routine SetBaseDown();
};
