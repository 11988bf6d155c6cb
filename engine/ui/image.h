#pragma once
// A picture or a plain colour on a canvas, with a fill amount (progress bars).
//
//   {"type": "Image", "sprite": "common/progress-fill.svg", "color": "#FFFFFF",
//    "fillAmount": 0.5, "fillMethod": "horizontal", "raycastTarget": true}
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/widget.h"

namespace rt {

class Image : public Component, public WidgetGraphic {
    RT_COMPONENT(Image)
public:
    SpriteRef sprite;  // empty: a plain rectangle of `color`
    Color color;
    // Part shown, 0..1: "horizontal" fills from the left, "vertical" from the bottom.
    float fillAmount = 1;
    std::string fillMethod = "horizontal";
    bool preserveAspect = false;  // fit the picture inside the widget without stretching it
    bool raycastTarget = true;    // catches touches

    void Bind(FieldBinder& b) override;
    void CheckContent() override;
    Color* TintColor() override { return &color; }
    void SetSprite(const SpriteRef& s) { sprite = s; }
    void SetSprite(const std::string& path) { sprite.path = path; }
    void SetFillAmount(float f);
    void SetAlpha(float a) { color.a = a; }

    // The picture's own size in canvas units (one SVG pixel each); {0, 0} when none.
    Vec2 NaturalSize() const;

    void DrawWidget(DrawContext& context, const WidgetPlacement& placement) override;
    bool CatchesTouches() const override { return raycastTarget; }

    // Set by a Button that uses this image: the pressed or disabled look.
    Color stateTint;
    SpriteRef stateSprite;
};

}  // namespace rt
