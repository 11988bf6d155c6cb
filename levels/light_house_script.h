#pragma once
// The lighthouse level: the child steers a crane with the arrow buttons to lift the fallen
// trees away from the lighthouse, makes cement in a popup (each dry heap scooped with the shovel
// and poured into the mixer, then water from the watering can), and fills each crack of the
// wall by loading the cement tool in its bucket and rubbing it up and down on the crack. A cheer
// follows every task. The painting, the parts and the light come after the cracks; until they
// are in the scene the level ends when the cracks are filled. Sits on the main camera.
#include <string>
#include <vector>

#include "engine/render/sprite_renderer.h"
#include "engine/time/routine.h"
#include "levels/level_frame.h"

class LightHouseScript : public LevelScript {
    RT_COMPONENT(LightHouseScript)
public:
    LightHouseScript();

    // Scene content: the crane task.
    std::vector<rt::ObjectRef> fallenTrees;  // first child of each: its hint
    // The cement making popup.
    rt::ObjectRef cementMakingPopUp;
    rt::ObjectRef cementMixerForPopUp;  // first child of its first child: the mouth
    rt::ObjectRef shovel;               // first child: the blade
    std::vector<rt::ObjectRef> itemsToPut;    // the dry heaps in the order they are used; first child: hint
    std::vector<rt::Ref<rt::SpriteRenderer>> itemsOnShovel;  // the load on the blade, one per heap, drawn height 0 at first
    std::vector<float> maxHeightOfItems;
    std::vector<rt::ObjectRef> itemsPS;
    rt::ObjectRef waterCan, waterPS, cementMixerIndicator;
    // The cracks of the wall: first child the patch (alpha 0 at first), second child the hint.
    std::vector<rt::ObjectRef> crackArea;
    std::vector<rt::ObjectRef> cementIndicator;  // one per crack, shown while it is rubbed
    rt::ObjectRef cementTool;                    // first child: the cement on it; second: the blade
    rt::ObjectRef cementBucket;                  // first child: the cement in it; second: its hint
    std::vector<float> cementToolMinY, cementToolMaxY;
    rt::ClipRef shovelSound, pouringSound, waterPouringSound, applyCementToolSound, cementToolSound;

    // How many tasks this level plays before its ending (the later ones are not in it yet).
    static constexpr int kTasksPlayed = 3;
    static constexpr float kWorkY = 6;   // the crane's working height
    static constexpr float kLiftY = 12;  // where it takes a tree
    // A rubbing step: the patch's alpha and the shrinking of the cement on the tool.
    static constexpr float kRubAlpha = 0.01f;
    static constexpr float kRubShrink = 0.0045f;
    // The held tool moved since the last frame (loop-sound rule).
    static constexpr float kStillDistance = 0.01f;

    // State.
    bool moveTool = false, useShovel = false, pourItem = false, useWaterCan = false;
    bool useCementTool = false, applyCement = false, startTool = false, doOnce = false;
    int a = 0;
    rt::Vec3 cpos, shovelPosition, toolPosition, dragToolPosition, locationPoint;
    int index = 0;
    std::vector<rt::ObjectRef> crackTemp, cementIndicatorTemp;
    std::vector<float> cementToolMinYTemp, cementToolMaxYTemp;

    void Bind(rt::FieldBinder& b) override;
    void CheckContent() override;
    void Start() override;
    void LateUpdate() override;
    void PerformNextTask() override;

protected:
    void ContinuousWork() override;
    bool SteeringAllowed() const override { return gameStart && moveCrane; }
    rt::GameObject* SuggestedArrow() override;
    rt::GameObject* FindPickable(rt::Vec3 point) override;
    void OnPicked(rt::GameObject* o) override;
    rt::Vec3 ClampDrag(rt::GameObject* o, rt::Vec3 p) override;
    void OnDragged(rt::GameObject* o) override;
    void OnReturned(rt::GameObject* o) override;
    void PrepareNextTask(int finished) override;

private:
    rt::Routine CraneIn();
    rt::Routine PanelsIn();
    rt::Routine Lift(size_t i);
    rt::Routine PopUpIn();
    rt::Routine ToolsIn();
    rt::Routine ScoopItem();
    rt::Routine PourItemInMixer();
    rt::Routine PourWater();
    rt::Routine LoadTool();
    rt::Routine PutToolOnCrack(size_t i);
    rt::Routine CrackFilled();
    void LoopSoundRule();
    void Rub(rt::GameObject* tool);
    rt::GameObject* Hook() const;
    rt::GameObject* Mouth() const;
    void ShowTreeHints(bool show);
    void ShowCrackHints(bool show);
    void EnableCameraController(bool on);
    void SetLoadHeight(size_t i, float height);
    float LoadHeight(size_t i) const;
};
