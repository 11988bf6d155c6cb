// The small scene behaviours: a gear that turns at its speed, threads drawn through their points,
// a thread tied from a fixed point to a moving object, and a touch that lifts every thread.
#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/world.h"
#include "props/attacher_objects.h"
#include "props/gear_script.h"
#include "props/thread_handler.h"
#include "props/thread_renderer.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {

// Tests build their objects in code, step the driver and read back rotations, line points, colours
// and layers. The fixture declares the fresh run state before the driver, so it is set up first
// and torn down last, and then adds a tagged camera at z = -10. Thread templates come out
// inactive: a test either hands one over to be copied or switches it on and uses it directly.
struct PropsTest : ::testing::Test {
    FreshRunState fresh;
    Driver d;
    PropsTest() {
        GameObject* cam = World::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
    }
    static GameObject* Point(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
        GameObject* p = World::Create(name, parent);
        p->SetPosition(at);
        return p;
    }
    // An inactive thread template with `n` points, spread along x.
    static GameObject* Template(int n) {
        GameObject* t = World::Create("Thread");
        t->tag = "Thread";
        t->AddComponent<LineRenderer>();
        auto* thread = t->AddComponent<ThreadRenderer>();
        // The points are children of the thread, so a copy of the object brings its own points and
        // moving those leaves the template's alone. With n = 3 they lie at (0, 3), (1, 3) and (2,
        // 3).
        for (int i = 0; i < n; ++i) thread->arrayOfThreadPoints.push_back(Point("P" + std::to_string(i), {float(i), 3, 0}, t));
        t->SetActive(false);
        return t;
    }
    // Compares x and y only; a difference in z goes unnoticed.
    static void ExpectAt(Vec3 p, Vec3 want) {
        EXPECT_NEAR(p.x, want.x, 1e-4);
        EXPECT_NEAR(p.y, want.y, 1e-4);
    }
};

TEST_F(PropsTest, AGearTurnsAtItsSpeedEitherWayAndStandsStillAtZero) {
    struct Case {
        float speed;
    };
    for (Case c : {Case{0}, Case{90}, Case{-90}}) {
        SCOPED_TRACE(c.speed);
        GameObject* gear = World::Create("Gear");
        gear->AddComponent<Rigidbody2D>()->bodyType = BodyType::Kinematic;
        gear->AddComponent<GearScript>()->gearSpeed = c.speed;
        // One frame runs before the starting angle is read, so whatever happens on the gear's
        // first frame is not measured.
        d.Step();
        float start = gear->rotation();
        d.Seconds(0.5f);
        float turned = gear->rotation() - start;
        // At speed 90 half a second should give 45, with a margin of about 9. At speed 0 the
        // margin shrinks to 0.001, so a gear meant to stand still may hardly move.
        EXPECT_NEAR(turned, c.speed * 0.5f, std::abs(c.speed) * 0.1f + 1e-3f);
        World::Destroy(gear);
        d.Step();
    }
}

TEST_F(PropsTest, AThreadIsRedrawnThroughItsPointsEveryFrame) {
    GameObject* a = Point("A", {0, 0, 0});
    GameObject* b = Point("B", {1, 1, 0});
    GameObject* c = Point("C", {2, 0, 0});
    GameObject* t = World::Create("Thread");
    auto* line = t->AddComponent<LineRenderer>();
    t->AddComponent<ThreadRenderer>()->arrayOfThreadPoints = {a, b, c};
    d.Step();
    ASSERT_EQ(line->positionCount(), 3);
    ExpectAt(line->points[1], {1, 1, 0});
    // Only the points move and the thread itself is not touched, so the line can follow only if
    // the positions are read again on the next frame.
    b->SetPosition({1, -2, 0});
    c->SetPosition({5, 4, 0});
    d.Step();
    ExpectAt(line->points[0], {0, 0, 0});
    ExpectAt(line->points[1], {1, -2, 0});
    ExpectAt(line->points[2], {5, 4, 0});
}

TEST_F(PropsTest, ATiedThreadStartsAtItsPostAndOnlyItsEndFollowsTheTarget) {
    GameObject* post = Point("Post", {-4, -1, 0});
    GameObject* balloon = Point("Balloon", {-3, 2, 0});
    GameObject* tmpl = Template(3);
    GameObject* holder = World::Create("Holder");
    // The holder stays inactive until the fields below are filled in, because the thread is tied
    // on activation and would otherwise find them empty.
    holder->SetActive(false);
    auto* tie = holder->AddComponent<AttacherObjects>();
    tie->startingStaticPoint = post;
    tie->endingMovingPoint = balloon;
    tie->ThreadTemplate = tmpl;
    tie->threadColor = Color(0.9f, 0.2f, 0.1f, 0.3f);
    tie->threadWidth = 0.07f;
    holder->SetActive(true);
    d.Step(2);

    ThreadRenderer* thread = tie->threadUsing.get();
    ASSERT_NE(thread, nullptr);
    // The copy sits at the top of the scene and is active, although the template it came from is
    // not.
    EXPECT_FALSE(thread->gameObject()->parent());
    EXPECT_TRUE(thread->gameObject()->activeSelf());
    auto* line = thread->gameObject()->GetComponent<LineRenderer>();
    // The alpha of 0.3 given above is not carried over: the line is drawn fully opaque.
    EXPECT_EQ(line->startColor, Color(0.9f, 0.2f, 0.1f, 1));
    EXPECT_EQ(line->endColor, line->startColor);
    EXPECT_FLOAT_EQ(line->startWidth, 0.07f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.07f);
    ExpectAt(line->points[0], {-4, -1, 0});
    ExpectAt(line->points[2], {-3, 2, 0});

    // The balloon floats off and the post is moved: only the end follows, the middle stays.
    balloon->SetPosition({2, 4, 0});
    post->SetPosition({0, -3, 0});
    d.Step(2);
    ExpectAt(line->points[0], {-4, -1, 0});
    // The middle point keeps the place it had in the template. The start stays at the post's old
    // position, which shows it was taken once when the thread was tied.
    ExpectAt(line->points[1], {1, 3, 0});
    ExpectAt(line->points[2], {2, 4, 0});
    // The template itself is untouched.
    ExpectAt(tmpl->GetChild(0)->position(), {0, 3, 0});

    // Each activation ties a new thread; the earlier one stays.
    holder->SetActive(false);
    holder->SetActive(true);
    d.Step();
    EXPECT_NE(tie->threadUsing.get(), thread);
    // Two copies are counted. The template has the same tag but is inactive, so the search leaves
    // it out.
    EXPECT_EQ(World::FindAllWithTag("Thread").size(), 2u);
}

TEST_F(PropsTest, TouchingAHandlerLiftsEveryThreadToTheDragLayer) {
    GameObject* a = Template(2);
    a->SetActive(true);
    GameObject* b = Template(2);
    b->SetActive(true);
    GameObject* handle = Point("Handle", {3, 0, 0});
    // The box is centred on (3, 0) and covers x from 2.25 to 3.75 and y from -0.75 to 0.75, so the
    // tap at (3.5, 0.5) lands inside.
    handle->AddComponent<BoxCollider2D>()->size = {1.5f, 1.5f};
    handle->AddComponent<ThreadHandler>();
    d.Step();

    d.Tap({-3, 0});  // beside it: nothing
    EXPECT_EQ(a->GetComponent<LineRenderer>()->drawLayer, "Default_Layer");
    d.Tap({3.5f, 0.5f});
    EXPECT_EQ(a->GetComponent<LineRenderer>()->drawLayer, "Drag_Layer");
    // The handler was given neither thread, so both must be lifted by the one touch.
    EXPECT_EQ(b->GetComponent<LineRenderer>()->drawLayer, "Drag_Layer");
}

}  // namespace
