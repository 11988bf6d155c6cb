#pragma once
// A text label on a canvas: Andika Bold, white with a dark outline by default, wrapped to the
// widget's width and centred in it.
//
//   {"type": "Text", "text": "Well done!", "fontSize": 64, "color": "#FFFFFF",
//    "outlineColor": "#3B2A20", "outlineWidth": 5, "alignment": "center", "balanceLines": true,
//    "plateColor": "#2F6FDBCC"}
#include <string>

#include "engine/render/draw_context.h"
#include "engine/render/text_render.h"
#include "engine/scene/component.h"
#include "engine/ui/widget.h"

namespace rt {

class Text : public Component, public WidgetGraphic {
    RT_COMPONENT(Text)
public:
    std::string text;
    float fontSize = 64;  // canvas units
    Color color;
    Color outlineColor{0.231f, 0.165f, 0.125f, 1};  // #3B2A20
    float outlineWidth = 5;                          // canvas units; 0: none
    std::string alignment = "center";               // "left", "center", "right"
    bool wrap = true;          // wrap lines at the widget's width
    bool shrinkToFit = false;  // make the text smaller when it does not fit the widget
    bool balanceLines = false;  // wrapped lines as even as the words allow (no lone last word)
    // A rounded plate behind the lines (alpha 0: none), `platePadding` canvas units around them,
    // edged in the outline colour: whatever the scene shows behind the text, nothing of it (a
    // cloud's outline, say) shows between the words.
    Color plateColor{0, 0, 0, 0};
    float platePadding = 22;
    bool raycastTarget = false;

    void Bind(FieldBinder& b) override;
    void CheckContent() override;
    Color* TintColor() override { return &color; }
    void SetText(const std::string& t) { text = t; }

    void DrawWidget(DrawContext& context, const WidgetPlacement& placement) override;
    void DrawPlate(DrawContext& context, const ScreenQuad& quad, float pixelsPerUnit, float tintAlpha);
    bool CatchesTouches() const override { return raycastTarget; }
};

}  // namespace rt
