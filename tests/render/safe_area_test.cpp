// A phone's safe area and its pixel density: what is anchored to an edge or corner keeps its
// margin from the safe edge, "safeArea" groups cover it alone, full-screen and centred widgets
// keep to the whole screen, and the canvas layout is the same at every density. 4:3 to 21:9.
#include <array>

#include "engine/platform/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget.h"
#include "render_fixture.h"

using namespace rt;

namespace {

struct Box {
    float x0, y0, x1, y1;  // screen pixels
};

Box BoundsOf(const GameObject* o) {
    WidgetPlacement p;
    EXPECT_TRUE(UI::Layout(o, p));
    Vec2 a = p.LocalToScreen(p.size * -0.5f), b = p.LocalToScreen(p.size * 0.5f);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

struct Shape {
    int w, h;
    const char* name;
};
constexpr Shape kShapes[] = {{1024, 768, "4:3"}, {1280, 720, "16:9"}, {2340, 1080, "19.5:9"}, {2520, 1080, "21:9"}};

class SafeArea : public RenderFixture {
protected:
    GameObject* canvas = nullptr;
    GameObject *topLeft = nullptr, *bottomRight = nullptr, *right = nullptr, *backdrop = nullptr, *popup = nullptr,
               *texts = nullptr, *text = nullptr;

    void Open(int w, int h, std::array<int, 4> insets) {
        EngineOptions o;
        o.screenWidth = w;
        o.screenHeight = h;
        o.assetRoot = RT_TEST_DIR "/fixtures";
        for (int i = 0; i < 4; ++i) o.insets[i] = insets[i];
        driver.reset();
        driver = std::make_unique<Driver>(o);
        MakeCamera();
        canvas = World::Create("Canvas");
        canvas->AddComponent<Canvas>();
        backdrop = Panel("Backdrop", canvas, {1920, 1080}, {0, 0}, "stretch");
        topLeft = Panel("TopLeft", canvas, {160, 160}, {-850, 430}, "topLeft");
        bottomRight = Panel("BottomRight", canvas, {160, 160}, {850, -430}, "bottomRight");
        right = Panel("Right", canvas, {180, 180}, {840, 0}, "right");
        popup = Panel("Popup", canvas, {1000, 600}, {0, 0}, "center");
        texts = World::Create("Texts", canvas);
        texts->AddComponent<Widget>()->anchor = "safeArea";
        text = Panel("Text", texts, {1440, 260}, {0, 330}, "stretch");
    }
    GameObject* Panel(const std::string& name, GameObject* parent, Vec2 size, Vec2 at, const std::string& anchor) {
        GameObject* o = World::Create(name, parent);
        o->SetLocalPosition({at.x, at.y, 0});
        auto* w = o->AddComponent<Widget>();
        w->size = size;
        w->anchor = anchor;
        o->AddComponent<Image>()->color = {1, 1, 1, 1};
        return o;
    }
};

}  // namespace

TEST_F(SafeArea, EdgeWidgetsKeepTheirMarginFromTheSafeEdgeOnEveryShape) {
    const std::array<int, 4> insets{110, 30, 70, 50};  // a cut-out on the left, rounded corners
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        Open(s.w, s.h, {0, 0, 0, 0});
        const Box tl0 = BoundsOf(topLeft), br0 = BoundsOf(bottomRight), r0 = BoundsOf(right),
                  pop0 = BoundsOf(popup), text0 = BoundsOf(text);
        Open(s.w, s.h, insets);
        const float L = insets[0], T = insets[1], R = insets[2], B = insets[3];
        const Box tl = BoundsOf(topLeft), br = BoundsOf(bottomRight), r = BoundsOf(right);
        EXPECT_NEAR(tl.x0, L + tl0.x0, 0.5f);
        EXPECT_NEAR(tl.y0, T + tl0.y0, 0.5f);
        EXPECT_NEAR(s.w - R - br.x1, s.w - br0.x1, 0.5f);
        EXPECT_NEAR(s.h - B - br.y1, s.h - br0.y1, 0.5f);
        EXPECT_NEAR(s.w - R - r.x1, s.w - r0.x1, 0.5f);
        EXPECT_NEAR((r.y0 + r.y1) / 2, (T + s.h - B) / 2, 0.5f);  // centred in the safe height
        EXPECT_NEAR(tl.x1 - tl.x0, tl0.x1 - tl0.x0, 0.01f);         // sizes do not change

        // The texts' group covers only the safe area; their plate stays inside it.
        const Box group = BoundsOf(texts), t = BoundsOf(text);
        EXPECT_NEAR(group.x0, L, 0.5f);
        EXPECT_NEAR(group.x1, s.w - R, 0.5f);
        EXPECT_NEAR(group.y0, T, 0.5f);
        EXPECT_NEAR(group.y1, s.h - B, 0.5f);
        EXPECT_GE(t.x0, L);
        EXPECT_LE(t.x1, s.w - R);
        EXPECT_NEAR(t.x1 - t.x0, (text0.x1 - text0.x0) - (L + R), 0.5f);

        // The full-screen backdrop still covers the cut-outs; the popup stays centred.
        const Box bd = BoundsOf(backdrop), pop = BoundsOf(popup);
        EXPECT_NEAR(bd.x0, 0, 0.5f);
        EXPECT_NEAR(bd.x1, s.w, 0.5f);
        EXPECT_NEAR(pop.x0, pop0.x0, 0.01f);
        EXPECT_NEAR(pop.y0, pop0.y0, 0.01f);

        // The hit test follows the drawing: the corner button is pressed where it is shown.
        EXPECT_EQ(UI::WidgetAt({(tl.x0 + tl.x1) / 2, (tl.y0 + tl.y1) / 2}), topLeft);
    }
}

TEST_F(SafeArea, PixelDensityLeavesTheCanvasLayoutAsItIs) {
    // The same phone at one, two and three pixels per point: insets scale with the pixels.
    std::vector<std::vector<float>> layouts;
    for (int density : {1, 2, 3}) {
        Open(780 * density, 360 * density, {44 * density, 0, 20 * density, 12 * density});
        std::vector<float> layout;
        for (GameObject* o : {topLeft, bottomRight, right, backdrop, popup, texts, text}) {
            WidgetPlacement p;
            ASSERT_TRUE(UI::Layout(o, p));
            for (float v : {p.center.x, p.center.y, p.size.x, p.size.y}) layout.push_back(v);
        }
        layouts.push_back(layout);
    }
    for (size_t i = 0; i < layouts[0].size(); ++i) {
        EXPECT_NEAR(layouts[1][i], layouts[0][i], 0.01f) << i;
        EXPECT_NEAR(layouts[2][i], layouts[0][i], 0.01f) << i;
    }
}

TEST_F(SafeArea, ASimulatedPhoneDrawsItsCutOutsBlack) {
    Open(1280, 720, {100, 0, 0, 40});
    Renderer::Draw();
    EXPECT_EQ(At(50, 360), kBlack);    // under the cut-out, over the white backdrop
    EXPECT_EQ(At(640, 700), kBlack);   // under the bottom bar
    EXPECT_EQ(At(640, 360), kWhite);
    EXPECT_EQ(At(110, 100), kWhite);
}
