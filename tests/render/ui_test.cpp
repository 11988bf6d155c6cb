// Screen widgets: canvas scaling and anchors, the hit test, buttons, sliders, scroll views,
// fill amounts, text alignment and group fading.
#include "engine/input/pointer.h"
#include "engine/platform/screen.h"
#include "engine/time/clock.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "render_fixture.h"
#include "tests/support/probe.h"

using namespace rt;

namespace {

// Records the frame of its updates, to see that a click lands before them.
class FrameWatcher : public Component {
    RT_COMPONENT(FrameWatcher)
public:
    static inline int clickFrame = -1, seenInUpdate = -1;
    void Update() override {
        if (clickFrame == Time::frameCount) seenInUpdate = Time::frameCount;
    }
};

}  // namespace

class Widgets : public RenderFixture {
protected:
    GameObject* canvas = nullptr;

    void Open(int w = 1920, int h = 1080) {
        Start(w, h);
        MakeCamera();
        canvas = World::Create("Canvas");
        canvas->AddComponent<Canvas>();
        Journal::Clear();
    }
    void SetUp() override { Open(); }

    GameObject* Panel(const std::string& name, GameObject* parent, Vec2 size, Vec2 at, Color color = {1, 1, 1, 1},
                      const std::string& anchor = "center") {
        GameObject* o = World::Create(name, parent ? parent : canvas);
        o->SetLocalPosition({at.x, at.y, 0});
        auto* w = o->AddComponent<Widget>();
        w->size = size;
        w->anchor = anchor;
        o->AddComponent<Image>()->color = color;
        return o;
    }
    static Vec2 Center(const GameObject* o) {
        WidgetPlacement p;
        EXPECT_TRUE(UI::Layout(o, p));
        return p.ScreenCenter();
    }
    // Canvas units (y up, from the centre) on a 1920 x 1080 screen.
    static Pixel AtCanvas(float x, float y) { return At(960 + x, 540 - y); }
};

TEST_F(Widgets, CanvasScalesToTheScreenHeightAndAnchorsKeepEdges) {
    struct Screen_ {
        int w, h;
    };
    for (Screen_ s : {Screen_{1920, 1080}, Screen_{2340, 1080}, Screen_{1280, 720}, Screen_{1440, 1080}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Open(s.w, s.h);
        float k = s.h / 1080.0f;
        EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->Scale(), k);
        EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->Size().x, s.w / k);
        // Laid out on 1920 x 1080: 100 units in from the edges.
        GameObject* left = Panel("Left", nullptr, {200, 200}, {-860, 0}, {1, 0, 0, 1}, "left");
        GameObject* right = Panel("Right", nullptr, {200, 200}, {860, 0}, {0, 0, 1, 1}, "right");
        GameObject* corner = Panel("Corner", nullptr, {100, 100}, {860, 440}, {0, 1, 0, 1}, "topRight");
        GameObject* bottom = Panel("Bottom", nullptr, {300, 100}, {0, -440}, {1, 1, 1, 1}, "bottom");
        GameObject* middle = Panel("Middle", nullptr, {100, 100}, {300, 0}, {1, 1, 0, 1});
        GameObject* band = Panel("Band", nullptr, {1920, 80}, {0, 300}, {1, 0, 1, 1}, "stretch");
        // A child of a fixed-size panel does not move with the screen.
        GameObject* inner = Panel("Inner", left, {50, 50}, {50, 0}, {0, 1, 1, 1}, "right");
        EXPECT_NEAR(Center(left).x, 100 * k, 0.01);
        EXPECT_NEAR(Center(right).x, s.w - 100 * k, 0.01);
        EXPECT_NEAR(Center(corner).x, s.w - 100 * k, 0.01);
        EXPECT_NEAR(Center(corner).y, 100 * k, 0.01);
        EXPECT_NEAR(Center(bottom).y, s.h - 100 * k, 0.01);
        EXPECT_NEAR(Center(bottom).x, s.w / 2.0f, 0.01);
        EXPECT_NEAR(Center(middle).x, s.w / 2.0f + 300 * k, 0.01);
        EXPECT_NEAR(Center(inner).x, 150 * k, 0.01);
        WidgetPlacement p;
        ASSERT_TRUE(UI::Layout(band, p));
        EXPECT_NEAR(p.ScreenSize().x, s.w, 0.01);
        EXPECT_NEAR(p.ScreenSize().y, 80 * k, 0.01);
        ASSERT_TRUE(UI::Layout(left, p));
        EXPECT_NEAR(p.ScreenSize().x, 200 * k, 0.01);
        // And they are drawn there.
        Renderer::Draw();
        EXPECT_EQ(At(100 * k, s.h / 2.0f), kRed);
        EXPECT_EQ(At(s.w - 100 * k, s.h / 2.0f), kBlue);
        EXPECT_EQ(At(s.w - 100 * k, 100 * k), kGreen);
        EXPECT_EQ(At(150 * k, s.h / 2.0f), (Pixel{0, 255, 255, 255}));
        EXPECT_EQ(At(2, 240 * k), (Pixel{255, 0, 255, 255}));
        EXPECT_EQ(At(s.w - 3, 240 * k), (Pixel{255, 0, 255, 255}));
    }
}

TEST_F(Widgets, ObjectsWithoutAWidgetTakeThePictureOrParentSize) {
    Start(1920, 1080, RT_ASSET_DIR);
    canvas = World::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* group = World::Create("Group", canvas);  // no widget: covers the canvas
    GameObject* button = World::Create("Play", group);
    button->AddComponent<Image>()->sprite.path = "common/button-play.svg";  // 200 x 200
    button->SetLocalPosition({400, 0, 0});
    WidgetPlacement p;
    ASSERT_TRUE(UI::Layout(group, p));
    EXPECT_EQ(p.size, (Vec2{1920, 1080}));
    ASSERT_TRUE(UI::Layout(button, p));
    EXPECT_EQ(p.size, (Vec2{200, 200}));
    EXPECT_EQ(p.ScreenCenter(), (Vec2{1360, 540}));
    // Scale and rotation of parents carry down to children.
    group->SetLocalScale(Vec3{0.5f, 0.5f, 1});
    group->SetLocalRotation(90);
    ASSERT_TRUE(UI::Layout(button, p));
    EXPECT_NEAR(p.ScreenCenter().x, 960, 1e-3);
    EXPECT_NEAR(p.ScreenCenter().y, 540 - 200, 1e-3);
    EXPECT_NEAR(p.ScreenSize().x, 100, 1e-3);
    EXPECT_FALSE(UI::Layout(World::Create("Loose"), p));  // not on a canvas
}

TEST_F(Widgets, HitTestFindsTheTopmostWidgetThatTakesInput) {
    GameObject* back = Panel("Back", nullptr, {400, 400}, {0, 0});
    GameObject* front = Panel("Front", nullptr, {200, 200}, {100, 0});
    GameObject* label = World::Create("Label", front);
    label->AddComponent<Text>()->text = "Hi";  // texts do not catch touches
    EXPECT_EQ(UI::WidgetAt({1060, 540}), front);
    EXPECT_EQ(UI::WidgetAt({860, 540}), back);
    EXPECT_EQ(UI::WidgetAt({1300, 540}), nullptr);
    EXPECT_TRUE(UI::IsPointerOverWidget({1060, 540}));
    EXPECT_FALSE(UI::IsPointerOverWidget({100, 100}));

    front->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(UI::WidgetAt({1060, 540}), back);
    front->GetComponent<Image>()->raycastTarget = true;
    front->SetActive(false);
    EXPECT_EQ(UI::WidgetAt({1060, 540}), back);
    front->SetActive(true);
    auto* group = back->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(UI::WidgetAt({860, 540}), nullptr);
    EXPECT_EQ(UI::WidgetAt({1060, 540}), front);  // a sibling, not below the group
    // A later canvas with a higher order is on top of an earlier one.
    group->blocksRaycasts = true;
    GameObject* popup = World::Create("Popup");
    popup->AddComponent<Canvas>()->order = 5;
    GameObject* cover = Panel("Cover", popup, {0, 0}, {0, 0}, {0, 0, 0, 0.5f});
    EXPECT_EQ(UI::WidgetAt({1060, 540}), cover);
    popup->GetComponent<Canvas>()->order = -5;
    EXPECT_EQ(UI::WidgetAt({1060, 540}), front);

    // The pointer's own position.
    driver->ScreenMove({860, 540});
    EXPECT_TRUE(UI::IsPointerOverWidget());
    driver->ScreenMove({1800, 100});
    EXPECT_TRUE(UI::IsPointerOverWidget());  // the cover fills its canvas
    popup->SetActive(false);
    EXPECT_FALSE(UI::IsPointerOverWidget());
}

TEST_F(Widgets, ButtonClicksPressesAndReleases) {
    GameObject* target = World::Create("Target");
    auto* probe = target->AddComponent<ProbeScript>();
    probe->label = "target";
    GameObject* o = Panel("Play", nullptr, {200, 200}, {0, 0});
    auto* b = o->AddComponent<Button>();
    b->onClick.push_back({target, "Poke", {}});
    b->onPress.push_back({target, "PokeWith", o});
    int clicks = 0, presses = 0, releases = 0;
    b->AddOnClick([&] { ++clicks; });
    b->AddOnPress([&] { ++presses; });
    b->AddOnRelease([&] { ++releases; });
    driver->Step();
    Journal::Clear();

    driver->TapWidget("Play");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(Journal::Lines(), (std::vector<std::string>{"target.PokeWith(Play)", "target.Poke"}));

    // Pressed, dragged off and let go: a release but no click.
    driver->PressWidget("Play");
    EXPECT_EQ(UI::SelectedWidget(), o);
    EXPECT_TRUE(b->showsPressed());
    driver->ScreenMove({1500, 540});
    EXPECT_FALSE(b->showsPressed());
    EXPECT_EQ(UI::SelectedWidget(), o);
    driver->ScreenUp();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(UI::SelectedWidget(), nullptr);

    // Pressing beside it and sliding onto it is no click either.
    driver->ScreenDown({1500, 540});
    driver->ScreenMove({960, 540});
    driver->ScreenUp();
    EXPECT_EQ(clicks, 1);

    // An icon on the button passes the touch to the button.
    GameObject* icon = Panel("Icon", o, {80, 80}, {0, 0}, {0, 0, 1, 1});
    driver->TapWidget("Canvas/Play/Icon");
    EXPECT_EQ(clicks, 2);

    b->SetInteractable(false);
    driver->TapWidget("Play");
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(UI::IsPointerOverWidget());  // still catches the touch
    b->SetInteractable(true);

    // A button that is hidden while pressed never clicks.
    driver->PressWidget("Play");
    o->SetActive(false);
    driver->Step();
    o->SetActive(true);
    driver->ScreenUp();
    EXPECT_EQ(clicks, 2);
    (void)icon;
}

TEST_F(Widgets, AClickRunsBeforeTheScriptsUpdateOfTheSameFrame) {
    World::Create("Watcher")->AddComponent<FrameWatcher>();
    GameObject* o = Panel("Go", nullptr, {200, 200}, {0, 0});
    o->AddComponent<Button>()->AddOnClick([] { FrameWatcher::clickFrame = Time::frameCount; });
    driver->TapWidget("Go");
    EXPECT_GT(FrameWatcher::clickFrame, 0);
    EXPECT_EQ(FrameWatcher::seenInUpdate, FrameWatcher::clickFrame);
}

TEST_F(Widgets, PressedLookSwapsThePictureOrDarkensAndShrinks) {
    Start(1920, 1080, RT_TEST_DIR "/fixtures");
    canvas = World::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* o = World::Create("Button", canvas);
    o->AddComponent<Image>()->sprite.path = "red.svg";  // 100 x 100 canvas units
    o->GetComponent<Image>()->SetSprite("white.svg");
    auto* b = o->AddComponent<Button>();
    b->pressedScale = 0.8f;
    Renderer::Draw();
    EXPECT_EQ(AtCanvas(45, 0), kWhite);
    driver->PressWidget("Button");
    Renderer::Draw();
    Pixel dark = AtCanvas(0, 0);
    EXPECT_EQ(dark.r, 209);  // 0.82 of white
    EXPECT_EQ(AtCanvas(45, 0), kBlack);  // shrunk to 80 wide
    driver->ReleaseWidget();
    b->pressedSprite.path = "blue.svg";
    driver->PressWidget("Button");
    Renderer::Draw();
    EXPECT_EQ(AtCanvas(0, 0), kBlue);
    driver->ReleaseWidget();
    Renderer::Draw();
    EXPECT_EQ(AtCanvas(0, 0), kWhite);
    b->SetInteractable(false);
    Renderer::Draw();
    EXPECT_EQ(AtCanvas(0, 0).r, 107);  // the disabled grey, see-through
}

TEST_F(Widgets, SliderFollowsThePointerAndMovesItsFillAndKnob) {
    GameObject* track = Panel("Volume", nullptr, {400, 40}, {0, 0}, {0.3f, 0.3f, 0.3f, 1});
    auto* s = track->AddComponent<Slider>();
    GameObject* fill = Panel("Fill", track, {400, 40}, {0, 0}, {0, 1, 0, 1});
    GameObject* knob = Panel("Knob", track, {60, 60}, {0, 0}, {1, 1, 0, 1});
    s->fill = fill;
    s->handle = knob;
    s->SetValueWithoutNotify(0.25f);
    EXPECT_FLOAT_EQ(fill->GetComponent<Image>()->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(knob->localPosition().x, -100);

    GameObject* target = World::Create("Target");
    target->AddComponent<ProbeScript>()->label = "sound";
    s->onValueChanged.push_back({target, "Poke", {}});
    std::vector<float> seen;
    s->AddOnValueChanged([&](float v) { seen.push_back(v); });
    driver->Step();
    Journal::Clear();

    // Press at the left end (the bare track), drag to three quarters, then past the end.
    driver->ScreenDown({760, 540});
    EXPECT_FLOAT_EQ(s->value, 0);
    driver->ScreenMove({1060, 540});
    EXPECT_FLOAT_EQ(s->value, 0.75f);
    EXPECT_FLOAT_EQ(knob->localPosition().x, 100);
    driver->ScreenMove({1500, 700});
    EXPECT_FLOAT_EQ(s->value, 1);
    driver->ScreenUp();
    EXPECT_EQ(seen, (std::vector<float>{0, 0.75f, 1}));
    EXPECT_EQ(Journal::Lines().size(), 3u);
    Renderer::Draw();
    EXPECT_EQ(AtCanvas(150, 0), kGreen);

    // Pressing the knob works like pressing the track under it.
    s->SetValue(0.5f);
    driver->ScreenDown(Center(knob));
    driver->ScreenMove(Center(knob) + Vec2{-100, 0});
    driver->ScreenUp();
    EXPECT_FLOAT_EQ(s->value, 0.25f);
    s->SetInteractable(false);
    driver->Drag(ScreenToWorld({960, 540}), ScreenToWorld({1160, 540}), 4);
    EXPECT_FLOAT_EQ(s->value, 0.25f);
}

TEST_F(Widgets, FillAmountShowsPartOfTheImage) {
    GameObject* bar = Panel("Bar", nullptr, {800, 100}, {0, 0}, {0, 1, 0, 1});
    auto* img = bar->GetComponent<Image>();
    img->SetFillAmount(0.5f);
    Renderer::Draw();
    EXPECT_EQ(AtCanvas(-300, 0), kGreen);
    EXPECT_EQ(AtCanvas(-10, 0), kGreen);
    EXPECT_EQ(AtCanvas(10, 0), kBlack);
    EXPECT_EQ(AtCanvas(300, 0), kBlack);
    img->fillMethod = "vertical";
    img->SetFillAmount(0.25f);
    Renderer::Draw();
    EXPECT_EQ(AtCanvas(300, -40), kGreen);
    EXPECT_EQ(AtCanvas(300, -20), kBlack);
    img->SetFillAmount(0);
    Renderer::Draw();
    EXPECT_EQ(AtCanvas(0, -45), kBlack);
    // A tweened value fills it over time.
    img->fillMethod = "horizontal";
    Tween::Value(bar, 0, 1, 1.0f, [img](float v) { img->SetFillAmount(v); });
    driver->Seconds(1.1f);
    Renderer::Draw();
    EXPECT_EQ(AtCanvas(390, 0), kGreen);
}

TEST_F(Widgets, ScrollViewDragsItsContentAndClipsIt) {
    GameObject* view = Panel("List", nullptr, {400, 600}, {0, 0}, {0.2f, 0.2f, 0.2f, 1});
    auto* sv = view->AddComponent<ScrollView>();
    sv->inertia = false;
    GameObject* content = World::Create("Content", view);
    content->AddComponent<Widget>()->size = {400, 2000};
    sv->content = content;
    std::vector<GameObject*> items;
    for (int i = 0; i < 10; ++i) {
        // 200-unit rows from the top of the content down.
        GameObject* item = Panel("Item" + std::to_string(i), content, {300, 160}, {0, 900.0f - 200 * i},
                                 i % 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
        item->AddComponent<Button>();
        items.push_back(item);
    }
    driver->Step();
    EXPECT_FLOAT_EQ(sv->ScrollRange(), 1400);
    EXPECT_FLOAT_EQ(sv->Offset(), 0);
    // The first row is at the top of the view; rows below its bottom edge are hidden and untouchable.
    EXPECT_NEAR(Center(items[0]).y, 540 - 200, 0.01);
    Renderer::Draw();
    EXPECT_EQ(AtCanvas(0, 200), kBlue);
    EXPECT_EQ(AtCanvas(0, 0), kRed);
    EXPECT_NE(AtCanvas(0, -320), kBlue);  // item 4 would be here, outside the view
    EXPECT_EQ(UI::WidgetAt({960, 540 + 320}), nullptr);

    // Dragging up by 300 units shows later rows; a drag that starts on a row does not click it.
    int clicks = 0;
    items[1]->GetComponent<Button>()->AddOnClick([&] { ++clicks; });
    driver->ScreenDown({960, 540});  // on item 1
    for (int i = 1; i <= 6; ++i) driver->ScreenMove({960, 540.0f - 50 * i});
    driver->ScreenUp();
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(sv->Offset(), 300, 0.01);
    EXPECT_NEAR(Center(items[0]).y, 40, 0.01);
    // A tap is still a click.
    driver->TapWidget("Canvas/List/Content/Item3");
    EXPECT_EQ(UI::WidgetAt(Center(items[3])), items[3]);
    driver->ScreenDown(Center(items[1]) + Vec2{0, 40});  // its centre is at the view's top edge now
    driver->ScreenUp();
    EXPECT_EQ(clicks, 1);

    // Dragging the scroll bar moves the content by its share.
    sv->SetNormalizedPosition(1);
    driver->Step();
    Vec2 bar{960 + 200 - 24, 540 - 200};
    driver->ScreenDown(bar);
    driver->ScreenMove(bar + Vec2{0, 60});
    driver->ScreenUp();
    EXPECT_NEAR(sv->Offset(), 60 * 2000.0f / 600.0f, 0.5);
    // It stops at the ends.
    driver->ScreenDown({960, 540});
    driver->ScreenMove({960, -3000});
    driver->ScreenUp();
    EXPECT_FLOAT_EQ(sv->Offset(), 1400);
    EXPECT_FLOAT_EQ(sv->verticalNormalizedPosition, 0);
}

TEST_F(Widgets, AFlickKeepsScrollingForAMoment) {
    GameObject* view = Panel("List", nullptr, {400, 600}, {0, 0});
    auto* sv = view->AddComponent<ScrollView>();
    GameObject* content = World::Create("Content", view);
    content->AddComponent<Widget>()->size = {400, 3000};
    sv->content = content;
    driver->Step();
    driver->ScreenDown({960, 700});
    for (int i = 1; i <= 4; ++i) driver->ScreenMove({960, 700.0f - 40 * i});
    driver->ScreenUp();
    float released = sv->Offset();
    driver->Seconds(0.5f);
    float later = sv->Offset();
    EXPECT_GT(later, released + 50);
    driver->Seconds(3);
    EXPECT_GT(sv->Offset(), later);  // slows down and stops
    EXPECT_LT(sv->Offset() - later, later - released);
    float stopped = sv->Offset();
    driver->Seconds(1);
    EXPECT_NEAR(sv->Offset(), stopped, 1.0f);
}

TEST_F(Widgets, TextAlignsInsideItsWidget) {
    struct Case {
        const char* alignment;
        float litFrom, litTo;  // canvas x range that must hold text pixels
        float darkFrom, darkTo;
    };
    GameObject* o = World::Create("Label", canvas);
    o->AddComponent<Widget>()->size = {800, 100};
    auto* t = o->AddComponent<Text>();
    t->text = "Tap";
    t->fontSize = 64;
    for (Case c : {Case{"left", -400, -330, 300, 400}, Case{"right", 330, 400, -400, -300},
                   Case{"center", -30, 30, -400, -200}}) {
        SCOPED_TRACE(c.alignment);
        t->alignment = c.alignment;
        Renderer::Draw();
        int lit = 0, stray = 0;
        for (float y = -50; y <= 50; y += 2) {
            for (float x = c.litFrom; x <= c.litTo; x += 1) lit += AtCanvas(x, y) != kBlack;
            for (float x = c.darkFrom; x <= c.darkTo; x += 1) stray += AtCanvas(x, y) != kBlack;
        }
        EXPECT_GT(lit, 50);
        EXPECT_EQ(stray, 0);
    }
    // Long text wraps to the widget's width, and shrinks to fit when asked to.
    t->alignment = "center";
    t->text = "A longer sentence that cannot fit on one line of this label";
    o->GetComponent<Widget>()->size = {500, 400};
    Renderer::Draw();
    int rowsWithText = 0;
    for (float y = -200; y <= 200; y += 10) {
        bool any = false;
        for (float x = -250; x <= 250 && !any; x += 3) any = AtCanvas(x, y) != kBlack;
        rowsWithText += any;
        for (float x : {-300.0f, 300.0f}) EXPECT_EQ(AtCanvas(x, y), kBlack);
    }
    EXPECT_GT(rowsWithText, 12);  // several lines
    t->wrap = false;
    t->shrinkToFit = true;
    Renderer::Draw();
    for (float y = -200; y <= 200; y += 10)
        for (float x : {-260.0f, 260.0f}) EXPECT_EQ(AtCanvas(x, y), kBlack);
    EXPECT_NE(Renderer::LastDrawCalls(), 0);
}

TEST_F(Widgets, GroupsFadeEverythingBelowThem) {
    GameObject* popup = World::Create("Popup", canvas);
    auto* g = popup->AddComponent<CanvasGroup>();
    GameObject* panel = Panel("Panel", popup, {600, 400}, {0, 0}, {1, 1, 1, 1});
    Panel("Close", panel, {100, 100}, {200, 100}, {1, 0, 0, 1})->AddComponent<Button>();
    // Opacity tweens act on the group.
    Tween::Alpha(popup, 0.5f, 0.5f);
    driver->Seconds(0.6f);
    EXPECT_FLOAT_EQ(g->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(panel->GetComponent<Image>()->color.a, 1);
    Renderer::Draw();
    EXPECT_NEAR(AtCanvas(0, 0).g, 128, 2);  // half white over black
    EXPECT_NEAR(AtCanvas(200, 100).r, 191, 2);  // half red over that
    EXPECT_NEAR(AtCanvas(200, 100).g, 64, 2);
    g->SetAlpha(0);
    Renderer::Draw();
    EXPECT_EQ(AtCanvas(200, 100), kBlack);
    g->SetAlpha(1);
    // A group that is not interactable lets no button below it take a press.
    g->interactable = false;
    driver->TapWidget("Canvas/Popup/Panel/Close");
    EXPECT_EQ(UI::SelectedWidget(), nullptr);
}

// A text that only just misses its box on one line keeps nearly its size: it must not drop to the
// much smaller size that would fit the lines it wraps into.
TEST_F(Widgets, ShrinkToFitKeepsTheLargestSizeThatFits) {
    Start(1280, 720);
    MakeCamera();
    GameObject* canvas = World::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto inkWidth = [&](float scale) {
        GameObject* o = World::Create("Label", canvas);
        o->SetLocalScale(scale);
        o->AddComponent<Widget>()->size = {460, 80};
        Text* t = o->AddComponent<Text>();
        t->text = "Pick a place to fix!";
        t->fontSize = 60;
        t->shrinkToFit = true;
        Renderer::Draw();
        int left = 1280, right = -1;
        for (int y = 300; y < 420; y += 2)
            for (int x = 0; x < 1280; ++x)
                if (!(At(x, y) == kBlack)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        World::Destroy(o);
        driver->Step();
        return right - left;
    };
    float box = 460 * 720 / 1080.0f;
    for (float scale : {1.0f, 0.9f, 0.8f}) {
        SCOPED_TRACE(scale);
        int w = inkWidth(scale);
        EXPECT_LE(w, box * scale + 2);
        EXPECT_GE(w, box * scale * 0.85f);
    }
}

TEST_F(Widgets, AWidgetsWorldPointIsTheWorldUnderItsCentre) {
    Start(1920, 1080);
    MakeCamera(5.4f, {30, 2});
    GameObject* canvas = World::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* w = World::Create("Cheer", canvas);
    w->SetLocalPosition({300, 200, 0});  // canvas units: 100 px per world unit at 1080 high
    w->AddComponent<Widget>()->size = {100, 100};
    Vec3 p = UI::WorldPointOf(w);
    EXPECT_NEAR(p.x, 33, 1e-3);
    EXPECT_NEAR(p.y, 4, 1e-3);
    GameObject* thing = World::Create("Thing");
    thing->SetLocalPosition({1, 2, 0});
    EXPECT_EQ(UI::WorldPointOf(thing), (Vec3{1, 2, 0}));
}
