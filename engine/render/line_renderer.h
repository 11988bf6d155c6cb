#pragma once
// A line through points, with a width and a colour that run from its start to its end.
//
//   {"type": "LineRenderer", "points": [[0, 0], [2, 1], [4, 0]], "useWorldSpace": true,
//    "startWidth": 0.1, "endWidth": 0.05, "startColor": "#3B2A20", "endColor": "#3B2A20"}
#include <string>
#include <vector>

#include "engine/render/draw_context.h"
#include "engine/scene/component.h"

namespace rt {

class LineRenderer : public Component, public Drawable {
    RT_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> points;
    bool useWorldSpace = true;  // false: points are local to the object
    float startWidth = 0.1f, endWidth = 0.1f;  // world units
    Color startColor, endColor;
    std::string drawLayer = "Default_Layer";
    int order = 0;

    void Bind(FieldBinder& b) override;
    void CheckContent() override;

    int positionCount() const { return static_cast<int>(points.size()); }
    void SetPositionCount(int n) { points.resize(n > 0 ? static_cast<size_t>(n) : 0); }
    void SetPosition(int index, Vec3 p);
    void SetPositions(const std::vector<Vec3>& ps) { points = ps; }
    // The points in world space.
    std::vector<Vec2> WorldPoints() const;

    int DrawLayerIndex() const override { return DrawLayers::Index(drawLayer); }
    int DrawOrder() const override { return order; }
    void Draw(DrawContext& context) override;
};

}  // namespace rt
