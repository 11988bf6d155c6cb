#pragma once
// A vertically scrolling list: its own widget is the viewport (its children are clipped to it),
// `content` is the tall child that moves. Drag the content or the scroll bar at the right edge;
// a flick keeps going for a moment. A drag that starts on a button in the list scrolls instead of
// clicking once the pointer has moved a little.
//
//   {"type": "ScrollView", "content": "Canvas/List/Content", "scrollbarWidth": 24}
#include "engine/scene/component.h"
#include "engine/ui/widget.h"

namespace rt {

class ScrollView : public Component, public WidgetGraphic, public PointerHandler {
    RT_COMPONENT(ScrollView)
public:
    ObjectRef content;  // a child widget; its Widget size gives the scrolled height
    bool showScrollbar = true;  // shown while the content is taller than the viewport
    float scrollbarWidth = 24;
    Color scrollbarColor{0.231f, 0.165f, 0.125f, 0.25f};  // the track
    Color scrollbarHandleColor{0.231f, 0.165f, 0.125f, 0.8f};
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of speed kept after one second
    // 1 shows the top of the content, 0 its bottom.
    float verticalNormalizedPosition = 1;

    void Bind(FieldBinder& b) override;
    void SetNormalizedPosition(float v);
    float ScrollRange() const;  // canvas units the content can move
    float Offset() const;       // canvas units scrolled down from the top

    void Start() override { Apply(); }
    void Update() override;

    void DrawWidget(DrawContext&, const WidgetPlacement&) override { Apply(); }
    void DrawOverChildren(DrawContext& context, const WidgetPlacement& placement) override;
    bool CatchesTouches() const override { return true; }
    bool Interactable() const override { return enabled(); }
    bool TakesDragsFromChildren() const override { return true; }
    void OnPointerDown(const WidgetPointer& p) override;
    void OnPointerDrag(const WidgetPointer& p) override;
    void OnPointerUp(const WidgetPointer& p) override;

    // Moves the content to the current position.
    void Apply();

private:
    float ViewportHeight() const;
    float ContentHeight() const;
    void SetOffset(float offset);
    bool dragging_ = false, draggingBar_ = false;
    float startOffset_ = 0;
    float velocity_ = 0;  // canvas units per second, + scrolls down
    float lastLocalY_ = 0;
    double lastTime_ = 0;
};

}  // namespace rt
