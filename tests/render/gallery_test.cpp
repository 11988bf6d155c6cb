// The gallery scene (tests/fixtures/gallery.json) drawn headless: everything in it loads and
// draws, and its pixels show the layer order, the overlay on top and a fill amount.
#include <filesystem>

#include "engine/render/screen_overlay.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui.h"
#include "render_fixture.h"

using namespace rt;

// Loads the gallery scene into a headless engine and checks it three ways: by component state, by
// pixels read back and by simulated taps. SetUp runs before each test, so changes one test makes
// to the scene do not reach the next. Tests find objects by path, change their components and then
// call Renderer::Draw themselves before reading pixels, because steps alone draw nothing here.
class Gallery : public RenderFixture {
protected:
    void SetUp() override {
        Start(1920, 1080, RT_ASSET_DIR);
        driver->LoadSceneFile(RT_TEST_DIR "/fixtures/gallery.json");
    }
    // A wrong path is reported with its text. EXPECT is used since ASSERT only compiles in
    // functions that return void.
    GameObject* Get(const std::string& path) {
        GameObject* o = World::FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // The screen box of a sprite, in pixels.
    static void ScreenBox(SpriteRenderer* s, int& x0, int& y0, int& x1, int& y1) {
        // World y grows upwards and screen y downwards, so the top left corner on screen comes
        // from min.x and max.y. Swapping them would make y0 larger than y1 and leave the sampling
        // loop empty.
        Bounds b = s->WorldBounds();
        Vec2 a = WorldToScreen({b.min.x, b.max.y}), c = WorldToScreen({b.max.x, b.min.y});
        x0 = static_cast<int>(a.x);
        y0 = static_cast<int>(a.y);
        x1 = static_cast<int>(c.x);
        y1 = static_cast<int>(c.y);
    }
};

TEST_F(Gallery, LoadsEveryPictureAndDrawsOnlyForScreenshots) {
    driver->Step(60);
    EXPECT_EQ(Renderer::FramesDrawn(), 0);
    int pictures = 0;
    World::ForEach([&](GameObject* o) {
        if (auto* s = o->GetComponent<SpriteRenderer>()) {
            // A picture that cannot be loaded reports a natural size of 0, so a positive width
            // shows the file was found and read.
            EXPECT_GT(s->NaturalSize().x, 0) << o->Path();
            ++pictures;
        }
        if (auto* i = o->GetComponent<Image>(); i && !i->sprite.empty()) {
            EXPECT_GT(i->NaturalSize().x, 0) << o->Path();
            ++pictures;
        }
    });
    // Without this lower bound a scene that loaded nothing would pass, as the loop would have
    // nothing to check.
    EXPECT_GE(pictures, 20);
    std::string shot = (std::filesystem::temp_directory_path() / "rt-gallery.png").string();
    ASSERT_TRUE(Renderer::SaveScreenshot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 50000u);
    EXPECT_EQ(Renderer::FramesDrawn(), 1);
    std::filesystem::remove(shot);
}

TEST_F(Gallery, TheDragLayerDrawsOverTheDefaultLayer) {
    auto* cloud = Get("World/Cloud")->GetComponent<SpriteRenderer>();
    auto* ring = Get("World/Ring")->GetComponent<SpriteRenderer>();
    auto* camera = Get("Main Camera")->GetComponent<Camera>();
    Get("Sky")->SetActive(false);
    int x0, y0, x1, y1;
    ScreenBox(ring, x0, y0, x1, y1);
    // Sets both switches and the background on each call, so nothing is left over from an earlier
    // grab. The box is fixed, so index i means the same screen point in every result.
    auto grab = [&](bool showCloud, bool showRing, Color background = {0, 0, 0, 1}) {
        cloud->SetEnabled(showCloud);
        ring->SetEnabled(showRing);
        camera->background = background;
        Renderer::Draw();
        std::vector<Pixel> out;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) out.push_back(Renderer::ReadPixel(x, y));
        return out;
    };
    // Where a picture is opaque it looks the same on black and on white.
    auto cloudOnly = grab(true, false), ringOnly = grab(false, true);
    auto cloudOnWhite = grab(true, false, {1, 1, 1, 1}), ringOnWhite = grab(false, true, {1, 1, 1, 1});
    auto check = [&](const std::vector<Pixel>& both, const std::vector<Pixel>& winner) {
        int overlap = 0, won = 0;
        for (size_t i = 0; i < both.size(); ++i) {
            // Keeps only points where both pictures are opaque and differ in colour. A fully
            // transparent point reads black on black and white on white, so it is skipped; equal
            // colours could not tell who won.
            if (cloudOnly[i] != cloudOnWhite[i] || ringOnly[i] != ringOnWhite[i] || cloudOnly[i] == ringOnly[i])
                continue;
            ++overlap;
            won += both[i] == winner[i];
        }
        EXPECT_GT(overlap, 200);
        EXPECT_EQ(won, overlap);
    };
    // The ring (drag layer, order 0) covers the cloud (default layer, order 10).
    check(grab(true, true), ringOnly);
    // Back on the default layer, its lower order puts it under the cloud.
    ring->drawLayer = "Default_Layer";
    // The single-picture grabs stay valid as references, because the layer matters only when both
    // are shown.
    check(grab(true, true), cloudOnly);
}

TEST_F(Gallery, TheOverlayCoversEverything) {
    auto* fader = Get("Fader")->GetComponent<ScreenOverlay>();
    fader->SetAlpha(1);
    Renderer::Draw();
    const Pixel navy{0x0E, 0x16, 0x30, 255};  // common/screen-fader.svg
    int checked = 0;
    // The grid has 21 rows (5 to 1065) and 32 columns (5 to 1896), so 672 points are compared.
    for (int y = 5; y < 1080; y += 53)
        for (int x = 5; x < 1920; x += 61) {
            ASSERT_EQ(Renderer::ReadPixel(x, y), navy) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 500);
    // Partly faded, the widgets show through it.
    fader->SetAlpha(0.5f);
    Renderer::Draw();
    EXPECT_NE(Renderer::ReadPixel(960, 540), navy);
}

TEST_F(Gallery, TheProgressBarShowsItsFillAmount) {
    GameObject* fill = Get("Canvas/Progress/Fill");
    auto* img = fill->GetComponent<Image>();
    EXPECT_FLOAT_EQ(img->fillAmount, 0.6f);
    WidgetPlacement p;
    ASSERT_TRUE(UI::Layout(fill, p));
    Vec2 c = p.ScreenCenter(), s = p.ScreenSize();
    float left = c.x - s.x / 2;
    auto row = [&] {
        Renderer::Draw();
        std::vector<Pixel> v;
        // Samples the middle of each tenth: 0.05, 0.15 up to 0.95, ten in all. The fill edge at
        // 0.6 falls between samples 5 (0.55) and 6 (0.65), so none sits on the edge.
        for (float f = 0.05f; f < 1; f += 0.1f) v.push_back(At(left + f * s.x, c.y));
        return v;
    };
    std::vector<Pixel> filled = row();
    // An empty bar gives the reference for what lies behind the fill at the same ten points.
    img->SetFillAmount(0);
    std::vector<Pixel> empty = row();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        if (i < 6)
            EXPECT_NE(filled[i], empty[i]);  // the fill covers the left 60 %
        else
            EXPECT_EQ(filled[i], empty[i]);
    }
}

TEST_F(Gallery, WidgetsAnswerThePointer) {
    int clicks = 0;
    Get("Canvas/PlayButton")->GetComponent<Button>()->AddOnClick([&] { ++clicks; });
    driver->TapWidget("Canvas/PlayButton");
    EXPECT_EQ(clicks, 1);
    auto* slider = Get("Canvas/Volume")->GetComponent<Slider>();
    // Pins the value before the tap, so the 0.5 below can only come from the tap.
    EXPECT_FLOAT_EQ(slider->value, 0.4f);
    driver->TapWidget("Canvas/Volume");
    EXPECT_NEAR(slider->value, 0.5f, 1e-4);
    // The disabled tick still catches the touch but does nothing.
    Vec2 tick = driver->ScreenPointOf(Get("Canvas/TickButton"));
    EXPECT_TRUE(UI::IsPointerOverWidget(tick));
    // The world behind the widgets is free.
    EXPECT_FALSE(UI::IsPointerOverWidget(WorldToScreen({-3.6f, 2.9f})));
}
