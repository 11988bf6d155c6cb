#pragma once
// A picture or colour over the whole screen, drawn after everything else (the screen fader sets
// its alpha). Several overlays draw by order, higher on top.
//
//   {"type": "ScreenOverlay", "sprite": "common/screen-fader.svg", "color": [1, 1, 1, 1], "order": 0,
//    "opaque": true}
#include "engine/render/draw_context.h"
#include "engine/scene/component.h"

namespace rt {

class ScreenOverlay : public Component {
    RT_COMPONENT(ScreenOverlay)
public:
    SpriteRef sprite;  // stretched over the screen; empty: a plain colour
    Color color{0, 0, 0, 1};
    int order = 0;
    // Its picture (or colour) hides everything: while it is fully shown, the world and the
    // widgets below it are not drawn (the screen fader's cover).
    bool opaque = false;
    // For one frame, what is below is drawn although the overlay hides it: the cover's last frame
    // draws the scene once, so that its first frame in view finds every picture drawn before.
    bool drawBelow = false;

    void Bind(FieldBinder& b) override;
    Color* TintColor() override { return &color; }
    void SetAlpha(float a) { color.a = a; }
    float alpha() const { return color.a; }
    bool Covers() const { return opaque && !drawBelow && color.a >= 0.999f; }

    void DrawOverlay(DrawContext& context);
};

}  // namespace rt
