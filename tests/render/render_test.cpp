// World drawing: draw order, sized, mirrored and rotated sprites, tints, lines, texts, the
// overlay, screenshots and the headless rule of drawing only what a screenshot needs.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>

#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/render/line_renderer.h"
#include "engine/render/screen_overlay.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/widget.h"
#include "render_fixture.h"

using namespace rt;

namespace {

// Stands in for a particle effect: a Drawable that is not a sprite.
class DotDrawable : public Component, public Drawable {
    RT_COMPONENT(DotDrawable)
public:
    int order = 0;
    Color color{1, 1, 0, 1};
    // Index 0 is the default layer, so the dot competes with default-layer sprites by order alone.
    int DrawLayerIndex() const override { return 0; }
    int DrawOrder() const override { return order; }
    // The radius of 0.4 is wide enough to reach the sample at x = 0.3, so blue there proves that
    // the sprite covers the dot.
    void Draw(DrawContext& ctx) override { ctx.FillCircle(gameObject()->position().xy(), 0.4f, color); }
};

}  // namespace

// Every test starts with a camera at the origin and 100 px per unit, so world (0, 0) is pixel
// (960, 540) and world (3, 0) is pixel (1260, 540).
class Drawing : public RenderFixture {
protected:
    void SetUp() override {
        Start(1920, 1080);
        MakeCamera();
    }
};

// The sprites are one unit wide. The first pair covers -6.5 to -5.5 and -6 to -5, so the sample at
// -5.75 lies in both.
TEST_F(Drawing, DrawsByLayerThenOrderThenSceneOrder) {
    // Each pair overlaps at its middle point; the second named should be on top.
    MakeSprite("HighOrderDefault", "red.svg", {-6, 0}, "Default_Layer", 10);
    MakeSprite("LowOrderDrag", "green.svg", {-5.5f, 0}, "Drag_Layer", 0);
    // The higher order is created first, so blue on top can only come from the order and not from
    // creation.
    MakeSprite("Order5", "blue.svg", {0.5f, 0}, "Default_Layer", 5);
    MakeSprite("Order3", "red.svg", {0, 0}, "Default_Layer", 3);
    // Layer and order are equal here, which leaves the creation order to decide: the later sprite
    // is on top.
    MakeSprite("First", "red.svg", {5, 0}, "Default_Layer", 1);
    MakeSprite("Second", "blue.svg", {5.5f, 0}, "Default_Layer", 1);
    // A drawable of another kind takes part in the same sort.
    GameObject* dot = World::Create("Dot");
    dot->SetLocalPosition({0, 3, 0});
    dot->AddComponent<DotDrawable>()->order = 4;
    MakeSprite("UnderDot", "red.svg", {0, 3}, "Default_Layer", 3);
    // Covers x from 0.1 to 1.1, so the dot is still free at -0.1 and hidden at 0.3.
    MakeSprite("OverDot", "blue.svg", {0.6f, 3}, "Default_Layer", 5);
    Renderer::Draw();
    EXPECT_EQ(AtWorld({-5.75f, 0}), kGreen);
    EXPECT_EQ(AtWorld({0.25f, 0}), kBlue);
    EXPECT_EQ(AtWorld({5.25f, 0}), kBlue);
    EXPECT_EQ(AtWorld({-0.1f, 3}), (Pixel{255, 255, 0, 255}));  // dot over order 3
    EXPECT_EQ(AtWorld({0.3f, 3}), kBlue);                      // order 5 over the dot
    // Only the red sprite reaches this point, which shows it was drawn and merely covered at the
    // overlap.
    EXPECT_EQ(AtWorld({-6.4f, 0}), kRed);
    EXPECT_EQ(AtWorld({0, -3}), kBlack);

    // Lifting to the drag layer puts a sprite above everything of the default layer.
    World::FindByName("Order3")->GetComponent<SpriteRenderer>()->drawLayer = "Drag_Layer";
    Renderer::Draw();
    EXPECT_EQ(AtWorld({0.25f, 0}), kRed);
}

TEST_F(Drawing, DrawnSizeCanChangeAtRunTime) {
    SpriteRenderer* s = MakeSprite("Cement", "red.svg", {0, 0});
    EXPECT_EQ(s->NaturalSize(), (Vec2{1, 1}));
    s->SetSize({3, 0.5f});
    Renderer::Draw();
    // A width of 3 ends at 1.5. The samples lie 0.05 units, or 5 px, to either side of the edge,
    // clear of its smoothing.
    EXPECT_EQ(AtWorld({1.45f, 0}), kRed);
    EXPECT_EQ(AtWorld({1.55f, 0}), kBlack);
    EXPECT_EQ(AtWorld({0, 0.2f}), kRed);
    EXPECT_EQ(AtWorld({0, 0.3f}), kBlack);
    Bounds b = s->WorldBounds();
    EXPECT_NEAR(b.min.x, -1.5f, 1e-5);
    EXPECT_NEAR(b.max.y, 0.25f, 1e-5);

    // Water that rises: a bottom pivot keeps the bottom edge in place while the height grows.
    s->pivot = {0.5f, 1};
    s->SetSize({3, 2});
    // The scale multiplies the set size: 2 x 1.5 gives a height of 3. With the pivot at the bottom
    // the sprite spans y from 0 to 3, hence the samples at 2.9, 3.1 and -0.1.
    s->gameObject()->SetLocalScale(Vec3{1, 1.5f, 1});
    Renderer::Draw();
    EXPECT_EQ(AtWorld({0, 2.9f}), kRed);
    EXPECT_EQ(AtWorld({0, 3.1f}), kBlack);
    EXPECT_EQ(AtWorld({0, -0.1f}), kBlack);
    EXPECT_NEAR(s->WorldBounds().max.y, 3.0f, 1e-5);

    // One zero component keeps the picture's aspect (tall.svg is 0.5 x 1).
    SpriteRenderer* tall = MakeSprite("Tall", "tall.svg", {-6, 0});
    tall->SetSize({2, 0});
    // The width grows from 0.5 to 2, a factor of 4, so the missing height becomes 1 x 4 = 4 and
    // the edges lie at y = 2 and -2.
    EXPECT_EQ(tall->DrawnSize(), (Vec2{2, 4}));
    Renderer::Draw();
    EXPECT_EQ(AtWorld({-6, 1.9f}), kRed);    // top half of the picture
    EXPECT_EQ(AtWorld({-6, -1.9f}), kGreen);  // bottom half
    EXPECT_EQ(AtWorld({-6, 2.1f}), kBlack);
}

// The object stays at the origin, so the sample points are offsets from the pivot. A left pivot
// puts the picture at x 0 to 2, with red around 0.5 and blue around 1.5; mirroring swings it about
// the pivot to -2 to 0. A rotation of 90 turns counter-clockwise and takes (x, y) to (-y, x), so
// the red centre (-0.5, 0) lands on (0, -0.5).
TEST_F(Drawing, PivotMirrorAndRotation) {
    struct Case {
        const char* name;
        Vec2 pivot;
        bool flipX;
        float scaleX;
        float rotation;
        Vec2 redAt, blueAt, emptyAt;
    };
    // halves.svg is 2 x 1 units: red left half, blue right half.
    const Case cases[] = {
        {"centre", {0.5f, 0.5f}, false, 1, 0, {-0.5f, 0}, {0.5f, 0}, {1.2f, 0}},
        {"left pivot", {0, 0.5f}, false, 1, 0, {0.5f, 0}, {1.5f, 0}, {-0.2f, 0}},
        {"left pivot mirrored", {0, 0.5f}, true, 1, 0, {-0.5f, 0}, {-1.5f, 0}, {0.2f, 0}},
        {"negative scale mirrors too", {0, 0.5f}, false, -1, 0, {-0.5f, 0}, {-1.5f, 0}, {0.2f, 0}},
        {"turned a quarter left", {0.5f, 0.5f}, false, 1, 90, {0, -0.5f}, {0, 0.5f}, {-0.7f, 0}},
        {"bottom pivot turned", {0.5f, 1}, false, 1, 90, {-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.3f, 0}},
    };
    SpriteRenderer* s = MakeSprite("Halves", "halves.svg", {0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One sprite serves all cases, so each round sets pivot, flip, scale and rotation; a value
        // left out would carry over from the case before.
        s->pivot = c.pivot;
        s->flipX = c.flipX;
        s->gameObject()->SetLocalScale(Vec3{c.scaleX, 1, 1});
        s->gameObject()->SetLocalRotation(c.rotation);
        Renderer::Draw();
        EXPECT_EQ(AtWorld(c.redAt), kRed);
        EXPECT_EQ(AtWorld(c.blueAt), kBlue);
        EXPECT_EQ(AtWorld(c.emptyAt), kBlack);
        // The bounds must follow the same pivot, mirroring and rotation as the drawing, so they
        // are tested with the same points.
        Bounds b = s->WorldBounds();
        EXPECT_TRUE(b.Contains(c.redAt) && b.Contains(c.blueAt));
        EXPECT_FALSE(b.Contains(c.emptyAt));
    }
}

TEST_F(Drawing, TintAlphaAndColourTweens) {
    SpriteRenderer* s = MakeSprite("White", "white.svg", {0, 0});
    // The tint multiplies the picture's colours, so a white picture takes on exactly the tint.
    s->color = {1, 0, 0, 1};
    Renderer::Draw();
    EXPECT_EQ(AtWorld({0, 0}), kRed);
    s->color = {1, 1, 1, 0.5f};
    Renderer::Draw();
    Pixel half = AtWorld({0, 0});
    // Half of 255 over black is about 128; the tolerance of 2 allows for rounding in the blend.
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.g, 128, 2);
    // Opacity tweens act on the sprite's tint.
    Tween::Alpha(s->gameObject(), 0, 0.5f);
    // Runs a little past the tween's half second so that it has reached its end value.
    driver->Seconds(0.6f);
    EXPECT_FLOAT_EQ(s->color.a, 0);
    Renderer::Draw();
    EXPECT_EQ(AtWorld({0, 0}), kBlack);
}

TEST_F(Drawing, LineRunsFromStartToEndWidthAndColour) {
    GameObject* o = World::Create("Thread");
    auto* line = o->AddComponent<LineRenderer>();
    line->points = {{-4, 0, 0}, {0, 0, 0}, {4, 0, 0}};
    line->startWidth = 0.2f;
    line->endWidth = 1.0f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    Renderer::Draw();
    // The samples lie 0.1 units inside the ends, or 1.25 % of the 8-unit length, so about 252 of
    // 255 of the end colour is left there. The middle is an even mix, near 128 each.
    Pixel start = AtWorld({-3.9f, 0}), end = AtWorld({3.9f, 0}), middle = AtWorld({0, 0});
    EXPECT_GT(start.r, 240);
    EXPECT_LT(start.b, 15);
    EXPECT_GT(end.b, 240);
    EXPECT_LT(end.r, 15);
    EXPECT_NEAR(middle.r, 128, 3);
    EXPECT_NEAR(middle.b, 128, 3);
    // The width here is about 0.21, so the line reaches only 0.105 from its centre. At the other
    // end it is about 0.99 wide and reaches past 0.4.
    EXPECT_EQ(AtWorld({-3.9f, 0.2f}), kBlack);  // thin at the start
    EXPECT_NE(AtWorld({3.9f, 0.4f}), kBlack);   // wide at the end
    // Local points follow the object.
    line->useWorldSpace = false;
    // Moving the object by 3 must take the line along: its old place turns black and the same
    // point 3 units higher is lit.
    o->SetLocalPosition({0, 3, 0});
    Renderer::Draw();
    EXPECT_EQ(AtWorld({-3.9f, 0}), kBlack);
    EXPECT_NE(AtWorld({-3.9f, 3}), kBlack);
}

TEST_F(Drawing, WorldTextIsWhiteWithADarkOutline) {
    GameObject* o = World::Create("Cheer");
    auto* t = o->AddComponent<TextLabel>();
    t->text = "Hello";
    t->fontSize = 96;
    Renderer::Draw();
    int white = 0, outline = 0, lit = 0;
    // Scans a 400 x 200 px window centred on (960, 540), where the object at the world origin
    // appears.
    for (int y = 440; y < 640; ++y)
        for (int x = 760; x < 1160; ++x) {
            Pixel p = At(static_cast<float>(x), static_cast<float>(y));
            if (p == kWhite) ++white;
            if (p == (Pixel{0x3B, 0x2A, 0x20, 255})) ++outline;
            if (p != kBlack) ++lit;
        }
    EXPECT_GT(white, 800);
    EXPECT_GT(outline, 800);
    // Nothing outside the text's box, which is centred on the object.
    EXPECT_EQ(At(700, 540), kBlack);
    EXPECT_EQ(At(1220, 540), kBlack);
    EXPECT_EQ(At(960, 420), kBlack);
    // Fading it leaves no trace.
    t->color.a = 0;
    Renderer::Draw();
    EXPECT_EQ(At(960, 540), kBlack);
    // The counts come from the first draw, before the fade. Pixels that blend text, outline and
    // background are lit but match neither exact colour, so lit must exceed the sum.
    EXPECT_GT(lit, white + outline);  // anti-aliased edges in between
}

TEST_F(Drawing, OverlayCoversSpritesAndWidgets) {
    // The top layer with a high order is the hardest sprite to cover, so the overlay must win
    // regardless of the world's sorting.
    MakeSprite("Sprite", "red.svg", {0, 0}, "Drag_Layer", 100);
    GameObject* canvas = World::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = World::Create("Panel", canvas);
    panel->AddComponent<Widget>()->size = {400, 400};
    panel->AddComponent<Image>()->color = {0, 1, 0, 1};
    // The canvas centre is pixel 960 across, so -600 puts the panel's centre at x = 360, away from
    // the red sprite.
    panel->SetLocalPosition({-600, 0, 0});
    GameObject* fader = World::Create("Fader");
    auto* overlay = fader->AddComponent<ScreenOverlay>();
    // Starts with an alpha of 0, so the first draw shows the sprite and the panel and proves there
    // is something to cover.
    overlay->color = {0, 0, 1, 0};
    Renderer::Draw();
    EXPECT_EQ(AtWorld({0, 0}), kRed);
    EXPECT_EQ(At(360, 540), kGreen);
    overlay->SetAlpha(1);
    Renderer::Draw();
    for (Vec2 p : {Vec2{960, 540}, Vec2{360, 540}, Vec2{5, 5}, Vec2{1915, 1075}}) EXPECT_EQ(At(p.x, p.y), kBlue);
    // A second overlay with a higher order draws over the first.
    GameObject* top = World::Create("Flash");
    auto* flash = top->AddComponent<ScreenOverlay>();
    flash->color = {1, 1, 1, 1};
    flash->order = 1;
    Renderer::Draw();
    EXPECT_EQ(At(960, 540), kWhite);
    // Below the opaque first overlay the flash is hidden again, so the order decides and not the
    // creation.
    flash->order = -1;
    Renderer::Draw();
    EXPECT_EQ(At(960, 540), kBlue);
    // A picture overlay stretches over the whole screen.
    flash->SetEnabled(false);
    overlay->sprite.path = "halves.svg";
    overlay->color = {1, 1, 1, 1};
    Renderer::Draw();
    // Stretched over 1920 px, the picture changes from red to blue at x = 960; 400 and 1500 lie on
    // either side.
    EXPECT_EQ(At(400, 540), kRed);
    EXPECT_EQ(At(1500, 100), kBlue);
}

TEST_F(Drawing, HeadlessDrawsOnlyFramesAScreenshotNeeds) {
    MakeSprite("Sprite", "red.svg", {0, 0});
    driver->Step(30);
    EXPECT_EQ(Renderer::FramesDrawn(), 0);
    EXPECT_FALSE(Engine::hooks().wantsDraw());

    std::filesystem::path dir = std::filesystem::temp_directory_path() / "rt-render-test";
    // Clears what an earlier run may have left, as an old next.png would satisfy the exists check.
    // The test does not create the folders either, so saving has to.
    std::filesystem::remove_all(dir);
    std::string next = (dir / "next.png").string(), now = (dir / "now" / "now.png").string();
    // This only files the request; the frame is drawn and written during the next step.
    Renderer::ScreenshotAfterNextFrame(next);
    EXPECT_TRUE(Engine::hooks().wantsDraw());
    driver->Step(1);
    EXPECT_EQ(Renderer::FramesDrawn(), 1);
    driver->Step(10);
    // The request is used up by one frame, so ten more steps draw nothing.
    EXPECT_EQ(Renderer::FramesDrawn(), 1);
    ASSERT_TRUE(std::filesystem::exists(next));

    // Moves the sprite so that the second picture cannot be the first frame again: red must now be
    // at x = 1260 and black at 960.
    World::FindByName("Sprite")->SetLocalPosition({3, 0, 0});
    ASSERT_TRUE(Engine::hooks().screenshotNow(now));  // the app's --screenshot
    EXPECT_EQ(Renderer::FramesDrawn(), 2);
    SDL_Surface* png = IMG_Load(now.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1920);
    EXPECT_EQ(png->h, 1080);
    // The loaded file may have another pixel layout. Converting it to four bytes per pixel lets
    // the lambda read each pixel as one Uint32.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    auto pixel = [&](int x, int y) {
        Pixel p;
        // The pitch is the row length in bytes and may include padding, so it is divided by 4 to
        // step in pixels instead of using the width.
        Uint32 v = static_cast<Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x];
        SDL_GetRGBA(v, rgba->format, &p.r, &p.g, &p.b, &p.a);
        return p;
    };
    EXPECT_EQ(pixel(1260, 540), kRed);
    EXPECT_EQ(pixel(960, 540), kBlack);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);

    EXPECT_FALSE(Renderer::SaveScreenshot("/proc/no-such-place/x.png"));
    std::filesystem::remove_all(dir);
}

TEST_F(Drawing, MissingOrBrokenPicturesWarnAndDrawNothing) {
    Log::Clear();
    for (const char* path : {"missing.svg", "broken.svg", "nosize.svg"}) {
        SpriteRenderer* s = MakeSprite(path, path, {0, 0});
        EXPECT_EQ(s->NaturalSize(), (Vec2{0, 0})) << path;
        s->SetSize({2, 2});  // a size of its own still has no picture to show
    }
    Renderer::Draw();
    EXPECT_EQ(AtWorld({0, 0}), kBlack);
    EXPECT_TRUE(Log::Contains("missing.svg"));
    EXPECT_TRUE(Log::Contains("broken.svg"));
    EXPECT_TRUE(Log::Contains("nosize.svg"));
}

TEST_F(Drawing, PicturesAreRasterisedAtTheirScreenSizeAndKept) {
    SpriteRenderer* s = MakeSprite("Sprite", "blue.svg", {0, 0});
    Renderer::Draw();
    // Taken after the first draw, which has to rasterise; the two draws that follow must add
    // nothing.
    size_t rasters = SpriteCache::RasterCount();
    Renderer::Draw();
    Renderer::Draw();
    EXPECT_EQ(SpriteCache::RasterCount(), rasters);  // kept
    // One unit at 100 px per unit needs a 100 x 100 texture, the size the drawn sprite already
    // uses.
    SDL_Texture* t = SpriteCache::Get("blue.svg", 100, 100);
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);

    // A growing sprite is not rasterised every frame, and is sharp again once it settles.
    s->gameObject()->SetLocalScale(0.5f);
    Tween::Scale(s->gameObject(), 3.0f, 1.0f);
    size_t before = SpriteCache::RasterCount();
    for (int i = 0; i < 60; ++i) {
        driver->Step();
        Renderer::Draw();
    }
    size_t during = SpriteCache::RasterCount() - before;
    // Over 60 drawn frames the lower bound shows that the texture is renewed while the sprite
    // grows, and the upper bound that this happens less than once a frame.
    EXPECT_GT(during, 5u);
    EXPECT_LT(during, 45u);
    // The size no longer changes in these draws, which gives the cache time to settle on the exact
    // 300 px of scale 3.
    for (int i = 0; i < 12; ++i) Renderer::Draw();
    t = SpriteCache::Get("blue.svg", 300, 300);
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(AtWorld({1.45f, 0}), kBlue);
    EXPECT_EQ(AtWorld({1.55f, 0}), kBlack);

    // A picture new on the screen is rasterised exactly at every size it is shown at at once.
    MakeSprite("Small", "green.svg", {-5, 0})->gameObject()->SetLocalScale(0.5f);
    MakeSprite("Large", "green.svg", {5, 0})->gameObject()->SetLocalScale(1.5f);
    Renderer::Draw();
    // Counted after the draw, so the two lookups below add nothing only if the 50 px and 150 px
    // textures (scales 0.5 and 1.5) were both made by it.
    before = SpriteCache::RasterCount();
    SpriteCache::Get("green.svg", 50, 50);
    SpriteCache::Get("green.svg", 150, 150);
    EXPECT_EQ(SpriteCache::RasterCount(), before);
}

TEST(DrawLayers, KnownLayersAndUnknownNames) {
    EXPECT_EQ(DrawLayers::Index("Default_Layer"), 0);
    EXPECT_EQ(DrawLayers::Index("Drag_Layer"), 1);
    Log::Clear();
    // An unknown name falls back to the default layer, and the warning names it so that a misspelt
    // layer can be found.
    EXPECT_EQ(DrawLayers::Index("Sky_Layer"), 0);
    EXPECT_TRUE(Log::Contains("Sky_Layer"));
}

TEST(SvgSizes, WidthHeightOrViewBox) {
    Vec2 px;
    ASSERT_TRUE(SpriteCache::NaturalSize(RT_TEST_DIR "/fixtures/sprites/halves.svg", px));
    // These are picture pixels, not world units: 200 x 100 px is the 2 x 1 units the sprites use,
    // at 100 px per unit.
    EXPECT_EQ(px, (Vec2{200, 100}));
    ASSERT_TRUE(SpriteCache::NaturalSize(RT_TEST_DIR "/fixtures/sprites/tall.svg", px));  // viewBox only
    EXPECT_EQ(px, (Vec2{50, 100}));
    // Rasterised at any aspect: the picture is stretched, not fitted.
    SDL_Surface* s = SpriteCache::Rasterise(RT_TEST_DIR "/fixtures/sprites/halves.svg", 40, 80);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 40);
    EXPECT_EQ(s->h, 80);
    // The caller owns the returned surface and has to free it.
    SDL_FreeSurface(s);
}
