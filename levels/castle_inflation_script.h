#pragma once
// The castle inflation level: drag the zip of the bag open, tap the folded bouncy castle out of
// the bag, and push the hand pump's rod once per stroke until the castle stands full of air.
// Sits on the main camera.
#include <vector>

#include "levels/level_frame.h"

class CastleInflationScript : public LevelScript {
    RT_COMPONENT(CastleInflationScript)
public:
    CastleInflationScript();

    // Scene content.
    rt::ObjectRef castle;                    // a sprite and a collider; a child of the bag at first
    std::vector<rt::SpriteRef> castleSprite;  // the inflation stages, one per stroke
    rt::ObjectRef zipLockBag;
    rt::ObjectRef zip;  // the slider, dragged to the left
    rt::ObjectRef zipLockBagFront;
    float minX = -6, maxX = -1;
    rt::ObjectRef pump, pumpRod;
    rt::ObjectRef zipIndicator1, zipIndicator, castleIndicator, pumpRodIndicator;
    rt::ClipRef zipSound, pumpSound;

    // State.
    rt::Vec3 locationPoint;
    rt::Vec3 zipPosition, lastPosition, cpos;
    int a = 0;
    bool doOnce = false;
    bool startTool = false;
    bool useZip = false;
    bool tapCastle = false;
    bool inflateCastle = false;

    // Where things go.
    static constexpr float kBagX = -3.75f;
    static constexpr float kCastleOutY = 1.25f;
    static constexpr float kBagGoneX = -25;
    static constexpr float kCastleGroundY = -5.77f;
    static constexpr float kPumpX = 5.82f;
    static constexpr float kPumpGoneX = 25;
    static constexpr float kRodDownY = 1.95f;
    static constexpr float kRodUpY = 3.5f;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void Update() override;

    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void ZipLockOpened();

protected:
    void EnableTask() override;
    void OnPicked(rt::GameObject* o) override;
    void OnReturned(rt::GameObject* o) override;

private:
    void ZipSoundRule();
    rt::Routine BagIn();
    rt::Routine CastleOut();
    rt::Routine PumpStroke();
    // The middle of the castle's picture (its position is at its foot, below the screen's edge).
    rt::Vec3 CastleMiddle() const;
};
