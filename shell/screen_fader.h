#pragma once
// The screen fader of a scene: a full-screen picture over everything, which clears when the
// scene opens (opacity 1 -> 0 in 1.25 s) and covers the screen again before the scene is left.
// It runs on scaled time, except that clearing goes on while time is stopped by a popup.
// While it covers the screen at the opening (the game's first scene, which no loading screen
// readied), it holds until the scene's pictures are rasterised and its clips synthesised, a few
// milliseconds a frame (at most kMaxHoldSeconds), then one more frame in which the scene is drawn
// below the cover, so that the scene's first frame in view costs no more than another: its
// pictures are in the caches and known to the graphics driver, and any that found no room in the
// texture budget until then is rasterised while still covered.
#include <string>
#include <vector>

#include "engine/render/draw_context.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class ScreenFader : public rt::Component {
    RT_COMPONENT(ScreenFader)
public:
    static inline rt::Ref<ScreenFader> instance;

    rt::SpriteRef FadingTexture;  // drawn over the whole screen
    float FadingSpeed = 0.8f;     // change of opacity per second
    float a = 1.0f;               // current opacity, 0 clear .. 1 covered
    int Depth = -1000;            // in front of every other drawing
    int FadingDirection = -1;     // -1 fades in (clears), 1 fades out (covers)

    void Bind(rt::FieldBinder& b) override;
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void sceneLoaded(int direction) { FadingDirection = direction; }
    // True while the current scene's fader is still clearing the screen after the opening.
    static bool Clearing() {
        ScreenFader* fader = instance.get();
        return fader && fader->FadingDirection == -1 && fader->a > 0.0f;
    }

    // Fully covering at the opening (holding while the scene's pictures are made).
    bool Holding() const { return FadingDirection < 0 && a >= 1; }

    static constexpr float kMaxHoldSeconds = 2.0f;
    static constexpr int kRoomFrames = 6;  // frames waited for room in the texture budget

private:
    void ShowOpacity();
    bool PrepareBehind();  // true while pictures or clips are still being made
    bool HoldCovered();    // true while the cover stays: pictures made, then the scene drawn once below it
    void DrawBelow(bool draw);

    bool looked_ = false;
    float held_ = 0;
    std::vector<rt::PictureRequest> pictures_;
    size_t prepared_ = 0;
    std::vector<std::string> clips_;
    size_t clipsReady_ = 0;
    std::vector<std::string> lines_;
    size_t linesReady_ = 0;
    int stuck_ = 0;
    bool drawnBelow_ = false;    // the scene has been drawn below the cover once
    bool drawingBelow_ = false;  // ... on this frame
};
