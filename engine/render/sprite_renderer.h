#pragma once
// Draws an SVG picture at its object: tint colour with alpha, draw layer and order, pivot,
// mirroring, and an optional drawn size (world units) that scripts may change at run time.
//
//   {"type": "SpriteRenderer", "sprite": "factory/truck-body.svg", "drawLayer": "Default_Layer",
//    "order": 5, "color": "#FFFFFF", "pivot": [0.5, 1], "flipX": false, "size": [0, 0]}
#include <string>

#include "engine/render/draw_context.h"
#include "engine/scene/component.h"

namespace rt {

class SpriteRenderer : public Component, public Drawable {
    RT_COMPONENT(SpriteRenderer)
public:
    SpriteRef sprite;                         // path below assets/sprites; empty draws nothing
    Color color;                              // tint, multiplied with the picture; alpha included
    std::string drawLayer = "Default_Layer";  // or "Drag_Layer" (a held object)
    int order = 0;                            // within the layer, higher on top
    // The point of the picture that sits at the object's position, 0..1 from its top-left
    // corner ([0.5, 0.5] centre, [0.5, 1] bottom centre). Rotation and mirroring turn about it.
    Vec2 pivot{0.5f, 0.5f};
    bool flipX = false, flipY = false;
    // Drawn size in world units before the object's scale; [0, 0] is the picture's own size
    // (100 SVG pixels per unit). One zero component keeps the picture's aspect.
    Vec2 size{0, 0};

    void Bind(FieldBinder& b) override;
    void CheckContent() override;
    Color* TintColor() override { return &color; }

    void SetSprite(const SpriteRef& s) { sprite = s; }
    void SetSprite(const std::string& path) { sprite.path = path; }
    void SetSize(Vec2 worldSize) { size = worldSize; }
    void SetAlpha(float a) { color.a = a; }

    // The picture's own size in world units ({0, 0} when there is none).
    Vec2 NaturalSize() const;
    // The drawn size in world units before the object's scale.
    Vec2 DrawnSize() const;
    // The world-space box around the drawn picture (scale and rotation included).
    Bounds WorldBounds() const;

    int DrawLayerIndex() const override { return DrawLayers::Index(drawLayer); }
    int DrawOrder() const override { return order; }
    void Draw(DrawContext& context) override;
};

}  // namespace rt
