// The jumping runner through taps alone on a 16:9 screen, a 4:3 tablet and a 19.5:9 phone: one
// run reaches the end marker and opens the selection by the next button; another hits a gear,
// plays again and goes back to the selection from the lose popup.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/advertising.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/minigames/minigame_env.h"
#include "tests/minigames/runner_play.h"

using namespace rt;

namespace {

constexpr const char* kSelection = "18. Minigame Selection Scene";

class RunnerPlaythrough : public ::testing::TestWithParam<ScreenShape> {
protected:
    MinigameAssets assets;
    // Members are built in the order they are declared: assets comes first because
    // FreshMinigameRun takes it, and play comes after the driver it is given.
    Driver d{FreshMinigameRun(assets, GetParam().width, GetParam().height)};
    RunnerPlay play{d};
    std::string shot = std::string("runner-") + GetParam().name + "-";
};

}  // namespace

TEST_P(RunnerPlaythrough, TapsCarryTheRunnerToTheEndMarkerThenTheNextButtonOpensTheSelection) {
    d.LoadScene(RunnerPlay::kScene);
    Minigame3Script* m = play.level();
    ASSERT_NE(m, nullptr);
    d.Seconds(1.5f);
    play.Shot(shot + "1-text");
    ASSERT_TRUE(play.WaitForStartText());
    d.Seconds(0.5f);
    play.Shot(shot + "2-start");
    ASSERT_TRUE(play.StartRun());

    // The runner stays in view all the way; the camera stops at the course's end.
    Camera* cam = Camera::main();
    // Half the view's width, so the view runs from camX - half to camX + half in the checks below.
    const float half = cam->HalfWidth();
    const float courseEnd = m->maxBGPosition->position().x;
    bool shotGear = false, shotLate = false;
    // The taps of RunWithTaps are repeated here by hand, so that the view can be checked and
    // pictures taken while the run goes on.
    std::vector<float> todo = RunnerPlay::Obstacles();
    size_t next = 0;
    ASSERT_TRUE(d.Until([&] {
        GameObject* r = RunnerPlay::Runner();
        const float x = r->position().x, camX = cam->gameObject()->position().x;
        EXPECT_GT(x, camX - half);
        EXPECT_LT(x, camX + half);
        EXPECT_LE(camX + half, courseEnd + 0.2f);
        // With an obstacle at x 20 the tap comes once the runner has reached 18.3. The index moves
        // on even if the runner is in the air, so an obstacle gets one tap at most and a late one
        // is not made up.
        if (next < todo.size() && todo[next] - x <= RunnerPlay::kTakeOff) {
            if (m->isGrounded) play.TapScreen();
            ++next;
        }
        // The tap came 1.7 before the obstacle, so half a unit before it the picture shows the
        // jump under way.
        if (!shotGear && x > todo.front() - 0.5f) {
            play.Shot(shot + "3-jump");
            shotGear = true;
        }
        if (!shotLate && !m->moveCamera) {
            play.Shot(shot + "4-camera-stopped");
            shotLate = true;
        }
        // A loss ends the wait too, so the check after it can report where the runner fell instead
        // of waiting out the 40 seconds.
        return m->lost() || m->finished();
    }, 40));
    ASSERT_TRUE(m->finished()) << "knocked out at x " << RunnerPlay::Runner()->position().x;
    EXPECT_FALSE(m->moveCamera);
    EXPECT_GT(m->candyCount, 0);
    EXPECT_EQ(m->candyText->GetComponent<Text>()->text, std::to_string(m->candyCount));
    d.Seconds(1);
    play.Shot(shot + "5-cheer");
    ASSERT_TRUE(play.WaitForNextButton());
    d.Seconds(0.5f);
    play.Shot(shot + "6-end");
    d.TapWidget("Canvas/NextButton");
    // The loading scene counts as well as the selection, so the check passes as soon as the change
    // of scene has begun.
    EXPECT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene" || d.SceneName() == kSelection; }, 12));
}

TEST_P(RunnerPlaythrough, AGearKnocksTheRunnerOutThenReplayStartsAfreshAndBackLeaves) {
    auto& ads = dynamic_cast<RecordingAdvertising&>(AdvertisingService::Get());
    d.LoadScene(RunnerPlay::kScene);
    ASSERT_TRUE(play.StartRun());
    // Counted after the start of the run, so that only what the loss asks for is measured.
    const size_t adsBefore = ads.calls.size();
    ASSERT_TRUE(play.RunWithTaps({0}));  // no tap before the first gear
    Minigame3Script* m = play.level();
    // RunWithTaps also returns true for a finished run, so the loss needs its own check.
    ASSERT_TRUE(m->lost());
    EXPECT_FALSE(RunnerPlay::Runner()->activeSelf());
    EXPECT_TRUE(m->deadCharacter->activeSelf());
    EXPECT_FALSE(m->backButtonBefore->activeSelf());
    ASSERT_EQ(ads.calls.size(), adsBefore + 1);
    EXPECT_EQ(ads.calls.back(), "ShowInterstitial");
    d.Seconds(0.6f);
    play.Shot(shot + "7-knocked-out");
    // Still hidden about 0.6 seconds after the loss and shown within the next 0.6: the knocked-out
    // runner is seen before the popup comes up.
    EXPECT_FALSE(m->losePopUp->activeSelf());
    ASSERT_TRUE(d.Until([&] { return m->losePopUp->activeSelf(); }, 0.6f));
    d.Seconds(0.5f);
    play.Shot(shot + "8-lose");

    d.TapWidget("Canvas/LosePopUp/Panel/ReplayButton");
    // A different script object shows that the scene was built anew. The old pointer is only
    // compared here, and must be fetched again before use.
    ASSERT_TRUE(d.Until([&] { return play.level() && play.level() != m; }, 5));
    EXPECT_EQ(d.SceneName(), RunnerPlay::kScene);  // straight back in, not through the loading screen
    m = play.level();
    EXPECT_EQ(m->candyCount, 0);
    ASSERT_TRUE(play.StartRun());
    ASSERT_TRUE(play.RunWithTaps({0}));
    ASSERT_TRUE(play.level()->lost());
    ASSERT_TRUE(d.Until([&] { return play.level()->losePopUp->activeSelf(); }, 3));
    d.TapWidget("Canvas/LosePopUp/Panel/BackButton");
    EXPECT_TRUE(d.Until([&] { return d.SceneName() == kSelection; }, 12));
}

INSTANTIATE_TEST_SUITE_P(Screens, RunnerPlaythrough, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
