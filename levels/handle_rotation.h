#pragma once
// The turning handle shown on a screw in the rollercoaster's close-up. Pressed on its collider
// and turned clockwise, it turns with the pointer and turns its bolt too, the turning sound
// looping while it goes; 90 clockwise frames, over one stroke or several, tighten the screw.
// Counter-clockwise motion, or holding still, neither turns nor counts.
#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class handleRotation : public rt::Component {
    RT_COMPONENT(handleRotation)
public:
    static constexpr int kTightCount = 90;

    float baseAngle = 0;
    bool once = false;  // the turning sound is playing
    rt::ObjectRef bolt;
    rt::ClipRef nutSound;
    static int count;  // clockwise frames so far, shared by every handle

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void Update() override;
    static void resetcount() { count = 0; }

    // The pointer's angle around the handle, degrees counter-clockwise (the screen's y up).
    float PointerAngle() const;
    // What the handle does with the pointer pressed on it, held and let go.
    void OnPressed();
    void WhileHeld();
    void OnReleased();

private:
    bool held_ = false;
};
