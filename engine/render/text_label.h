#pragma once
// A text in the world at its object, drawn with the world's sprites (by draw layer and order).
// Sizes are in pixels at 100 per world unit, the same numbers as canvas units on a 1080-high
// screen with the usual camera: a fontSize of 64 is 0.64 world units high.
//
//   {"type": "TextLabel", "text": "Well done!", "fontSize": 96, "order": 50}
#include <string>

#include "engine/render/draw_context.h"
#include "engine/render/text_render.h"
#include "engine/scene/component.h"

namespace rt {

class TextLabel : public Component, public Drawable {
    RT_COMPONENT(TextLabel)
public:
    std::string text;
    float fontSize = 64;
    Color color;
    Color outlineColor{0.231f, 0.165f, 0.125f, 1};  // #3B2A20
    float outlineWidth = 5;
    std::string alignment = "center";  // of the lines against each other
    float width = 0;                   // wrap width, pixels at 100 per unit; 0: no wrapping
    std::string drawLayer = "Default_Layer";
    int order = 0;

    void Bind(FieldBinder& b) override;
    void CheckContent() override;
    Color* TintColor() override { return &color; }
    void SetText(const std::string& t) { text = t; }

    int DrawLayerIndex() const override { return DrawLayers::Index(drawLayer); }
    int DrawOrder() const override { return order; }
    void Draw(DrawContext& context) override;
};

}  // namespace rt
