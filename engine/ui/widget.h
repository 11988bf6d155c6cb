#pragma once
// Screen widgets live under a Canvas. The canvas has a reference size of 1920 x 1080 canvas
// units and is scaled to the screen's height, so a canvas is always 1080 units high and as wide
// as the screen's aspect makes it (1920 at 16:9, 2340 at 19.5:9, 1440 at 4:3).
//
// Every object under a canvas is a widget. Its local position is in canvas units (y up) from
// its parent's centre, as laid out on a 1920 x 1080 screen; its rotation and scale apply to it
// and its children. A Widget component gives its size and anchor; without one, an object takes
// the size of its Image's picture (one SVG pixel per canvas unit), or else its parent's size.
//
// Anchors keep edge panels at the edges: when the parent is wider or taller than it was laid
// out (a wide phone), a widget anchored "left" moves with the parent's left edge, "topRight"
// with that corner, and so on; "center" stays put; "stretch" grows with the parent.
//
// A phone's safe area (Screen's insets) keeps what is anchored to an edge or corner of the
// canvas inside it; "safeArea" on a child of the canvas covers the safe area alone (a group of
// texts that must stay readable), while "stretch" and "center" keep to the whole screen.
#include <string>

#include "engine/scene/component.h"

namespace rt {

class DrawContext;

enum class Anchor { Center, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Stretch, SafeArea };
// "center", "left", "right", "top", "bottom", "topLeft", "topRight", "bottomLeft",
// "bottomRight", "stretch"; false for anything else.
bool ParseAnchor(const std::string& name, Anchor& out);

class Canvas : public Component {
    RT_COMPONENT(Canvas)
public:
    float referenceWidth = 1920, referenceHeight = 1080;
    int order = 0;  // canvases draw by order, higher on top, then in scene order

    void Bind(FieldBinder& b) override;
    float Scale() const;  // screen pixels per canvas unit
    Vec2 Size() const;    // the canvas in canvas units on the current screen
};

class Widget : public Component {
    RT_COMPONENT(Widget)
public:
    Vec2 size{0, 0};  // canvas units; [0, 0]: the Image's picture size, else the parent's
    std::string anchor = "center";

    void Bind(FieldBinder& b) override;
    void CheckContent() override;
    Anchor anchorKind() const;  // an unknown name warns once and counts as "center"
    void SetSize(Vec2 s) { size = s; }
};

// Fades and locks a widget and everything below it. Opacity tweens act on its alpha.
class CanvasGroup : public Component {
    RT_COMPONENT(CanvasGroup)
public:
    bool interactable = true;   // false: buttons and sliders below ignore the pointer
    bool blocksRaycasts = true;  // false: nothing below catches touches
    void Bind(FieldBinder& b) override;
    Color* TintColor() override { return &tint; }
    float alpha() const { return tint.a; }
    void SetAlpha(float a) { tint.a = a; }
    Color tint;  // multiplies the colour of everything below; "alpha" in content
};

// A widget's placement on the screen, from UI::Layout.
struct WidgetPlacement {
    Vec2 center;        // canvas units from the canvas centre, y up
    Vec2 size;          // the widget's own size in its local units (before scale)
    Vec2 scale{1, 1};   // accumulated local scale
    float rotation = 0;  // accumulated degrees, counter-clockwise
    float canvasScale = 1;  // screen pixels per canvas unit
    int screenWidth = 0, screenHeight = 0;
    Color tint;         // accumulated CanvasGroup tint
    bool interactable = true;
    bool blocksRaycasts = true;

    Vec2 ScreenCenter() const;
    Vec2 ScreenSize() const;  // unsigned pixels
    // A screen point in the widget's own units: origin at its centre, y up, before scale.
    Vec2 ScreenToLocal(Vec2 screen) const;
    Vec2 LocalToScreen(Vec2 local) const;
    bool Contains(Vec2 screen) const;
};

// Components that draw on a canvas (Image, Text) or take its input (Button, Slider, ScrollView).
class WidgetGraphic {
public:
    virtual ~WidgetGraphic() = default;
    virtual void DrawWidget(DrawContext& context, const WidgetPlacement& placement) = 0;
    // Drawn after the widget's children (a scroll bar over its content).
    virtual void DrawOverChildren(DrawContext&, const WidgetPlacement&) {}
    // Whether it catches touches (a touch on it is "over a widget").
    virtual bool CatchesTouches() const = 0;
};

struct WidgetPointer {
    Vec2 screen;      // pixels
    Vec2 local;       // the handler's own units (origin at its centre, y up)
    Vec2 pressLocal;  // where the press began, same units
    bool inside = false;  // the pointer is over the handler (or one of its children)
};

// Takes the pointer: the press goes to the first handler at or above the touched widget.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool Interactable() const = 0;
    virtual void OnPointerDown(const WidgetPointer&) {}
    virtual void OnPointerDrag(const WidgetPointer&) {}
    // `inside`: released over the handler (a click); false also when the press was cancelled.
    virtual void OnPointerUp(const WidgetPointer&) {}
    // A drag that starts on a child handler (a button in a list) comes to this one instead,
    // once the pointer has moved far enough.
    virtual bool TakesDragsFromChildren() const { return false; }
};

}  // namespace rt
