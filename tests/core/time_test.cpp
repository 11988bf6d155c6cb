// Timed routines, real-time waits, delayed calls, the physics cadence and the random source.
#include <gtest/gtest.h>

#include "../support/probe.h"
#include "engine/driver.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/time/random.h"
#include "engine/time/routine.h"
#include "engine/time/scheduler.h"

using namespace rt;

namespace {
// Each routine logs a word once past its wait, so the log gives the order of events.
class Waiter : public Component {
    RT_COMPONENT(Waiter)
public:
    std::vector<std::string> log;
    int fixedSteps = 0;
    Routine Scaled(float s) {
        co_await WaitSeconds(s);
        log.push_back("scaled");
    }
    Routine Real(float s) {
        co_await WaitRealSeconds(s);
        log.push_back("real");
    }
    Routine Ticker() {
        for (;;) {
            co_await WaitSeconds(0.01f);
            log.push_back("tick");
        }
    }
    void FixedUpdate() override { ++fixedSteps; }
};
}  // namespace

class Timing : public ::testing::Test {
protected:
    Timing() { waiter = World::Create("W")->AddComponent<Waiter>(); }
    // Steps until the word is logged and returns that frame's time. The log is read before each
    // step, so a word already there costs no frame; -1 means 600 frames passed without it.
    double At(const std::string& what) {
        for (int i = 0; i < 600; ++i) {
            if (std::count(waiter->log.begin(), waiter->log.end(), what)) return Time::time;
            d.Step();
        }
        return -1;
    }
    // Built before the constructor body runs, so the engine is up when World::Create is called.
    Driver d;
    Waiter* waiter;
};

TEST_F(Timing, ScaledWaitResumesOnTheFirstFrameAfterItsTime) {
    waiter->StartRoutine(waiter->Scaled(0.5f));
    double t = At("scaled");
    EXPECT_GE(t, 0.5 - 1e-6);
    EXPECT_LT(t, 0.5 + 1.0 / 60 + 1e-6);
}

TEST_F(Timing, TimeScaleZeroFreezesScaledWaitsAndCallsButNotRealWaits) {
    waiter->StartRoutine(waiter->Scaled(0.3f));
    waiter->StartRoutine(waiter->Real(0.8f));
    waiter->Invoke("later", 0.2f, [this] { waiter->log.push_back("call"); });
    Time::timeScale = 0;
    d.Seconds(2);
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"real"}));
    EXPECT_EQ(waiter->fixedSteps, 0);  // no physics step at time scale 0
    Time::timeScale = 1;
    // The two frozen seconds used up nothing: the call still needs its full 0.2 s and the routine
    // its 0.3 s, hence this order.
    d.Seconds(0.35f);
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"real", "call", "scaled"}));
}

TEST_F(Timing, ShortWaitsStepAtMostOncePerFrame) {
    waiter->StartRoutine(waiter->Ticker());
    d.Step(10);
    auto ticks = std::count(waiter->log.begin(), waiter->log.end(), "tick");
    // Ten frames are about 0.167 s, room for 16 waits of 0.01 s if unused time were carried over;
    // one wait per frame gives at most 10.
    EXPECT_GE(ticks, 9);
    EXPECT_LE(ticks, 10);
}

TEST_F(Timing, StopAllRoutinesAndCancelInvokeEndPendingWork) {
    waiter->StartRoutine(waiter->Scaled(0.1f));
    waiter->Invoke("go", 0.1f, [this] { waiter->log.push_back("go"); });
    waiter->Invoke("go", 0.2f, [this] { waiter->log.push_back("go"); });
    // Due together with the first "go", so it shows that CancelInvoke goes by name and
    // StopAllRoutines leaves delayed calls alone.
    waiter->Invoke("stay", 0.1f, [this] { waiter->log.push_back("stay"); });
    EXPECT_TRUE(waiter->IsInvoking("go"));
    waiter->StopAllRoutines();
    waiter->CancelInvoke("go");
    EXPECT_FALSE(waiter->IsInvoking("go"));
    d.Seconds(1);
    EXPECT_EQ(waiter->log, (std::vector<std::string>{"stay"}));
}

TEST_F(Timing, RoutinesOfADestroyedObjectEnd) {
    waiter->StartRoutine(waiter->Ticker());
    d.Step(3);
    World::Destroy(waiter->gameObject());
    d.Step(3);
    // Ticker loops for ever, so 0 means that the destruction ended it.
    EXPECT_EQ(Scheduler::RoutineCount(), 0u);
}

TEST_F(Timing, PhysicsStepsAtAFixedCadenceOfScaledTime) {
    d.Seconds(1);
    // One step per 0.02 s of scaled time makes 50 a second, and 25 at half speed.
    EXPECT_NEAR(waiter->fixedSteps, 50, 1);
    Time::timeScale = 0.5f;
    int before = waiter->fixedSteps;
    d.Seconds(1);
    EXPECT_NEAR(waiter->fixedSteps - before, 25, 1);
}

TEST(RandomSource, TheSameSeedGivesTheSameChoices) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(Random::Range(0, 100));
        return v;
    };
    Random::Seed(42);
    auto a = draw();
    Random::Seed(42);
    EXPECT_EQ(draw(), a);
    // An empty range gives back its bound. Otherwise the upper bound is left out: Range(0, 3)
    // draws 0, 1 or 2.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        int v = Random::Range(0, 3);
        EXPECT_TRUE(v >= 0 && v < 3);
    }
}
