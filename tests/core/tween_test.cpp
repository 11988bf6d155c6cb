// Tweens: exact durations, completion handlers, time scale 0 and destroyed objects.
#include <gtest/gtest.h>

#include "../support/probe.h"
#include "engine/driver.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/tween/tween.h"

using namespace rt;

class Tweens : public ::testing::Test {
protected:
    Driver d;
};

TEST_F(Tweens, EachKindReachesItsTargetAndCompletesOnce) {
    GameObject* o = World::Create("O");
    // Starts away from the targets, scale 0 and alpha 1, so that a tween that did nothing would
    // fail the checks below.
    o->SetLocalScale(0);
    o->AddComponent<ProbeScript>()->tint = {1, 1, 1, 1};
    int done = 0;
    Tween::Move(o, {3, 2, 0}, 0.5f).OnComplete([&] { ++done; });
    Tween::Scale(o, 1.0f, 0.5f).OnComplete([&] { ++done; });
    Tween::Rotate(o, 90, 0.25f).OnComplete([&] { ++done; });
    Tween::Alpha(o, 0.0f, 0.5f).OnComplete([&] { ++done; });
    d.Seconds(0.25f);
    EXPECT_NEAR(o->rotation(), 90, 1e-4);
    EXPECT_GT(o->localScale().x, 0.5f);  // gentle ease-out: more than half-way at half time
    EXPECT_LT(o->localScale().x, 1.0f);
    // Together 0.51 s, just past the three tweens of 0.5 s; the rotation was already done at 0.25
    // s.
    d.Seconds(0.26f);
    EXPECT_EQ(o->position(), (Vec3{3, 2, 0}));
    EXPECT_EQ(o->localScale(), (Vec3{1, 1, 1}));
    EXPECT_FLOAT_EQ(o->GetComponent<ProbeScript>()->tint.a, 0.0f);
    EXPECT_EQ(done, 4);
    // A further second shows that a finished tween neither calls its handler again nor stays in
    // the count.
    d.Seconds(1);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(Tweens, DurationIsExactInFrames) {
    GameObject* o = World::Create("O");
    // Stays at -1 if the handler does not run, which fails the check on the time.
    double finishedAt = -1;
    Tween::ScaleY(o, 3, 0.5f).OnComplete([&] { finishedAt = Time::time; });
    d.Seconds(1);
    EXPECT_NEAR(finishedAt, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_FLOAT_EQ(o->localScale().y, 3);
    EXPECT_FLOAT_EQ(o->localScale().x, 1);
}

TEST_F(Tweens, StandStillAtTimeScaleZero) {
    GameObject* o = World::Create("O");
    bool done = false;
    Tween::MoveLocal(o, {10, 0, 0}, 0.5f).OnComplete([&] { done = true; });
    d.Seconds(0.1f);
    float x = o->localPosition().x;
    Time::timeScale = 0;
    d.Seconds(3);
    EXPECT_FLOAT_EQ(o->localPosition().x, x);
    EXPECT_FALSE(done);
    Time::timeScale = 1;
    // 0.1 s before the freeze and 0.45 s after it make 0.55 s, enough for a tween of 0.5 s only if
    // it resumes where it stood.
    d.Seconds(0.45f);
    EXPECT_TRUE(done);
}

TEST_F(Tweens, ATweenWhoseObjectIsDestroyedEndsSilently) {
    GameObject* o = World::Create("O");
    bool done = false;
    Tween::Move(o, {5, 5, 0}, 0.5f).OnComplete([&] { done = true; });
    d.Seconds(0.1f);
    World::Destroy(o);
    d.Seconds(1);
    EXPECT_FALSE(done);
    // The handler is dropped and the tween is removed as well, so nothing is left that points to
    // the dead object.
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(Tweens, ATweenStartedMidFrameLastsItsFullDuration) {
    GameObject* o = World::Create("O");
    double start = -1, end = -1;
    o->AddComponent<ProbeScript>();
    d.Step();
    // Started from a delayed call (step 4 of a frame), like a tween started by a routine.
    o->GetComponent<ProbeScript>()->Invoke("go", 0.1f, [&] {
        start = Time::time;
        Tween::Scale(o, 2.0f, 0.5f).OnComplete([&] { end = Time::time; });
    });
    d.Seconds(1);
    // The tolerance is far below one frame of 1/60 s: counting the starting frame's own time
    // towards the tween would end it a frame early and fail here.
    EXPECT_NEAR(end - start, 0.5, 1e-6);
}

TEST_F(Tweens, CompletionHandlersCanChainTweens) {
    GameObject* o = World::Create("O");
    std::vector<int> order;
    Tween::Scale(o, 2.0f, 0.2f).OnComplete([&] {
        order.push_back(1);
        // This starts a tween from inside another one's completion. The inner lambda captures the
        // test's own variables, not the outer lambda, so it may run after that one is gone.
        Tween::Scale(o, 0.0f, 0.2f).OnComplete([&] { order.push_back(2); });
    });
    d.Seconds(0.5f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(o->localScale().x, 0);
}

namespace {
// The same two moves, once chained by completion handlers and once awaited in a routine.
Routine AwaitedSteps(GameObject* o, std::vector<std::pair<int, int>>& log) {
    // The coroutine keeps the pointer and the reference as they are, so the object and the log
    // must outlive both waits.
    co_await Tween::Scale(o, 2.0f, 0.2f);
    log.push_back({1, Time::frameCount});
    co_await Tween::MoveLocal(o, {4, 0, 0}, 0.3f);
    log.push_back({2, Time::frameCount});
}
}  // namespace

TEST_F(Tweens, AnAwaitedTweenGoesOnExactlyWhereItsCompletionHandlerWould) {
    GameObject* chained = World::Create("Chained");
    GameObject* awaited = World::Create("Awaited");
    auto* owner = awaited->AddComponent<ProbeScript>();
    d.Step();
    std::vector<std::pair<int, int>> byHandler, byAwait;
    // Both versions start inside the same delayed call and so in the same frame; any later
    // difference comes from the way they continue.
    owner->Invoke("go", 0.1f, [&] {
        Tween::Scale(chained, 2.0f, 0.2f).OnComplete([&] {
            byHandler.push_back({1, Time::frameCount});
            Tween::MoveLocal(chained, {4, 0, 0}, 0.3f).OnComplete([&] { byHandler.push_back({2, Time::frameCount}); });
        });
        owner->StartRoutine(AwaitedSteps(awaited, byAwait));
    });
    // 50 frames are about 0.83 s, and the whole sequence takes 0.1 + 0.2 + 0.3 = 0.6 s. Comparing
    // after each frame also catches a difference that evens out by the end.
    for (int i = 0; i < 50; ++i) {
        d.Step();
        ASSERT_EQ(awaited->localPosition(), chained->localPosition()) << "frame " << i;
        ASSERT_EQ(awaited->localScale(), chained->localScale()) << "frame " << i;
    }
    // Without this, two empty logs would count as equal.
    ASSERT_EQ(byAwait.size(), 2u);
    EXPECT_EQ(byAwait, byHandler);
    EXPECT_EQ(Scheduler::RoutineCount(), 0u);
}

TEST_F(Tweens, AwaitingAnEmptyReferenceGoesStraightOnAndAStoppedRoutineStaysStopped) {
    GameObject* o = World::Create("O");
    auto* owner = o->AddComponent<ProbeScript>();
    d.Step();
    int reached = 0;
    // The captures live in the lambda object, not in the coroutine's frame, so the lambda must
    // stay alive as long as a routine made from it. A temporary lambda would leave reached
    // dangling.
    auto steps = [&](GameObject* target) -> Routine {
        co_await Tween::Move(target, {1, 1, 0}, 0.5f);
        ++reached;
    };
    owner->StartRoutine(steps(nullptr));
    EXPECT_EQ(reached, 1);  // within the start, no frame passed
    EXPECT_EQ(Tween::Count(), 0u);

    owner->StartRoutine(steps(o));
    d.Seconds(0.2f);
    owner->StopAllRoutines();
    d.Seconds(1);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(o->position(), (Vec3{1, 1, 0}));  // the tween itself ran on

    // The object goes while the routine waits: the tween ends silently and nothing resumes.
    GameObject* gone = World::Create("Gone");
    owner->StartRoutine(steps(gone));
    d.Seconds(0.2f);
    World::Destroy(gone);
    d.Seconds(1);
    EXPECT_EQ(reached, 1);
}
