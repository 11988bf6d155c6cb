#pragma once
// The house demolition level: lift the fallen trees away from the old house with the crane,
// put a bomb on each marked spot of the house, and press the detonator's plunger to blow the
// house down into a pile of rubble. Sits on the main camera.
#include <vector>

#include "engine/time/routine.h"
#include "levels/level_frame.h"

class HouseDemolitionScript : public LevelScript {
    RT_COMPONENT(HouseDemolitionScript)
public:
    HouseDemolitionScript();

    // Scene content.
    rt::ObjectRef house, houseRubble;
    std::vector<rt::ObjectRef> fallenTrees;  // first child of each: its marker
    std::vector<rt::ObjectRef> bombs;        // used in list order; each with its idle animation
    std::vector<rt::ObjectRef> bombsArea;    // the marked spots, one used up by each bomb
    rt::ObjectRef tnt;                       // first child: the plunger
    rt::ObjectRef tntIndicator;
    std::vector<rt::ObjectRef> explosionAnimation;
    rt::ClipRef tntSound, explosionSound;
    // Also in this scene: the hint on the bomb that waits to be taken, and the dust of the blast.
    rt::ObjectRef bombIndicator;
    rt::ObjectRef blastPS;

    // State.
    bool useBombs = false;
    bool explodeBombs = false;
    std::vector<rt::ObjectRef> bombTmp;

    // Where a bomb, and then the detonator, waits for the child; where the detonator goes after.
    static constexpr float kWaitX = 7.15f;
    static constexpr float kTntGoneX = 25.0f;
    // How high the crane takes a tree, and the heights it works at.
    static constexpr float kLiftY = 20.0f;
    static constexpr float kStartY = 5.0f;
    static constexpr float kBackY = 6.0f;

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
    void OnPicked(rt::GameObject* o) override;
    void OnDragged(rt::GameObject* o) override;
    void OnReturned(rt::GameObject* o) override;
    void PrepareNextTask(int finished) override;

private:
    rt::Routine PanelsIn();
    rt::Routine Lift(size_t i);
    rt::Routine BombIn(bool first);
    rt::Routine PlaceBomb(rt::ObjectRef bomb, size_t spot);
    rt::Routine Blast();
    rt::Routine TntLeaves();
    rt::GameObject* Hook() const;
    void ShowMarkers(bool show);
    void ShowSpots(bool show);
};
