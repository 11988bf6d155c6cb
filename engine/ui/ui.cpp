/*
 * Lays out, draws and hit-tests the widget trees under the canvases, and turns the mouse into
 * calls on pointer handlers. RootNode and ChildNode hold the layout rules: Walk applies them down
 * whole trees for Draw and WidgetAt, while UI::Layout applies them along one parent chain, so
 * drawing and touch agree. One shared Press links the frames of a gesture, from Begin through
 * drags to the release, and may move from a child to a scrolling ancestor on the way. StartUi
 * hooks input, drawing and the reset on scene load into the engine.
 */
#include "engine/ui/ui.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/pointer.h"
#include "engine/module/module.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/draw_context.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"

namespace rt {

namespace {

// Bounds in screen coordinates. While `on` is false there is no limit and Contains accepts every
// point.
struct ClipRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool on = false;
    bool Contains(Vec2 p) const { return !on || (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1); }
};

// What a parent hands down during layout: its placement, the size it was designed at and the clip
// in force.
struct Node {
    WidgetPlacement p;
    // A canvas root: its children anchored to an edge or corner are laid out in the safe area.
    bool root = false;
    Vec2 safeCenter, safeSize;
    Vec2 authored;  // the size it was laid out at; children's anchors follow the growth beyond it
    ClipRect clip;
};

Vec2 AnchorDirection(Anchor a) {
    switch (a) {
        case Anchor::Left: return {-1, 0};
        case Anchor::Right: return {1, 0};
        case Anchor::Top: return {0, 1};
        case Anchor::Bottom: return {0, -1};
        case Anchor::TopLeft: return {-1, 1};
        case Anchor::TopRight: return {1, 1};
        case Anchor::BottomLeft: return {-1, -1};
        case Anchor::BottomRight: return {1, -1};
        default: return {0, 0};
    }
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Node RootNode(const Canvas* canvas) {
    Node n;
    n.p.center = {0, 0};
    n.p.size = canvas->Size();
    n.p.canvasScale = canvas->Scale();
    n.p.screenWidth = Screen::width;
    n.p.screenHeight = Screen::height;
    n.authored = {canvas->referenceWidth, canvas->referenceHeight};
    n.root = true;
    // A canvas scale of zero would otherwise divide the insets by zero.
    const float k = n.p.canvasScale > 0 ? n.p.canvasScale : 1.0f;
    const float l = Screen::insetLeft / k, r = Screen::insetRight / k;
    const float t = Screen::insetTop / k, b = Screen::insetBottom / k;
    n.safeSize = {std::max(n.p.size.x - l - r, 0.0f), std::max(n.p.size.y - t - b, 0.0f)};
    // The insets shift the centre as well as shrinking the size: 100 units at the left of a
    // 1000-unit canvas leave 900 centred at x 50. The y terms are swapped because canvas y runs
    // up, so a top inset moves the centre down.
    n.safeCenter = {(l - r) * 0.5f, (b - t) * 0.5f};
    const GameObject* o = canvas->gameObject();
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
        n.p.tint = g->tint;
        n.p.interactable = g->interactable;
        n.p.blocksRaycasts = g->blocksRaycasts;
    }
    return n;
}

Node ChildNode(const Node& outer, const GameObject* o) {
    const Widget* w = o->GetComponent<Widget>();
    // A disabled Widget counts as none: the object is centred and has no size of its own.
    if (w && !w->enabled()) w = nullptr;
    Anchor anchor = w ? w->anchorKind() : Anchor::Center;
    Node parent = outer;
    parent.root = false;
    // Only direct children of the canvas with an edge or corner anchor use the safe area; centred
    // and stretched ones keep the full canvas. `parent` is a copy, so siblings are not affected.
    if (outer.root && anchor != Anchor::Center && anchor != Anchor::Stretch) {
        parent.p.center = outer.safeCenter;
        parent.p.size = outer.safeSize;
    }
    // Starting from the parent's node is what passes down tint, flags, clip and canvas scale.
    Node n = parent;
    Vec2 natural;
    if (const Image* img = o->GetComponent<Image>()) natural = img->NaturalSize();
    Vec2 growth = parent.p.size - parent.authored;
    Vec2 dir = AnchorDirection(anchor);
    float authored[2], actual[2], shift[2];
    const float ws[2] = {w ? w->size.x : 0.0f, w ? w->size.y : 0.0f};
    const float nat[2] = {natural.x, natural.y};
    const float pa[2] = {parent.authored.x, parent.authored.y};
    const float ps[2] = {parent.p.size.x, parent.p.size.y};
    const float g[2] = {growth.x, growth.y};
    const float d[2] = {dir.x, dir.y};
    for (int i = 0; i < 2; ++i) {
        // Each axis is settled by itself: the Widget's size wins, then the image's natural size,
        // and with neither the child covers its parent.
        if (ws[i] > 0 || nat[i] > 0) {
            authored[i] = ws[i] > 0 ? ws[i] : nat[i];
            actual[i] = authored[i] + (anchor == Anchor::Stretch ? g[i] : 0.0f);
            // Half the growth keeps the distance to the anchored edge. If a parent grows from 800
            // to 1000, a right-anchored child at x 350 moves to 450, still 50 from the edge.
            shift[i] = g[i] * 0.5f * d[i];
        } else {
            // Unsized: it covers its parent.
            authored[i] = pa[i];
            actual[i] = ps[i];
            shift[i] = 0;
        }
    }
    n.authored = {authored[0], authored[1]};
    n.p.size = {actual[0], actual[1]};
    Vec3 lp = o->localPosition();
    Vec2 local{lp.x + shift[0], lp.y + shift[1]};
    // The offset is scaled and then turned with the parent: at a rotation of 90 degrees, (10, 0)
    // becomes (0, 10).
    Vec2 s{local.x * parent.p.scale.x, local.y * parent.p.scale.y};
    float a = parent.p.rotation * kDegToRad, cs = std::cos(a), sn = std::sin(a);
    n.p.center = parent.p.center + Vec2{s.x * cs - s.y * sn, s.x * sn + s.y * cs};
    Vec3 ls = o->localScale();
    float look = 1;
    // The button's look scale is part of the layout, so its children and its touch area follow it
    // too.
    if (const Button* b = o->GetComponent<Button>(); b && b->enabled()) look = b->LookScale();
    n.p.scale = {parent.p.scale.x * ls.x * look, parent.p.scale.y * ls.y * look};
    n.p.rotation = parent.p.rotation + o->localRotation();
    // Groups combine down the tree: tints multiply, and a flag switched off by an outer group
    // cannot be switched on again by an inner one.
    if (auto* grp = o->GetComponent<CanvasGroup>(); grp && grp->enabled()) {
        n.p.tint = Multiply(n.p.tint, grp->tint);
        n.p.interactable = n.p.interactable && grp->interactable;
        n.p.blocksRaycasts = n.p.blocksRaycasts && grp->blocksRaycasts;
    }
    return n;
}

// The upright box around the four corners. A rotated viewport therefore clips to a larger area
// than its own shape.
ClipRect BoundsOf(const WidgetPlacement& p) {
    Vec2 h = p.size * 0.5f;
    Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    ClipRect r;
    for (int i = 0; i < 4; ++i) {
        Vec2 s = p.LocalToScreen(corners[i]);
        if (i == 0) {
            r.x0 = r.x1 = s.x;
            r.y0 = r.y1 = s.y;
        } else {
            r.x0 = std::min(r.x0, s.x);
            r.x1 = std::max(r.x1, s.x);
            r.y0 = std::min(r.y0, s.y);
            r.y1 = std::max(r.y1, s.y);
        }
    }
    r.on = true;
    return r;
}

ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
    if (!a.on) return b;
    ClipRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1), true};
    // Rectangles that don't meet collapse to zero size instead of turning inside out: 0..100 with
    // 150..200 gives 150..150.
    if (r.x1 < r.x0) r.x1 = r.x0;
    if (r.y1 < r.y0) r.y1 = r.y0;
    return r;
}

bool ClipsChildren(const GameObject* o) {
    const ScrollView* s = o->GetComponent<ScrollView>();
    return s && s->enabled();
}

// Walks a canvas tree in drawing order: visit(object, node) before the children, after(...) once
// they are done.
template <class Visit, class After>
void Walk(GameObject* o, const Node& node, Visit& visit, After& after) {
    visit(o, node);
    // The object keeps the outer clip for itself; only its children get the viewport's bounds
    // added.
    Node base = node;
    if (ClipsChildren(o)) base.clip = Intersect(node.clip, BoundsOf(node.p));
    for (ObjectId id : o->childIds()) {
        GameObject* c = World::Get(id);
        if (!c || !c->activeSelf()) continue;
        Node child = ChildNode(base, c);
        Walk(c, child, visit, after);
    }
    after(o, node);
}

void CollectCanvases(GameObject* o, std::vector<Canvas*>& out) {
    if (!o->activeSelf()) return;
    if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) {
        out.push_back(c);
        return;  // a canvas inside a canvas is part of the outer one
    }
    for (ObjectId id : o->childIds())
        if (GameObject* c = World::Get(id)) CollectCanvases(c, out);
}

std::vector<Canvas*> Canvases() {
    std::vector<Canvas*> out;
    for (ObjectId id : World::Roots())
        if (GameObject* o = World::Get(id)) CollectCanvases(o, out);
    // Higher orders come later and so draw on top; the stable sort keeps tree order between equal
    // ones.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->order < b->order; });
    return out;
}

template <class Visit, class After>
void WalkAll(Visit& visit, After& after) {
    for (Canvas* c : Canvases()) Walk(c->gameObject(), RootNode(c), visit, after);
}

template <class Visit>
void WalkAll(Visit& visit) {
    auto nothing = [](GameObject*, const Node&) {};
    WalkAll(visit, nothing);
}

// The press in progress. It holds an object reference and a component id, not a handler pointer,
// so each frame can look the handler up again and notice if it is gone.
struct Press {
    ObjectRef object;  // the handler's object
    uint64_t uid = 0;  // the handler component
    Vec2 start;        // screen point of the press
    Vec2 startLocal;
    bool active = false;
    bool transferred = false;
};
Press& P() {
    static Press p;
    return p;
}

struct Handler {
    GameObject* object = nullptr;
    Component* component = nullptr;
    PointerHandler* handler = nullptr;
};

Handler HandlerOn(GameObject* o) {
    for (auto& c : o->components()) {
        if (!c->enabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) return {o, c.get(), h};
    }
    return {};
}

// The first handler at or above `o`, up to its canvas.
Handler FindHandler(GameObject* o, GameObject* stopAfter = nullptr) {
    for (; o; o = o->parent()) {
        if (Handler h = HandlerOn(o); h.handler) return h;
        // The canvas object itself has been tried by now; the search does not go past it.
        if (o == stopAfter || o->GetComponent<Canvas>()) break;
    }
    return {};
}

// Finds the pressed handler even when it is disabled, so that HandleInput can still tell it the
// press has ended.
Handler Current() {
    Press& p = P();
    GameObject* o = p.object.get();
    if (!p.active || !o) return {};
    for (auto& c : o->components())
        if (c->uid() == p.uid)
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) return {o, c.get(), h};
    return {};
}

bool IsUnder(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// Reads the press's start point, so the Press must be filled in before this is called and cleared
// only afterwards.
WidgetPointer PointerFor(const GameObject* o, Vec2 screen) {
    WidgetPointer e;
    e.screen = screen;
    WidgetPlacement pl;
    if (UI::Layout(o, pl)) {
        e.local = pl.ScreenToLocal(screen);
        e.pressLocal = pl.ScreenToLocal(P().start);
    }
    // The topmost widget at the point must be `o` or something below it, so a widget covering `o`
    // makes this false.
    e.inside = IsUnder(UI::WidgetAt(screen), o);
    return e;
}

// Also used to hand a drag over, replacing the previous press; the old handler must have had its
// OnPointerUp by then.
void Begin(const Handler& h, Vec2 start) {
    Press& p = P();
    p.object = h.object;
    p.uid = h.component->uid();
    p.start = start;
    p.active = true;
    WidgetPointer e = PointerFor(h.object, start);
    e.inside = true;
    h.handler->OnPointerDown(e);
}

constexpr float kDragThreshold = 24;  // canvas units before a press becomes a scroll

}  // namespace

Vec3 UI::WorldPointOf(const GameObject* o) {
    if (!o) return {};
    WidgetPlacement placement;
    if (!Layout(o, placement)) return o->position();
    Vec2 s = placement.ScreenCenter();
    Camera* cam = Camera::main();
    // With no main camera the screen point itself is returned.
    Vec3 p = cam ? cam->ScreenToWorldPoint(Vec3(s, 0)) : Vec3(s, 0);
    p.z = 0;
    return p;
}

bool UI::Layout(const GameObject* object, WidgetPlacement& out) {
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const GameObject* o = object; o; o = o->parent()) {
        chain.push_back(o);
        if (const Canvas* c = o->GetComponent<Canvas>()) canvas = c;
    }
    // The loop above overwrites `canvas` on the way up, which leaves the outermost one.
    if (!canvas) return false;
    // Start at the outermost canvas, as drawing does.
    while (chain.back() != canvas->gameObject()) chain.pop_back();
    Node n = RootNode(canvas);
    // The last entry is the canvas, already covered by RootNode, so this runs from its child down
    // to the object. For the canvas itself it does nothing.
    for (size_t i = chain.size() - 1; i-- > 0;) n = ChildNode(n, chain[i]);
    out = n.p;
    return true;
}

Canvas* UI::CanvasOf(const GameObject* object) {
    Canvas* canvas = nullptr;
    for (const GameObject* o = object; o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) canvas = c;
    return canvas;
}

// The walk is in drawing order and later hits replace earlier ones, so the result is the widget
// drawn on top.
GameObject* UI::WidgetAt(Vec2 screen) {
    GameObject* hit = nullptr;
    auto visit = [&](GameObject* o, const Node& n) {
        if (!n.p.blocksRaycasts || !n.clip.Contains(screen)) return;
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            auto* g = dynamic_cast<WidgetGraphic*>(c.get());
            if (g && g->CatchesTouches() && n.p.Contains(screen)) {
                hit = o;
                return;
            }
        }
    };
    WalkAll(visit);
    return hit;
}

bool UI::IsPointerOverWidget(Vec2 screen) { return WidgetAt(screen) != nullptr; }
bool UI::IsPointerOverWidget() { return IsPointerOverWidget(Input::mousePosition().xy()); }

GameObject* UI::SelectedWidget() { return Current().object; }

bool UI::WidgetScreenPoint(const GameObject* object, Vec2& out) {
    WidgetPlacement p;
    if (!object || !Layout(object, p)) return false;
    out = p.ScreenCenter();
    return true;
}

void UI::Reset() { P() = Press{}; }

namespace {
// The widgets' part of the frame: presses after the input is sampled, drawing between the
// world and the overlays, a fresh press state for every scene.
void StartUi(const EngineOptions&) {
    UI::Reset();
    EngineHooks& h = EngineHooks::Get();
    h.widgetScreenPoint = [](const GameObject* o, Vec2& out) { return UI::WidgetScreenPoint(o, out); };
    h.afterInput.push_back([] { UI::HandleInput(); });
    Renderer::drawScreenWidgets = [](DrawContext& ctx) { UI::Draw(ctx); };
    SceneManager::SceneLoadedHooks().push_back([] { UI::Reset(); });
}
void StopUi() {
    Renderer::drawScreenWidgets = nullptr;
    UI::Reset();
}
}  // namespace

RT_ENGINE_MODULE(ui, 25, StartUi, StopUi);

void UI::HandleInput() {
    Press& p = P();
    Vec2 pos = Input::mousePosition().xy();
    if (p.active) {
        Handler h = Current();
        if (!h.handler || !h.object->activeInHierarchy() || !h.component->enabled()) {
            // The pressed widget went away: end the press without a click.
            if (h.handler) {
                WidgetPointer e = PointerFor(h.object, pos);
                e.inside = false;
                h.handler->OnPointerUp(e);
            }
            p = Press{};
        }
    }
    if (Input::GetMouseButtonDown()) {
        if (p.active) {  // a press whose release we never saw
            if (Handler h = Current(); h.handler) {
                WidgetPointer e = PointerFor(h.object, pos);
                e.inside = false;
                h.handler->OnPointerUp(e);
            }
            p = Press{};
        }
        if (GameObject* hit = WidgetAt(pos)) {
            // Only the nearest handler is considered. If it is not interactable the press is
            // dropped, not offered to one further up.
            Handler h = FindHandler(hit);
            WidgetPlacement pl;
            if (h.handler && h.handler->Interactable() && Layout(h.object, pl) && pl.interactable) Begin(h, pos);
        }
        // The frame of the press ends here, so drags are sent from the next frame on.
        return;
    }
    if (!p.active) return;
    Handler h = Current();
    if (Input::GetMouseButton() && !Input::GetMouseButtonUp()) {
        WidgetPlacement pl;
        Layout(h.object, pl);
        // Measured in canvas units, so the threshold feels alike on every screen: at scale 2 it
        // takes 48 pixels.
        float moved = (pos - p.start).Length() / std::max(pl.canvasScale, 1e-6f);
        if (!p.transferred && moved > kDragThreshold && h.object->parent()) {
            Handler up = FindHandler(h.object->parent());
            // Passes over ancestors that handle pointers but don't take drags, searching on from
            // the parent of each.
            while (up.handler && !up.handler->TakesDragsFromChildren())
                up = up.object->parent() ? FindHandler(up.object->parent()) : Handler{};
            if (up.handler && up.handler->Interactable()) {
                WidgetPointer e = PointerFor(h.object, pos);
                // The child is released as outside, so it does not take the hand-over for a click.
                e.inside = false;
                h.handler->OnPointerUp(e);
                Vec2 start = p.start;
                // The ancestor is pressed at the original point, so its first drag covers the
                // whole distance moved so far.
                Begin(up, start);
                p.transferred = true;
                h = up;
            }
        }
        h.handler->OnPointerDrag(PointerFor(h.object, pos));
    }
    if (Input::GetMouseButtonUp()) {
        WidgetPointer e = PointerFor(h.object, pos);
        // Cleared after the event is built, which needs the start point, and before the handler
        // runs, so SelectedWidget is already null inside it.
        p = Press{};
        h.handler->OnPointerUp(e);
    }
}

void UI::Draw(DrawContext& ctx) {
    ClipRect current;
    auto setClip = [&](const ClipRect& c) {
        if (c.on == current.on && c.x0 == current.x0 && c.y0 == current.y0 && c.x1 == current.x1 && c.y1 == current.y1)
            return;
        current = c;
        if (!c.on) {
            SDL_RenderSetClipRect(ctx.sdl, nullptr);
            return;
        }
        // Rounds outwards so that partly covered pixels stay: 10.4..20.2 becomes x 10 with width
        // 11.
        SDL_Rect r{static_cast<int>(std::floor(c.x0)), static_cast<int>(std::floor(c.y0)),
                   static_cast<int>(std::ceil(c.x1) - std::floor(c.x0)), static_cast<int>(std::ceil(c.y1) - std::floor(c.y0))};
        if (r.w <= 0 || r.h <= 0) r = {-10, -10, 1, 1};  // nothing visible
        SDL_RenderSetClipRect(ctx.sdl, &r);
    };
    auto visit = [&](GameObject* o, const Node& n) {
        setClip(n.clip);
        // A pass of its own, so every button look is applied before anything on the object draws,
        // whatever the component order.
        for (auto& c : o->components())
            if (auto* b = dynamic_cast<Button*>(c.get())) b->ApplyLook();
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* g = dynamic_cast<WidgetGraphic*>(c.get())) g->DrawWidget(ctx, n.p);
        }
    };
    auto after = [&](GameObject* o, const Node& n) {
        // The children may have left a narrower clip, which would cut off what is drawn over them.
        setClip(n.clip);
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* g = dynamic_cast<WidgetGraphic*>(c.get())) g->DrawOverChildren(ctx, n.p);
        }
    };
    WalkAll(visit, after);
    // Leaves the renderer without a clip for whatever is drawn next.
    setClip(ClipRect{});
}

}  // namespace rt
