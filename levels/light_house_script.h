#pragma once
// The lighthouse level: the child steers a crane with the arrow buttons to lift the fallen
// trees away from the lighthouse, makes cement in a popup (each dry heap scooped with the shovel
// and poured into the mixer, then water from the watering can), and fills each crack of the
// wall by loading the cement tool in its bucket and rubbing it up and down on the crack; then
// paints the filled cracks the same way with a brush dipped in the paint bucket, drags the
// missing parts onto their outlines, and mends the lamp in a popup (cover off, broken lights
// out, new lights in, the two wires of the transmitter on their terminals, the current counted
// up, cover back on) until the lighthouse shines in the dark. A cheer follows every task. Sits
// on the main camera. Tasks 4 to 6 live in light_house_painting.cpp and light_house_lamp.cpp.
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
    // Painting: the brush (first child the tip, second the paint on it) and its bucket (first
    // child the paint in it, second its hint); the brush's range on each crack.
    rt::ObjectRef paintTool, paintBucket;
    std::vector<float> paintToolMinY, paintToolMaxY;
    rt::ClipRef paintToolSound;
    // The parts and their outlines, aligned.
    std::vector<rt::ObjectRef> itemsToPutOn, itemsArea;
    // The lamp: its first and second children show when it works; the popup and what is in it.
    rt::ObjectRef lightObject, lightIndicator, lightRepairPopUp, lightCover, lightBottom, coverIndicator;
    std::vector<rt::ObjectRef> brokenLight, newLight, lightArea, areaIndicator;
    rt::ObjectRef transmitter;
    std::vector<rt::ObjectRef> wires, wirePoints, wireIndicator;  // first child of each wire: its plug
    rt::ObjectRef numberText;
    float maxAmps = 10;
    rt::ObjectRef darkObject;
    static constexpr float kWorkY = 6;   // the crane's working height
    static constexpr float kLiftY = 12;  // where it takes a tree
    // A rubbing step: the patch's alpha and the shrinking of the cement on the tool.
    static constexpr float kRubAlpha = 0.01f;
    static constexpr float kRubShrink = 0.0045f;
    // The held tool moved since the last frame (loop-sound rule).
    static constexpr float kStillDistance = 0.01f;
    // A wire rests with its plug this far above its own point.
    static constexpr float kPlugHeight = 7.25f;
    static constexpr float kCountStep = 0.1f;  // seconds per unit of current

    // State.
    bool moveTool = false, useShovel = false, pourItem = false, useWaterCan = false;
    bool useCementTool = false, applyCement = false, startTool = false, doOnce = false;
    int a = 0;
    rt::Vec3 cpos, shovelPosition, toolPosition, dragToolPosition, locationPoint;
    int index = 0;
    std::vector<rt::ObjectRef> crackTemp, cementIndicatorTemp;
    std::vector<float> cementToolMinYTemp, cementToolMaxYTemp;
    bool usePaintTool = false, applyPaint = false, putItems = false, tapLight = false;
    bool dragCover = false, removeCover = false, tapBrokenLights = false, dragLights = false, dragWire = false;
    float amps = 0;
    std::vector<rt::ObjectRef> wiresTemp;

    void Bind(rt::FieldBinder& b) override;
    void CheckContent() override;
    void Start() override;
    void LateUpdate() override;
    void PerformNextTask() override;
    void OnTouchBegin() override;
    void OpenLightRepair();
    void NextPlan();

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
    rt::Routine PanelsIn();
    rt::Routine Lift(size_t i);
    rt::Routine PopUpIn();
    rt::Routine ToolsIn();
    rt::Routine ScoopItem();
    rt::Routine PourItemInMixer();
    rt::Routine PourWater();
    rt::Routine LoadTool();
    rt::Routine PutOnCrack(size_t i, bool brush);
    rt::Routine CrackFilled();
    void CrackDone(rt::GameObject* crack);
    bool NextCrack(std::vector<float>& toolMinY, std::vector<float>& toolMaxY, rt::GameObject* tool,
                   const rt::ObjectRef& bucket);
    // Painting (light_house_painting.cpp).
    void CheckPaintingContent() const;
    rt::Routine ToPainting();
    rt::Routine ToParts();
    rt::Routine LoadBrush();
    void Paint(rt::GameObject* brush);
    rt::Routine CrackPainted();
    void ShowBrushTipAnimation(bool on);
    // Parts and the lamp (light_house_lamp.cpp).
    void CheckLampContent() const;
    rt::GameObject* FindLampPickable(rt::Vec3 point);
    void OnLampPicked(rt::GameObject* o);
    bool OnLampDragged(rt::GameObject* o);
    void LampTap(rt::Vec3 point);
    rt::Routine PlacePart();
    rt::Routine CoverOff();
    rt::Routine TakeOutBrokenLight(size_t i);
    rt::Routine FitLight(size_t socket);
    rt::Routine ConnectWire();
    rt::Routine StartCount();
    rt::Routine CoverOn();
    void SetAnimatorsEnabled(const std::vector<rt::ObjectRef>& list, bool on);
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
