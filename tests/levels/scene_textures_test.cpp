// The factory and the map on a large screen: no texture wider or taller than a tile, and once a
// scene is up, nothing on the screen is rasterised again while it stays there (the pulsing
// buttons included: their sizes are kept within the memory budget).
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/voice.h"
#include "engine/driver.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/text_render.h"
#include "shell/loading_scene.h"
#include "shell/scene_catalogue.h"
#include "shell/screen_fader.h"
#include "tests/levels/factory_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {
EngineOptions Headless(int width, int height) {
    EngineOptions o;
    o.headless = true;
    o.screenWidth = width;
    o.screenHeight = height;
    return o;
}
}  // namespace

TEST(SceneTextures, LargeScreenKeepsTilesSmallAndRasterisesOnce) {
    for (const char* scene : {FactoryPlay::kScene, "2. Selection Scene"}) {
        SCOPED_TRACE(scene);
        ResetRunState();
        Driver d(Headless(2560, 1440));
        SpriteCache::ResetPeaks();
        d.LoadScene(scene);
        d.Seconds(6);  // past the opening moves of the camera
        for (int i = 0; i < 90; ++i) {
            d.Step();
            Renderer::Draw();
        }
        size_t rasters = SpriteCache::RasterCount();
        for (int i = 0; i < 90; ++i) {
            d.Step();
            Renderer::Draw();
        }
        EXPECT_EQ(SpriteCache::RasterCount(), rasters);
        EXPECT_LE(SpriteCache::LargestTextureSide(), 2048);
        EXPECT_GT(SpriteCache::LargestTextureSide(), 1000);  // the level-wide strips are tiled, not shrunk
        EXPECT_LE(SpriteCache::PeakTexturePixels(), SpriteCache::BudgetPixels(2560, 1440));
    }
}

TEST(SceneTextures, LoadingScreenRasterisesTheNextScenesPicturesAhead) {
    // The factory's first frame after the loading screen, with and without the pictures made
    // while the bar filled.
    size_t firstFrame[2] = {0, 0};
    for (bool prepare : {false, true}) {
        SCOPED_TRACE(prepare ? "prepared" : "not prepared");
        ResetRunState();
        LoadingScene::prepareHeadless = prepare;
        Driver d(Headless(1920, 1080));
        LoadingScene::LoadScene(SceneCatalogue::NumberOf(FactoryPlay::kScene));
        d.Step();
        ASSERT_EQ(d.SceneName(), LoadingScene::kSceneName);
        Renderer::Draw();
        ASSERT_TRUE(d.Until([&] { return d.SceneName() == FactoryPlay::kScene; }, 6));
        Renderer::Draw();  // the frame of the load, under the new scene's fader
        firstFrame[prepare] = 999;
        for (int i = 0; i < 120 && firstFrame[prepare] == 999; ++i) {
            d.Step();
            size_t before = SpriteCache::RasterCount();
            Renderer::Draw();
            if (ScreenFader::instance.get()->a < 1) firstFrame[prepare] = SpriteCache::RasterCount() - before;
        }
        LoadingScene::prepareHeadless = false;
    }
    EXPECT_GT(firstFrame[0], 20u);
    EXPECT_EQ(firstFrame[1], 0u);
}

TEST(SceneTextures, OnTheLargestScreenTheLoadingScreenReadiesTheFactoryWithinTheBudget) {
    // At 2560 x 1440 the loading screen's own textures and all of the factory's do not fit the
    // budget together: what is left is made behind the factory's fader once the loading screen's
    // are gone. The textures never pass the budget, the first frame in view finds its pictures,
    // and every sound the level plays, through a source or by name, was synthesised ahead.
    ResetRunState();
    LoadingScene::prepareHeadless = true;
    Driver d(Headless(2560, 1440));
    LoadingScene::LoadScene(SceneCatalogue::NumberOf(FactoryPlay::kScene));
    d.Step();
    ASSERT_EQ(d.SceneName(), LoadingScene::kSceneName);
    SpriteCache::ResetPeaks();
    size_t inView = 999;
    int drawnUnderCover = 0;  // draw calls of the last frame before the scene shows
    for (int i = 0; i < 600 && inView == 999; ++i) {
        d.Step();
        size_t before = SpriteCache::RasterCount();
        Renderer::Draw();
        ScreenFader* fader = ScreenFader::instance.get();
        if (d.SceneName() != FactoryPlay::kScene || !fader) continue;
        if (fader->a < 1) inView = SpriteCache::RasterCount() - before;
        else drawnUnderCover = Renderer::LastDrawCalls();
    }
    LoadingScene::prepareHeadless = false;
    // The cover's last frame drew the level below it (far more than the cover itself), so the
    // first frame in view rasterised nothing, not even where the camera went meanwhile.
    EXPECT_GT(drawnUnderCover, 20);
    EXPECT_EQ(inView, 0u);
    EXPECT_LE(SpriteCache::PeakTexturePixels(), SpriteCache::BudgetPixels(2560, 1440));

    const size_t synthesised = Audio::SynthesisCount();
    Audio::ClearPlays();
    FactoryPlay play(d);
    ASSERT_TRUE(play.PlayToTheNextButton());
    EXPECT_GT(Audio::Plays().size(), 10u);
    EXPECT_EQ(Audio::SynthesisCount(), synthesised);
}

TEST(SceneTextures, LoadingScreenReadiesTheNextScenesTextsAndVoiceLines) {
    // A title drawn in the world, a task text that is spoken as the scene shows, widget texts:
    // all made while the bar fills (drawn every frame, as the game does, so that they outlast
    // a bar longer than a text is kept undrawn), none on the first frame in view but the size a
    // growing text comes to.
    for (const char* scene : {"1. Main Menu Scene", "16. Minigame 2 Scene", "6. Amusement Ferris Wheel Scene",
                              "18. Minigame Selection Scene"}) {
        SCOPED_TRACE(scene);
        ResetRunState();
        LoadingScene::prepareHeadless = true;
        Driver d(Headless(1280, 720));
        LoadingScene::LoadScene(SceneCatalogue::NumberOf(scene));
        d.Step();
        ASSERT_EQ(d.SceneName(), LoadingScene::kSceneName);
        bool inView = false;
        size_t texts = 0, lines = 0;
        for (int i = 0; i < 600 && !inView; ++i) {
            size_t textsBefore = TextRender::RenderCount(), linesBefore = Voice::DecodeCount();
            d.Step();
            Renderer::Draw();
            ScreenFader* fader = ScreenFader::instance.get();
            inView = d.SceneName() == scene && fader && fader->a < 1;
            texts = TextRender::RenderCount() - textsBefore;
            lines = Voice::DecodeCount() - linesBefore;
        }
        // A task text that pops up grows a size a frame, the first frame in view as the next;
        // any other text on the first frame was not made ahead.
        size_t textsBefore = TextRender::RenderCount();
        d.Step();
        Renderer::Draw();
        const size_t nextTexts = TextRender::RenderCount() - textsBefore;
        LoadingScene::prepareHeadless = false;
        ASSERT_TRUE(inView);
        EXPECT_LE(texts, nextTexts);
        EXPECT_LE(texts, 1u);
        EXPECT_EQ(lines, 0u);
    }
}

TEST(SceneTextures, FirstSceneIsRasterisedBehindTheFader) {
    // The first frame that shows the game's first scene, with and without the fader holding
    // while its pictures are made.
    size_t shown[2] = {0, 0};
    for (bool prepare : {false, true}) {
        SCOPED_TRACE(prepare ? "prepared" : "not prepared");
        ResetRunState();
        LoadingScene::prepareHeadless = prepare;
        Driver d(Headless(1920, 1080));
        d.LoadScene("1. Main Menu Scene");
        shown[prepare] = 999;
        for (int i = 0; i < 200; ++i) {
            d.Step();
            size_t before = SpriteCache::RasterCount();
            Renderer::Draw();
            ScreenFader* fader = ScreenFader::instance.get();
            ASSERT_NE(fader, nullptr);
            if (fader->a < 1) {
                shown[prepare] = SpriteCache::RasterCount() - before;
                break;
            }
        }
        LoadingScene::prepareHeadless = false;
    }
    EXPECT_GT(shown[0], 5u);
    EXPECT_EQ(shown[1], 0u);
}
