// The runner's rules that a playthrough does not show: the starting tap does not jump, a tap on
// the back button does not jump, a held tap jumps higher than a plain one (up to its limit) while
// the speed across stays the same, the deadly floor knocks the runner out like a gear, and the
// start text is heard as it comes in.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/voice.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/platform/advertising.h"
#include "engine/ui/text.h"
#include "tests/minigames/minigame_env.h"
#include "tests/minigames/runner_play.h"

using namespace rt;

namespace {

class RunnerRules : public ::testing::Test {
protected:
    MinigameAssets assets;
    Driver d{FreshMinigameRun(assets)};
    RunnerPlay play{d};
    Minigame3Script* m = nullptr;

    void SetUp() override {
        d.LoadScene(RunnerPlay::kScene);
        m = play.level();
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(play.StartRun());
    }
    static Rigidbody2D* Body() { return RunnerPlay::Runner()->GetComponent<Rigidbody2D>(); }

    // On a fresh run, presses for `hold` seconds while on the flat before the first gear and
    // returns how high the feet rise; the speed across must not change in the air.
    float JumpHeight(float hold) {
        d.LoadScene(RunnerPlay::kScene);
        m = play.level();
        EXPECT_TRUE(play.StartRun());
        EXPECT_TRUE(d.Until([&] { return m->isGrounded; }, 3));
        GameObject* runner = RunnerPlay::Runner();
        const float ground = runner->position().y;
        float top = ground;
        auto track = [&] {
            top = std::max(top, runner->position().y);
            if (!m->isGrounded) {
                EXPECT_NEAR(Body()->velocity().x, m->speed, 0.01f);
            }
        };
        Vec3 c = Camera::main()->gameObject()->position();
        d.PointerDown({c.x, c.y - 1});
        for (float t = 0; t < hold; t += 1.0f / 60) {
            d.Step();
            track();
        }
        d.PointerUp();
        d.Step();
        d.Until([&] {
            track();
            return m->isGrounded && Body()->velocity().y <= 0;
        }, 3);
        EXPECT_FALSE(m->lost());
        return top - ground;
    }
};

}  // namespace

TEST_F(RunnerRules, TheStartingTapOnlyStartsTheRun) {
    const float y = RunnerPlay::Runner()->position().y;
    d.Seconds(0.3f);
    EXPECT_FALSE(m->isJumping);
    EXPECT_NEAR(RunnerPlay::Runner()->position().y, y, 0.05f);
    EXPECT_GT(Body()->velocity().x, 0);
}

TEST_F(RunnerRules, ATapOnTheBackButtonDoesNotJump) {
    d.Seconds(0.3f);
    ASSERT_TRUE(m->isGrounded);
    d.PressWidget("Canvas/BackButton");
    EXPECT_FALSE(m->jump);
    d.Seconds(0.2f);
    EXPECT_FALSE(m->isJumping);
    d.ReleaseWidget();
    EXPECT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene" || d.SceneName() == "18. Minigame Selection Scene"; }, 10));
}

TEST_F(RunnerRules, AHeldTapJumpsHigherUpToItsLimitAndThePlainTapClearsAGear) {
    const float jumpTime = m->jumpTime;
    const float holds[] = {0, jumpTime / 2, jumpTime + 0.05f, jumpTime * 3};
    float heights[4];
    for (int i = 0; i < 4; ++i) heights[i] = JumpHeight(holds[i]);
    EXPECT_GT(heights[0], 1.2f);  // a gear stands 0.7 above the ground
    EXPECT_GT(heights[1], heights[0] + 0.5f);
    EXPECT_GT(heights[2], heights[1] + 0.5f);
    EXPECT_NEAR(heights[3], heights[2], 0.15f);  // holding on adds nothing past the limit
}

TEST_F(RunnerRules, TheDeadlyFloorKnocksTheRunnerOutAndEveryLossAsksForAnAdvert) {
    auto& ads = dynamic_cast<RecordingAdvertising&>(AdvertisingService::Get());
    const size_t before = ads.calls.size();
    ASSERT_TRUE(play.RunWithTaps({1}));  // the first gap is not jumped
    EXPECT_TRUE(m->lost());
    EXPECT_FALSE(m->finished());
    EXPECT_GT(m->deadCharacter->position().x, 10);
    ASSERT_EQ(ads.calls.size(), before + 1);
    EXPECT_EQ(ads.calls.back(), "ShowInterstitial");
    EXPECT_TRUE(d.Until([&] { return m->losePopUp->activeSelf(); }, 1.2f));
}

TEST_F(RunnerRules, TheHandComesBackBeforeTheFirstGearUntilTheChildHasJumped) {
    GameObject* hand = m->tapIndicator.get();
    EXPECT_FALSE(hand->activeSelf());  // gone with the starting tap
    const float gear = m->firstObstacle->position().x;
    ASSERT_TRUE(d.Until([&] { return gear - RunnerPlay::Runner()->position().x < m->hintDistance; }, 5));
    d.Step();
    EXPECT_TRUE(hand->activeSelf());
    play.TapScreen();
    d.Step();
    EXPECT_FALSE(hand->activeSelf());
}

TEST(RunnerStart, TheStartTextIsSpokenAsItComesIn) {
    MinigameAssets assets;
    Driver d{FreshMinigameRun(assets)};
    d.LoadScene(RunnerPlay::kScene);
    Minigame3Script* m = RunnerPlay(d).level();
    ASSERT_NE(m, nullptr);
    Text* label = m->textObject->GetComponentInChildren<Text>(true);
    bool spokenAsShown = false;
    ASSERT_TRUE(d.Until(
        [&] {
            if (label->text != Minigame3Script::kStartText) return false;
            spokenAsShown = Voice::SpeakingText() == label->text;
            return true;
        },
        20));
    EXPECT_TRUE(spokenAsShown);
}
