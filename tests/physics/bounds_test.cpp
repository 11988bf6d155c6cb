// Collider bounds: the world box around an object's colliders, used to pick and place things.
#include <gtest/gtest.h>

#include "engine/driver.h"
#include "engine/physics/physics_2d.h"
#include "engine/scene/world.h"

using namespace rt;

namespace {

// The driver is a member, so it exists before a test creates its first object.
struct BoundsTest : ::testing::Test {
    Driver driver;
};

void ExpectBox(const Bounds& b, Vec2 min, Vec2 max) {
    // A failed ASSERT leaves only this helper, not the test that called it. It keeps the corners
    // of an invalid box from being compared.
    ASSERT_TRUE(b.valid);
    EXPECT_NEAR(b.min.x, min.x, 1e-4);
    EXPECT_NEAR(b.min.y, min.y, 1e-4);
    EXPECT_NEAR(b.max.x, max.x, 1e-4);
    EXPECT_NEAR(b.max.y, max.y, 1e-4);
}

TEST_F(BoundsTest, FollowOffsetRotationAndEveryParentsScale) {
    GameObject* crane = World::Create("Crane");
    crane->SetPosition({10, 0, 0});
    crane->SetLocalScale(2.0f);
    GameObject* hook = World::Create("Hook", crane);
    hook->SetLocalRotation(90);
    auto* box = hook->AddComponent<BoxCollider2D>();
    box->size = {2, 1};
    box->offset = {1, 0};
    // Before turning, the box spans x 0 to 2 and y -0.5 to 0.5. A quarter turn makes that x -0.5
    // to 0.5 and y 0 to 2, the crane's scale doubles it, and its position adds 10 to x.
    ExpectBox(ColliderBounds(hook), {9, 0}, {11, 4});

    GameObject* ball = World::Create("Ball");
    ball->SetLocalScale(Vec3(3, 1, 1));
    ball->AddComponent<CircleCollider2D>()->radius = 0.5f;
    // A circle stays round under uneven scale and takes the larger factor: 0.5 * 3 = 1.5 both
    // ways.
    ExpectBox(ColliderBounds(ball), {-1.5f, -1.5f}, {1.5f, 1.5f});

    GameObject* ramp = World::Create("Ramp");
    ramp->SetPosition({0, 5, 0});
    ramp->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {4, 0}, {4, 1}, {2, 0.2f}, {0, 1}};
    // The dent at (2, 0.2) does not count, because the box only follows the outermost points.
    ExpectBox(ColliderBounds(ramp), {0, 5}, {4, 6});
}

TEST_F(BoundsTest, PointsOnTheEdgeAreInsideAndTouchingBoxesOverlap) {
    GameObject* tool = World::Create("Tool");
    tool->AddComponent<BoxCollider2D>()->size = {2, 2};
    GameObject* target = World::Create("Target");
    target->SetPosition({2, 0, 0});
    // The tool ends at x 1 and the target begins there, so the two share just an edge. Moved to
    // 2.01, the target begins at 1.01 and the overlap is gone.
    target->AddComponent<BoxCollider2D>()->size = {2, 2};

    struct Case {
        Vec2 point;
        bool inside;
    };
    for (Case c : {Case{{0, 0}, true}, Case{{1, 1}, true}, Case{{-1, 0.3f}, true},
                   Case{{1.001f, 0}, false}, Case{{0, -1.001f}, false}})
        EXPECT_EQ(BoundsContain(tool, c.point), c.inside) << c.point.x << ", " << c.point.y;
    EXPECT_TRUE(BoundsContain(tool, Vec3(0.5f, 0.5f, 7)));  // z does not matter
    EXPECT_TRUE(BoundsOverlap(tool, target)) << "edges touch";
    target->SetPosition({2.01f, 0, 0});
    EXPECT_FALSE(BoundsOverlap(tool, target));
    // Only the corners overlap now, from 0.5 to 1 on both axes.
    target->SetPosition({1.5f, 1.5f, 0});
    EXPECT_TRUE(BoundsOverlap(tool, target));
}

TEST_F(BoundsTest, DisabledOrInactiveCollidersContainAndOverlapNothing) {
    GameObject* panel = World::Create("Panel");
    GameObject* tool = World::Create("Tool", panel);
    auto* solid = tool->AddComponent<BoxCollider2D>();
    auto* wide = tool->AddComponent<BoxCollider2D>();
    wide->size = {6, 0.5f};
    GameObject* other = World::Create("Other");
    other->AddComponent<BoxCollider2D>();

    // The width comes from the wide collider and the height from the solid one, which keeps its
    // default size.
    ExpectBox(ColliderBounds(tool), {-3, -0.5f}, {3, 0.5f});  // both colliders
    wide->SetEnabled(false);
    ExpectBox(ColliderBounds(tool), {-0.5f, -0.5f}, {0.5f, 0.5f});
    // This point lay inside the wide collider, which no longer counts.
    EXPECT_FALSE(BoundsContain(tool, {2, 0}));
    solid->SetEnabled(false);
    EXPECT_FALSE(ColliderBounds(tool).valid);
    EXPECT_FALSE(BoundsContain(tool, {0, 0}));
    EXPECT_FALSE(BoundsOverlap(tool, other));
    solid->SetEnabled(true);
    EXPECT_TRUE(BoundsOverlap(tool, other));
    // The tool and its collider stay enabled themselves; an inactive parent is enough to take them
    // out.
    panel->SetActive(false);
    EXPECT_FALSE(BoundsContain(tool, {0, 0}));
    EXPECT_FALSE(BoundsOverlap(other, tool));
    EXPECT_FALSE(solid->bounds().valid);

    EXPECT_FALSE(BoundsContain(panel, {0, 0})) << "no collider at all";
    EXPECT_FALSE(BoundsContain(nullptr, {0, 0}));
    EXPECT_FALSE(BoundsOverlap(nullptr, other));
}

}  // namespace
