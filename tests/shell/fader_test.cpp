// The screen fader and the scene-change routine.
#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "shell/loading_scene.h"
#include "shell/scene_change.h"
#include "shell/screen_fader.h"
#include "shell_env.h"

using namespace rt;

namespace {
class SceneChangeHost : public Component {
    RT_COMPONENT(SceneChangeHost)
};
}  // namespace

class Fader : public ::testing::Test {
protected:
    ShellAssets assets{{"shell_selection.json"}};
    Driver d{ShellOptions(assets)};
    void SetUp() override { d.LoadScene("2. Selection Scene"); }
    ScreenFader& fader() {
        ScreenFader* f = ScreenFader::instance.get();
        EXPECT_NE(f, nullptr);
        return *f;
    }
};

TEST_F(Fader, SceneOpensCoveredAndClearsIn1_25Seconds) {
    // LoadScene ran the scene's first frame.
    EXPECT_NEAR(fader().a, 1.0f - 0.8f / 60.0f, 1e-4);
    EXPECT_EQ(fader().FadingDirection, -1);
    d.Seconds(1.2f - 1.0f / 60.0f);
    EXPECT_NEAR(fader().a, 0.04f, 0.002f);
    d.Seconds(0.05f + 1.0f / 60.0f);
    EXPECT_EQ(fader().a, 0.0f);
    d.Seconds(1.0f);
    EXPECT_EQ(fader().a, 0.0f);  // stays clear, never below 0
}

TEST_F(Fader, ClearsOnThroughAPauseAndCoversOnlyWhileTimeRuns) {
    // A popup that stops time while the scene clears: the clearing goes on at the same rate.
    d.Seconds(0.5f);
    float before = fader().a;
    Time::timeScale = 0;
    d.Seconds(0.5f);
    EXPECT_NEAR(fader().a, before - 0.4f, 1e-3);
    d.Seconds(1.0f);
    EXPECT_EQ(fader().a, 0.0f);
    Time::timeScale = 1;
    fader().sceneLoaded(1);
    d.Seconds(0.625f);
    EXPECT_NEAR(fader().a, 0.5f, 0.01f);
    Time::timeScale = 0;  // covering runs on scaled time and stands still
    d.Seconds(1.0f);
    EXPECT_NEAR(fader().a, 0.5f, 0.01f);
    Time::timeScale = 1;
    d.Seconds(0.7f);
    EXPECT_EQ(fader().a, 1.0f);
}

TEST_F(Fader, SceneChangeRoutineWaitsFadesOutAndOpensTheLoadingScreen) {
    GameObject* host = World::Create("Host");
    auto* script = host->AddComponent<SceneChangeHost>();
    script->StartRoutine(SceneChangeRoutine(7));
    d.Seconds(0.8f - 2.0f / 60.0f);
    EXPECT_EQ(fader().FadingDirection, -1);
    EXPECT_EQ(d.SceneName(), "2. Selection Scene");
    d.Seconds(2.0f / 60.0f);
    EXPECT_EQ(fader().FadingDirection, 1);
    // Paused from here on: the second wait is in real time and still passes.
    Time::timeScale = 0;
    d.Seconds(0.8f - 2.0f / 60.0f);
    EXPECT_EQ(d.SceneName(), "2. Selection Scene");
    d.Seconds(2.0f / 60.0f);
    EXPECT_EQ(d.SceneName(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 7);
}

TEST_F(Fader, SceneChangeRoutineFirstWaitStandsStillWhilePaused) {
    GameObject* host = World::Create("Host");
    host->AddComponent<SceneChangeHost>()->StartRoutine(SceneChangeRoutine(3));
    Time::timeScale = 0;
    d.Seconds(3.0f);
    EXPECT_EQ(fader().FadingDirection, -1);
    EXPECT_EQ(d.SceneName(), "2. Selection Scene");
}
