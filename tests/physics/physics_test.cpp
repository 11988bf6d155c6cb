// Bodies, contacts, layers and queries of the Box2D bridge, driven through the engine's frames.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/driver.h"
#include "engine/physics/physics_2d.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "tests/physics/contact_log.h"

using namespace rt;

namespace {

// Counts physics steps, and runs a function on each (a script's physics-step handler).
class StepProbe : public Component {
    RT_COMPONENT(StepProbe)
public:
    int steps = 0;
    std::function<void(StepProbe&)> onStep;
    void FixedUpdate() override {
        // Counted before the handler runs, so the handler sees 1 on its first call.
        ++steps;
        if (onStep) onStep(*this);
    }
};

GameObject* Make(const std::string& name, Vec2 at, const std::string& layer = "Default") {
    GameObject* o = World::Create(name);
    o->SetPosition(Vec3(at, 0));
    o->layer = layer;
    return o;
}

template <class C>
C* Add(GameObject* o) {
    return o->AddComponent<C>();
}

BoxCollider2D* Box(GameObject* o, Vec2 size, bool trigger = false) {
    auto* b = Add<BoxCollider2D>(o);
    b->size = size;
    b->isTrigger = trigger;
    return b;
}

// A gravity scale of 0 lets a dynamic body keep its height with no ground under it.
Rigidbody2D* Body(GameObject* o, BodyType type = BodyType::Dynamic, float gravityScale = 1) {
    auto* rb = Add<Rigidbody2D>(o);
    rb->bodyType = type;
    rb->gravityScale = gravityScale;
    return rb;
}

// A miss becomes a word, so a failed comparison shows what the ray found instead of reading a null
// object.
std::string HitName(const RaycastHit2D& hit) { return hit ? hit.object->name : "nothing"; }

struct PhysicsTest : ::testing::Test {
    Driver driver;
};

// The truck of the factory level: a dynamic body without gravity that its script places a little
// further each physics step, through rocks of three different outline kinds.
TEST_F(PhysicsTest, PlacedDynamicBodyReportsOneCollisionPerRock) {
    GameObject* truck = Make("Truck", {0, 0});
    Body(truck, BodyType::Dynamic, 0);
    Box(truck, {2, 1});
    auto* truckLog = Add<ContactLog>(truck);
    auto* drive = Add<StepProbe>(truck);
    // The script moves on from its own copy of the position, not from the truck's, so a push from
    // a rock cannot add up over the steps.
    Vec3 cranePosition = truck->position();
    drive->onStep = [&](StepProbe&) {
        // A speed of 3 units a second, cut to one physics step. MoveTowards stops exactly on the
        // target, which is why the wait below can ask for 14.
        cranePosition = MoveTowards(cranePosition, {14, 0, 0}, 3.0f * Time::fixedDeltaTime);
        truck->SetPosition(cranePosition);
    };

    GameObject* box = Make("RockBox", {3, 0});
    Box(box, {1, 1});
    GameObject* round = Make("RockRound", {6.5f, 0.2f});
    Add<CircleCollider2D>(round)->radius = 0.6f;
    GameObject* jagged = Make("RockJagged", {10, 0});  // concave: several Box2D pieces, one rock
    Add<PolygonCollider2D>(jagged)->points = {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {0, 0}, {-1, 0.5f}};
    std::vector<ContactLog*> rockLogs = {Add<ContactLog>(box), Add<ContactLog>(round), Add<ContactLog>(jagged)};

    // The result is not checked here: a truck that does not arrive in time fails the position
    // check at the end.
    driver.Until([&] { return cranePosition.x >= 14; }, 10);
    driver.Step(2);

    // The order is that of the rocks along x, and the jagged one appears once although it is made
    // of several pieces.
    EXPECT_EQ(truckLog->Only("enter"), (std::vector<std::string>{"RockBox", "RockRound", "RockJagged"}));
    for (ContactLog* rock : rockLogs) {
        EXPECT_EQ(rock->Only("enter"), std::vector<std::string>{"Truck"}) << rock->gameObject()->name;
        EXPECT_GT(rock->stays, 0) << "the contact goes on while the truck drives through";
    }
    EXPECT_GT(truckLog->stays, 0);
    // The contact normal points from the other object toward the receiver.
    EXPECT_LT(truckLog->contacts[0].normal.x, -0.5f);
    // The truck comes from the left, so the rock's own normal points right while the truck's
    // points left.
    EXPECT_GT(rockLogs[0]->contacts[0].normal.x, 0.5f);
    // Hitting three solid rocks has not moved the truck off the place its script gave it.
    EXPECT_NEAR(truck->position().x, 14, 1e-4);
}

TEST_F(PhysicsTest, TriggerReportsOnceOnEntryAndOnceOnLeaving) {
    GameObject* ball = Make("Ball", {-3, 0});
    auto* rb = Body(ball, BodyType::Dynamic, 0);
    Add<CircleCollider2D>(ball)->radius = 0.25f;
    // At 2 units a second from -3, the ball's front edge reaches the gate's side at -0.5 after
    // 1.125 seconds, when its centre is at -0.75.
    rb->SetVelocity({2, 0});
    auto* ballLog = Add<ContactLog>(ball);
    GameObject* gate = Make("Gate", {0, 0});
    Box(gate, {1, 3}, true);
    auto* gateLog = Add<ContactLog>(gate);

    driver.Seconds(1.25f);  // the ball is inside the gate now
    EXPECT_EQ(ballLog->events, std::vector<std::string>{"trigger Gate"});
    EXPECT_EQ(gateLog->events, std::vector<std::string>{"trigger Ball"});
    // A trigger's contact point is the other object's position.
    EXPECT_NEAR(gateLog->contacts[0].point.x, -0.7f, 0.05f);

    // The gate pulses while the ball is inside: rebuilding its shape is no new entry.
    auto* pulse = Add<StepProbe>(gate);
    // The scale runs through 1, 1.05, 1.1 and 1.15 and begins again, so the gate's size changes at
    // every step.
    pulse->onStep = [](StepProbe& p) { p.gameObject()->SetLocalScale(1.0f + 0.05f * (p.steps % 4)); };
    // The ball gets only to about x 0.1 in this time, so it is inside the gate throughout the
    // pulsing.
    driver.Seconds(0.3f);
    EXPECT_EQ(gateLog->events, std::vector<std::string>{"trigger Ball"});
    pulse->SetEnabled(false);

    // The ball ends near x 3.1, well clear of the gate even at its largest, so exactly one exit is
    // due.
    driver.Seconds(1.5f);
    EXPECT_EQ(ballLog->events, (std::vector<std::string>{"trigger Gate", "exit Gate"}));
    EXPECT_EQ(gateLog->events, (std::vector<std::string>{"trigger Ball", "exit Ball"}));
    EXPECT_EQ(gateLog->stays, 0) << "triggers have no collision contacts";
    EXPECT_NEAR(rb->velocity().x, 2, 1e-5) << "a trigger does not stop what passes";
}

TEST_F(PhysicsTest, FallingBodyLandsOnTheGroundAndRests) {
    GameObject* ground = Make("Ground", {0, -1});
    Box(ground, {10, 1});
    GameObject* crate = Make("Crate", {0, 3});
    Body(crate);
    Box(crate, {1, 1});
    auto* log = Add<ContactLog>(crate);
    driver.Seconds(3);
    EXPECT_NEAR(crate->position().y, 0.0f, 0.03f);  // ground top -0.5 plus half the crate
    EXPECT_NEAR(crate->position().x, 0.0f, 1e-4);
    EXPECT_EQ(log->Only("enter"), std::vector<std::string>{"Ground"});
    // The contact is still being reported after the landing, which an enter event alone would not
    // show.
    EXPECT_EQ(log->lastStayOther, "Ground");
}

TEST_F(PhysicsTest, RaycastNamesTheFirstHitOnTheAskedLayers) {
    GameObject* wall = Make("Wall", {2, 0}, "obstacle");
    Box(wall, {0.5f, 4});
    GameObject* carA = Make("CarA", {5, 0}, "cars");
    Box(carA, {1, 1});
    GameObject* carB = Make("CarB", {8, 0}, "cars");
    Body(carB, BodyType::Dynamic, 0);
    Box(carB, {1, 1});
    LayerMask cars = Physics2D::GetMask({"cars"});

    // The wall is nearer but not on the asked layer, so the ray passes it and stops at CarA's left
    // side: 5 - 0.5 = 4.5.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 20, cars);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object->name, "CarA");
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4);

    // Without a distance or layers the ray meets everything, and the wall is first.
    EXPECT_EQ(HitName(Physics2D::Raycast({0, 0}, {1, 0})), "Wall");
    // A layer's name works in place of a mask.
    EXPECT_EQ(HitName(Physics2D::Raycast({0, 0}, {1, 0}, 20, "obstacle")), "Wall");
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 4, cars)) << "beyond the distance";
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}, 20, cars)) << "behind the origin";
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 20, cars)) << "no direction";
    EXPECT_EQ(HitName(Physics2D::Raycast({5, 0}, {1, 0}, 20, cars)), "CarA") << "starting inside";
    auto all = Physics2D::RaycastAll({0, 0}, {1, 0}, 20, Physics2D::AllLayers);
    ASSERT_EQ(all.size(), 3u);
    // The hits come sorted from near to far: the wall, CarA, then CarB.
    EXPECT_EQ(all[2].object->name, "CarB");

    // Layers are read at every query: a car that becomes an obstacle leaves the "cars" ray.
    carA->layer = "obstacle";
    EXPECT_EQ(HitName(Physics2D::Raycast({0, 0}, {1, 0}, 20, cars)), "CarB");
    // A body placed by a script is found at its new place before any step.
    carB->SetPosition({3, 5, 0});
    // The ray goes straight up from (3, 0), and CarB now hangs above it at y 5.
    EXPECT_EQ(HitName(Physics2D::Raycast({3, 0}, {0, 1}, 20, cars)), "CarB");
    // Triggers count unless queries are told to skip them.
    GameObject* sensor = Make("Sensor", {3, 2}, "cars");
    // The sensor spans y 1.5 to 2.5, below CarB, so it is met first for as long as triggers count.
    Box(sensor, {1, 1}, true);
    EXPECT_EQ(HitName(Physics2D::Raycast({3, 0}, {0, 1}, 20, cars)), "Sensor");
    Physics2D::queriesHitTriggers = false;
    EXPECT_EQ(HitName(Physics2D::Raycast({3, 0}, {0, 1}, 20, cars)), "CarB");
    // The switch is static and shared by all queries, so it is put back before the test ends.
    Physics2D::queriesHitTriggers = true;
}

TEST_F(PhysicsTest, CircleProbeFindsGroundOnTheGroundLayerOnly) {
    GameObject* ground = Make("Ground", {0, -1}, "ground");
    Box(ground, {10, 1});
    GameObject* crate = Make("Crate", {0.35f, -0.3f});  // on the Default layer, touching the probe
    Box(crate, {0.4f, 0.4f});
    LayerMask groundMask = Physics2D::GetMask({"ground"});

    // The ground's top is at -0.5 and the probe reaches down to -0.55. It also reaches x 0.2, past
    // the crate's left side at 0.15, so only the mask decides which of the two is found.
    Collider2D* found = Physics2D::OverlapCircle({0, -0.35f}, 0.2f, groundMask);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject(), ground);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0.5f}, 0.2f, groundMask), nullptr) << "in the air";
    EXPECT_EQ(Physics2D::OverlapCircle({0, -0.35f}, 0.2f, "ground")->gameObject(), ground);
    EXPECT_EQ(Physics2D::OverlapCircle({0, -0.35f}, 0.2f, Physics2D::GetMask({"Default"}))->gameObject(), crate);
    // With no mask given, both the ground and the crate are found.
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, -0.35f}, 0.35f).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapCircle({0, -0.35f}, 0.2f, Physics2D::GetMask({"water"})), nullptr);
}

TEST_F(PhysicsTest, SpinningTyresTurnByTheExpectedAngle) {
    GameObject* truck = Make("Truck", {0, 0});
    auto* probe = Add<StepProbe>(truck);
    // The truck has no body of its own. Its script moves it 0.02 a step, and the tyres' bodies
    // have to follow their parent.
    probe->onStep = [truck](StepProbe&) { truck->SetPosition(truck->position() + Vec3(0.02f, 0, 0)); };
    GameObject* front = World::Create("FrontTyre", truck);
    front->SetLocalPosition({1, -0.5f, 0});
    auto* kinematic = Body(front, BodyType::Kinematic);
    Add<CircleCollider2D>(front)->radius = 0.4f;
    // Angular speeds are in degrees a second, and a negative one turns clockwise.
    kinematic->SetAngularVelocity(-180);
    GameObject* back = World::Create("BackTyre", truck);
    back->SetLocalPosition({-1, -0.5f, 0});
    auto* dynamic = Body(back, BodyType::Dynamic, 0);
    // Drag would slow the tyre, and the angle would fall short of speed times time.
    dynamic->angularDrag = 0;
    Add<CircleCollider2D>(back)->radius = 0.4f;
    dynamic->SetAngularVelocity(90);
    GameObject* locked = Make("Locked", {0, 5});
    auto* fixedBody = Body(locked, BodyType::Dynamic, 0);
    fixedBody->fixedRotation = true;
    Box(locked, {1, 1});

    driver.Seconds(1.5f);
    // The time is taken from the steps really made, since frames and physics steps need not line
    // up. At 0.02 seconds a step, 75 steps give 1.5 seconds and -270 degrees for the front tyre;
    // the angle is not wrapped to one turn.
    float seconds = static_cast<float>(probe->steps) * Time::fixedDeltaTime;
    ASSERT_GT(probe->steps, 70);
    EXPECT_NEAR(front->rotation(), -180 * seconds, 0.05f);
    EXPECT_NEAR(back->rotation(), 90 * seconds, 0.05f);
    EXPECT_NEAR(locked->rotation(), 0, 1e-6);
    // The tyres ride along with the truck that the script moves.
    EXPECT_NEAR(front->position().x, truck->position().x + 1, 1e-3);
    EXPECT_NEAR(back->localPosition().y, -0.5f, 1e-3);
}

TEST_F(PhysicsTest, ForcesAndTorqueImpulsesFollowTheBodysMass) {
    // Without gravity, the only forces on the bodies are those the test applies.
    Physics2D::gravity = {0, 0};
    GameObject* rocket = Make("Rocket", {0, 0});
    auto* rb = Body(rocket);
    rb->mass = 2;
    Box(rocket, {3, 3});  // mass comes from the body, not from the collider's area
    auto* thrust = Add<StepProbe>(rocket);
    thrust->onStep = [rb](StepProbe& p) {
        // The count starts at 1, so the force acts in exactly 50 steps. The run goes on after
        // that, and the speed must hold.
        if (p.steps <= 50) rb->AddForce({4, 0});
    };
    driver.Seconds(1.5f);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4);  // 4 N on 2 kg for 1 s

    GameObject* wheel = Make("Wheel", {0, 5});
    auto* w = Body(wheel);
    w->mass = 6;
    w->angularDrag = 0;
    Box(wheel, {1, 1});  // inertia m (w² + h²) / 12 = 1
    driver.Step();
    w->AddTorque(1);
    // The torque is an impulse: 1 on an inertia of 1 gives 1 radian a second at once, which is
    // 57.29578 degrees.
    EXPECT_NEAR(w->angularVelocity(), 57.29578f, 1e-2);
}

TEST_F(PhysicsTest, NothingMovesAtTimeScaleZero) {
    GameObject* crate = Make("Crate", {0, 3});
    auto* rb = Body(crate);
    Box(crate, {1, 1});
    rb->SetVelocity({1, 0});
    // The rock overlaps the crate from the start, so a contact is due as soon as a physics step
    // runs.
    GameObject* rock = Make("Rock", {0.2f, 3});
    Box(rock, {1, 1});
    auto* log = Add<ContactLog>(rock);
    Time::timeScale = 0;
    driver.Step(30);
    // Compared exactly, since no step may have touched the crate. The speed set earlier is kept
    // for when time runs again.
    EXPECT_EQ(crate->position(), Vec3(0, 3, 0));
    EXPECT_EQ(rb->velocity(), Vec2(1, 0));
    EXPECT_TRUE(log->events.empty()) << "contacts wait for the next step";
    Time::timeScale = 1;
    driver.Step(3);
    EXPECT_LT(crate->position().y, 3);
    EXPECT_EQ(log->Only("enter"), std::vector<std::string>{"Crate"});
}

TEST_F(PhysicsTest, InactiveDisabledAndDestroyedObjectsLeaveTheWorld) {
    GameObject* rock = Make("Rock", {3, 0});
    auto* collider = Box(rock, {1, 1});
    GameObject* ball = Make("Ball", {0, 0});
    Body(ball, BodyType::Dynamic, 0);
    Add<CircleCollider2D>(ball)->radius = 0.5f;
    GameObject* zone = Make("Zone", {0, 0});
    Box(zone, {2, 2}, true);
    auto* zoneLog = Add<ContactLog>(zone);
    driver.Step(2);
    ASSERT_EQ(zoneLog->events, std::vector<std::string>{"trigger Ball"});
    // The count is taken with rock, ball and zone all present; the later checks are measured
    // against it.
    int bodies = Physics2D::BodyCount();
    const Vec2 from{1.2f, 0}, right{1, 0};  // outside the zone and the ball

    rock->SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast(from, right, 10));
    // A collider without a rigidbody still has a body in the world, so switching the rock off
    // takes one away.
    EXPECT_EQ(Physics2D::BodyCount(), bodies - 1);
    rock->SetActive(true);
    // No frame has passed since the rock came back: queries see such changes at once.
    EXPECT_EQ(HitName(Physics2D::Raycast(from, right, 10)), "Rock");
    collider->SetEnabled(false);
    EXPECT_FALSE(Physics2D::Raycast(from, right, 10));
    collider->SetEnabled(true);

    // The ball leaves the zone when it is switched off.
    ball->SetActive(false);
    // The exit event is delivered while stepping, so frames have to pass before the log is read.
    driver.Step(2);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"trigger Ball", "exit Ball"}));

    World::Destroy(rock);
    World::Destroy(ball);
    driver.Step();
    // Both destroyed objects are gone, and the zone's body stays.
    EXPECT_EQ(Physics2D::BodyCount(), bodies - 2);
    EXPECT_FALSE(Physics2D::Raycast(from, right, 10));
}

TEST_F(PhysicsTest, StaticColliderFollowsItsObjectAndDisabledBodyTakesItsCollidersAlong) {
    GameObject* hook = Make("Hook", {0, 0});
    Box(hook, {1, 1});
    hook->SetPosition({4, 4, 0});
    hook->SetRotation(45);
    // Turned by 45 degrees, the box reaches 0.707 above its centre, to y 4.707. Unturned it would
    // end at 4.5, so the point is found only if both the move and the turn were followed.
    EXPECT_EQ(Physics2D::OverlapPoint({4, 4.6f}), hook->GetComponent<Collider2D>()) << "corner up";
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);

    GameObject* cart = Make("Cart", {0, 0});
    auto* rb = Body(cart, BodyType::Kinematic);
    GameObject* seat = World::Create("Seat", cart);  // a child collider moves with the cart's body
    seat->SetLocalPosition({0, 1, 0});
    Box(seat, {0.5f, 0.5f});
    // The seat has no rigidbody, so its collider belongs to the one on its parent.
    EXPECT_EQ(seat->GetComponent<Collider2D>()->attachedRigidbody(), rb);
    EXPECT_NE(Physics2D::OverlapPoint({0, 1}), nullptr);
    rb->SetEnabled(false);
    // The seat's collider is still enabled but goes with the body it is attached to.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 1}), nullptr);
    rb->SetEnabled(true);
    rb->SetAngularVelocity(90);
    driver.Seconds(1.0f);
    // The angle really reached is used below, since a second of frames need not make exactly 90
    // degrees.
    float turned = cart->rotation();
    ASSERT_GT(turned, 80);
    Vec2 seatAt = seat->position().xy();
    // The seat sits 1 above the cart's centre, so a turn by an angle takes it to (-sin, cos) of
    // that angle.
    EXPECT_NEAR(seatAt.x, -std::sin(turned * kDegToRad), 1e-3);
    EXPECT_NE(Physics2D::OverlapPoint(seatAt), nullptr);
}

TEST_F(PhysicsTest, OutlinesSplitIntoPiecesBox2DAccepts) {
    // An L-shaped outline: the notch is empty.
    GameObject* ell = Make("Ell", {0, 0});
    Add<PolygonCollider2D>(ell)->points = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    EXPECT_NE(Physics2D::OverlapPoint({0.5f, 2.5f}), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({2.5f, 0.5f}), nullptr);
    // The inward corner is at (1, 1), so this point is in the notch and must not be filled when
    // the outline is split.
    EXPECT_EQ(Physics2D::OverlapPoint({2, 2}), nullptr);
    EXPECT_FALSE(ell->GetComponent<Collider2D>()->OverlapPoint({2, 2}));
    // A round outline of 12 points (Box2D takes 8 at most per piece).
    GameObject* disc = Make("Disc", {10, 0});
    std::vector<Vec2> round;
    for (int i = 0; i < 12; ++i)
        round.push_back({std::cos(i * 30 * kDegToRad), std::sin(i * 30 * kDegToRad)});
    Add<PolygonCollider2D>(disc)->points = round;
    // Each point lies just inside one of the corners, so a piece lost in the split would leave at
    // least one of them uncovered.
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(Physics2D::OverlapPoint(Vec2(10, 0) + round[i] * 0.95f), nullptr) << i;
    // Outlines that cannot collide are refused with a warning, never a crash.
    GameObject* flat = Make("Flat", {20, 0});
    Add<PolygonCollider2D>(flat)->points = {{0, 0}, {1, 0}};
    GameObject* squashed = Make("Squashed", {30, 0});
    Box(squashed, {1, 1});
    // A scale of 0 across leaves the box without any width.
    squashed->SetLocalScale(Vec3(0, 1, 1));
    // The queries above have already found the other two outlines, so a change in this count could
    // only come from the two that are refused.
    int fixtures = Physics2D::FixtureCount();
    driver.Step();
    EXPECT_EQ(Physics2D::FixtureCount(), fixtures);
    EXPECT_EQ(Physics2D::OverlapPoint({30, 0}), nullptr);
    EXPECT_TRUE(Log::Contains("object 'Flat': PolygonCollider2D: a polygon needs at least 3"));
}

TEST(PhysicsRepeatability, SameInputGivesTheSameRun) {
    auto run = [] {
        // The driver lives inside the function, so the second run starts from a new one and not
        // from where the first ended.
        Driver driver;
        GameObject* ground = World::Create("Ground");
        ground->SetPosition({0, -2, 0});
        ground->AddComponent<BoxCollider2D>()->size = {20, 1};
        std::vector<GameObject*> crates;
        for (int i = 0; i < 12; ++i) {
            GameObject* c = World::Create("Crate");
            // Four columns 0.7 apart, each crate 0.9 higher than the one before: number 5 starts
            // at x -0.3 and y 5.5. The different angles make them tumble into each other, where
            // small differences would grow.
            c->SetPosition({(i % 4) * 0.7f - 1, 1.0f + i * 0.9f, 0});
            c->SetRotation(i * 17.0f);
            c->AddComponent<Rigidbody2D>();
            if (i % 2)
                c->AddComponent<CircleCollider2D>()->radius = 0.3f;
            else
                c->AddComponent<BoxCollider2D>()->size = {0.6f, 0.6f};
            crates.push_back(c);
        }
        driver.Seconds(4);
        // The numbers are copied out because the crates do not outlast the run.
        std::vector<float> out;
        for (GameObject* c : crates) {
            out.push_back(c->position().x);
            out.push_back(c->position().y);
            out.push_back(c->rotation());
        }
        return out;
    };
    std::vector<float> first = run();
    // Compared without any tolerance: all 36 numbers must be equal.
    EXPECT_EQ(run(), first);
}

TEST_F(PhysicsTest, ScenesSetBodiesAndCollidersByName) {
    SceneLoader::LoadFile(std::string(RT_TEST_DIR) + "/physics/physics_scene.json");
    driver.Step();
    GameObject* tyre = World::FindByName("Tyre");
    ASSERT_NE(tyre, nullptr);
    auto* rb = tyre->GetComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType, BodyType::Kinematic);
    EXPECT_FLOAT_EQ(rb->angularVelocity(), -90);
    EXPECT_TRUE(World::FindByName("Gate")->GetComponent<Collider2D>()->isTrigger);
    EXPECT_EQ(Physics2D::OverlapPoint({5.4f, 0.1f}, Physics2D::GetMask({"ground"}))->gameObject()->name, "Rock");
    // A copy of a moving template moves the same way.
    GameObject* copy = World::Instantiate(tyre);
    // The speed is read with no frame in between, so the copy has it from the start.
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody2D>()->angularVelocity(), -90);

    try {
        SceneLoader::LoadFile(std::string(RT_TEST_DIR) + "/physics/bad_body_scene.json");
        // Reached only if the load returns without throwing.
        ADD_FAILURE() << "a wrong body type must stop the load";
    } catch (const ContentError& e) {
        // The message must lead an author to the mistake: the file, the object and the field, and
        // then the wrong value itself.
        EXPECT_NE(std::string(e.what()).find("bad_body_scene.json: object 'Truck': field 'bodyType'"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("'Bouncy'"), std::string::npos) << e.what();
    }
}

}  // namespace
